/*
 * Builds a picture layer by layer in float straight alpha. Each AddLayer draws the shape into an
 * 8-bit alpha surface to get its coverage and paints a whole RGB surface with the layer's source.
 * It then blends that colour over the stored pixels, weighted by coverage times opacity. Layers
 * stack in call order, each over those added before it. ToRaster turns the accumulated pixels into
 * 8-bit RGBA once all layers are in.
 */
#include "tools/image-generator/layered_picture.h"

#include <cmath>
#include <cstdint>

namespace {
// A cairo surface and a context on it, released together.
struct DrawingTarget {
  cairo_surface_t* surface;
  cairo_t* cr;

  DrawingTarget(cairo_format_t format, int width, int height)
      : surface(cairo_image_surface_create(format, width, height)), cr(cairo_create(surface)) {}
  ~DrawingTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  DrawingTarget(const DrawingTarget&) = delete;
  DrawingTarget& operator=(const DrawingTarget&) = delete;

  // Read only after cairo_surface_flush, once drawing is done.
  const uint8_t* Row(int y) const {
    // Rows lie stride bytes apart, and cairo may pad a row beyond its width, so y is scaled by the
    // stride rather than by the width.
    return cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  }
};

uint8_t ToByte(double value) {
  // Clamps to 0..1 before scaling and rounding: 0.5 gives lround(127.5) = 128, and an overshoot
  // such as 1.2 pins to 255.
  return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0), 1.0) * 255.0));
}
}  // namespace

LayeredPicture::LayeredPicture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

void LayeredPicture::AddLayer(const DrawStep& shape, const DrawStep& paint, double opacity) {
  DrawingTarget coverage(CAIRO_FORMAT_A8, width_, height_);
  // An opaque source makes the A8 surface record exactly how much of each pixel the shape covers,
  // whatever colour the shape would have had.
  cairo_set_source_rgba(coverage.cr, 0, 0, 0, 1);
  shape(coverage.cr);

  DrawingTarget colour(CAIRO_FORMAT_RGB24, width_, height_);
  paint(colour.cr);
  // The paint fills every pixel, so a partly covered edge pixel still holds the paint's full
  // colour, and only the coverage decides how much of it shows.
  cairo_paint(colour.cr);
  // Both surfaces must be flushed before Row reads their memory directly.
  cairo_surface_flush(coverage.surface);
  cairo_surface_flush(colour.surface);

  for (int y = 0; y < height_; ++y) {
    const uint8_t* coverageRow = coverage.Row(y);
    // RGB24 keeps each pixel as a native 32-bit word, with red in bits 16-23, green in bits 8-15
    // and blue in bits 0-7.
    const auto* colourRow = reinterpret_cast<const uint32_t*>(colour.Row(y));
    for (int x = 0; x < width_; ++x) {
      const double top = coverageRow[x] / 255.0 * opacity;
      // An uncovered pixel keeps what lies under it, and the skip also avoids dividing by a zero
      // alpha where nothing has been drawn yet.
      if (top <= 0) continue;
      const uint32_t rgb = colourRow[x];
      Pixel& under = pixels_[static_cast<size_t>(y) * width_ + x];
      // Porter-Duff "over" on straight colours.
      const double underShare = under.a * (1.0 - top);
      const double alpha = top + underShare;
      under.r = (((rgb >> 16) & 0xFF) / 255.0 * top + under.r * underShare) / alpha;
      under.g = (((rgb >> 8) & 0xFF) / 255.0 * top + under.g * underShare) / alpha;
      under.b = ((rgb & 0xFF) / 255.0 * top + under.b * underShare) / alpha;
      under.a = alpha;
    }
  }
}

RasterImage LayeredPicture::ToRaster() const {
  RasterImage image = MakeRasterImage(width_, height_, true);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Pixel& pixel = pixels_[static_cast<size_t>(y) * width_ + x];
      const uint8_t alpha = ToByte(pixel.a);
      // Pixels whose alpha rounds to 0 stay all zero, as MakeRasterImage filled them, so no colour
      // is left in fully transparent pixels.
      if (alpha == 0) continue;
      uint8_t* out = image.Pixel(x, y);
      out[0] = ToByte(pixel.r);
      out[1] = ToByte(pixel.g);
      out[2] = ToByte(pixel.b);
      out[3] = alpha;
    }
  }
  return image;
}
