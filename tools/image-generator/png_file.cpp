/*
 * Refuses an image that has no samples; otherwise it passes the size, channel count and samples to
 * WritePng and returns its result.
 */
#include "tools/image-generator/png_file.h"

#include "tools/host/png_writer.h"

std::string WritePngFile(const std::string& path, const RasterImage& image) {
  if (image.samples.empty()) return "cannot write " + path + ": empty image";
  return WritePng(path, image.width, image.height, image.Channels(), image.samples.data());
}
