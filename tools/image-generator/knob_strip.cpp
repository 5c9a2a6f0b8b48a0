#include "tools/image-generator/knob_strip.h"

#include <cmath>
#include <cstring>

#include "tools/image-generator/editor_layout.h"
#include "tools/image-generator/knob_geometry.h"
#include "tools/image-generator/layered_picture.h"
#include "tools/image-generator/palette.h"

namespace {
// The pointer: a short bar on the cap, from near its middle toward its rim.
constexpr double kPointerInner = 6.0;
constexpr double kPointerOuter = 13.0;
constexpr double kPointerWidth = 3.0;

LayeredPicture::DrawStep Solid(Colour colour) {
  return [colour](cairo_t* cr) { SetSource(cr, colour); };
}

// A vertical gradient across the cap: lit from above.
LayeredPicture::DrawStep CapShading(Colour top, Colour bottom) {
  return [top, bottom](cairo_t* cr) {
    cairo_pattern_t* gradient =
        cairo_pattern_create_linear(0, kKnobCentre - kCapRadius, 0, kKnobCentre + kCapRadius);
    AddStop(gradient, 0, top);
    AddStop(gradient, 1, bottom);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
  };
}

void StrokeArc(cairo_t* cr, double from, double to) {
  cairo_set_line_width(cr, kRingWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, kKnobCentre, kKnobCentre, kRingRadius, from, to);
  cairo_stroke(cr);
}

RasterImage DrawFrame(Colour gaugeColour, double value) {
  LayeredPicture frame(kKnobSize, kKnobSize);
  const double end = ValueAngle(value);

  frame.AddLayer([](cairo_t* cr) { StrokeArc(cr, kSweepStart, kSweepStart + kSweep); },
                 Solid(kGaugeTrack));
  // Nothing at 0: a zero-length arc would still draw its round cap in colour.
  if (value > 0) {
    frame.AddLayer([end](cairo_t* cr) { StrokeArc(cr, kSweepStart, end); }, Solid(gaugeColour));
  }

  frame.AddLayer(
      [](cairo_t* cr) {
        cairo_arc(cr, kKnobCentre, kKnobCentre, kCapRadius, 0, 2 * kPi);
        cairo_fill(cr);
      },
      CapShading(kCapTop, kCapBottom));
  // The rim: a bright edge on top, a darker one underneath.
  frame.AddLayer(
      [](cairo_t* cr) {
        cairo_set_line_width(cr, 1.0);
        cairo_arc(cr, kKnobCentre, kKnobCentre, kCapRadius - 0.5, 0, 2 * kPi);
        cairo_stroke(cr);
      },
      CapShading(kCapRimLight, kCapRimDark));

  frame.AddLayer(
      [end](cairo_t* cr) {
        cairo_set_line_width(cr, kPointerWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, kKnobCentre + kPointerInner * std::cos(end),
                      kKnobCentre + kPointerInner * std::sin(end));
        cairo_line_to(cr, kKnobCentre + kPointerOuter * std::cos(end),
                      kKnobCentre + kPointerOuter * std::sin(end));
        cairo_stroke(cr);
      },
      Solid(kPointer));
  return frame.ToRaster();
}
}  // namespace

RasterImage DrawKnobStrip(Colour gaugeColour) {
  RasterImage strip = MakeRasterImage(kKnobSize, kKnobSize * kKnobFrames, true);
  for (int i = 0; i < kKnobFrames; ++i) {
    const RasterImage frame = DrawFrame(gaugeColour, FrameValue(i));
    std::memcpy(strip.Pixel(0, i * kKnobSize), frame.samples.data(), frame.samples.size());
  }
  return strip;
}
