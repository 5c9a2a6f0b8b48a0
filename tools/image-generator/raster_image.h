#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Eight-bit pixels, rows top first: R, G, B per pixel, and A after them (straight,
// not premultiplied) when the image has alpha.
struct RasterImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> samples;

  int Channels() const { return hasAlpha ? 4 : 3; }
  uint8_t* Pixel(int x, int y) {
    return &samples[(static_cast<size_t>(y) * width + x) * Channels()];
  }
  const uint8_t* Pixel(int x, int y) const {
    return &samples[(static_cast<size_t>(y) * width + x) * Channels()];
  }
};

inline RasterImage MakeRasterImage(int width, int height, bool hasAlpha) {
  RasterImage image;
  image.width = width;
  image.height = height;
  image.hasAlpha = hasAlpha;
  image.samples.assign(static_cast<size_t>(width) * height * image.Channels(), 0);
  return image;
}
