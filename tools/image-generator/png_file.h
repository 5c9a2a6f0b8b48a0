#pragma once
#include <string>

#include "tools/image-generator/raster_image.h"

// Writes the image as an 8-bit PNG: colour type 6 (RGBA) with alpha, 2 (RGB)
// without. Only the image chunks are written, no time stamp or text, so the same
// pixels give the same bytes. Returns the reason it failed, or an empty text.
std::string WritePngFile(const std::string& path, const RasterImage& image);
