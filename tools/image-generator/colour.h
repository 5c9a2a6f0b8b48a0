/*
 * Turns 0xRRGGBB values into cairo's 0-to-1 channels for the drawing source or a gradient stop,
 * opaque unless an alpha is given; 0x3366CC gives red 0.2, green 0.4 and blue 0.8.
 */
#pragma once
#include <cairo.h>

#include <cstdint>

// A colour given as 0xRRGGBB, the way designers write it.
struct Colour {
  uint32_t rgb;

  double Red() const { return ((rgb >> 16) & 0xFF) / 255.0; }
  double Green() const { return ((rgb >> 8) & 0xFF) / 255.0; }
  double Blue() const { return (rgb & 0xFF) / 255.0; }
};

inline void SetSource(cairo_t* cr, Colour colour, double alpha = 1.0) {
  cairo_set_source_rgba(cr, colour.Red(), colour.Green(), colour.Blue(), alpha);
}

inline void AddStop(cairo_pattern_t* gradient, double offset, Colour colour, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(gradient, offset, colour.Red(), colour.Green(), colour.Blue(),
                                    alpha);
}
