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

enum class ArcEnd { kSquare, kRound };

// A stretch of the ring from one angle to another (clockwise), as one outline
// filled in one go, so no two shapes share an antialiased edge.
void FillRingStretch(cairo_t* cr, double from, double to, ArcEnd start, ArcEnd end) {
  const double inner = kRingRadius - kRingWidth / 2, outer = kRingRadius + kRingWidth / 2;
  const double capRadius = kRingWidth / 2;
  cairo_new_path(cr);
  cairo_arc(cr, kKnobCentre, kKnobCentre, outer, from, to);
  if (end == ArcEnd::kRound) {
    // Half a disc ahead of the end, from the outer edge round to the inner one.
    cairo_arc(cr, kKnobCentre + kRingRadius * std::cos(to),
              kKnobCentre + kRingRadius * std::sin(to), capRadius, to, to + kPi);
  }
  cairo_arc_negative(cr, kKnobCentre, kKnobCentre, inner, to, from);
  if (start == ArcEnd::kRound) {
    cairo_arc(cr, kKnobCentre + kRingRadius * std::cos(from),
              kKnobCentre + kRingRadius * std::sin(from), capRadius, from + kPi, from + 2 * kPi);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

RasterImage DrawFrame(Colour gaugeColour, double value) {
  LayeredPicture frame(kKnobSize, kKnobSize);
  const double end = ValueAngle(value);

  // The grey track runs only where the colour does not, from a square start
  // hidden under the colour's rounded end: drawn under the colour too, its
  // antialiased rim would show around the colour's edges.
  const double sweepEnd = kSweepStart + kSweep;
  if (value < 1) {
    const ArcEnd trackStart = value > 0 ? ArcEnd::kSquare : ArcEnd::kRound;
    frame.AddLayer(
        [=](cairo_t* cr) { FillRingStretch(cr, end, sweepEnd, trackStart, ArcEnd::kRound); },
        Solid(kGaugeTrack));
  }
  if (value > 0) {
    frame.AddLayer(
        [=](cairo_t* cr) { FillRingStretch(cr, kSweepStart, end, ArcEnd::kRound, ArcEnd::kRound); },
        Solid(gaugeColour));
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
