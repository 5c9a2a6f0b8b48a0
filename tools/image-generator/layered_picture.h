#pragma once
#include <cairo.h>

#include <functional>
#include <vector>

#include "tools/image-generator/raster_image.h"

// A picture with transparency, built from layers laid over one another. Each
// layer is a shape's coverage and the colour painted through it. The picture is
// kept in straight alpha at float precision, so a pixel that a shape only
// partly covers keeps the shape's own colour: cairo's premultiplied pixels
// would lose that colour at low alpha, and a straight-alpha compositor would
// show the loss as a dark or wrong-coloured fringe.
class LayeredPicture {
 public:
  // Draws on a cairo context with the picture's pixel coordinates.
  using DrawStep = std::function<void(cairo_t*)>;

  LayeredPicture(int width, int height);

  // `shape` fills or strokes the layer's outline (only its coverage counts);
  // `paint` sets the source painted through it: a colour or a gradient.
  // `opacity` scales the coverage.
  void AddLayer(const DrawStep& shape, const DrawStep& paint, double opacity = 1.0);

  // Eight bits per channel, straight alpha; fully transparent pixels are 0.
  RasterImage ToRaster() const;

 private:
  struct Pixel {
    double r = 0, g = 0, b = 0, a = 0;
  };
  int width_;
  int height_;
  std::vector<Pixel> pixels_;
};
