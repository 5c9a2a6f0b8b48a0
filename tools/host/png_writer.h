#pragma once
#include <cstdint>
#include <string>

// Writes 8-bit pixels, rows top to bottom, to a PNG file: 3 bytes per pixel
// (RGB) or 4 (RGBA, straight alpha). Only the image chunks are written, no
// time stamp or text, so the same pixels give the same bytes. The reason it
// failed, or an empty text.
std::string WritePng(const std::string& path, int width, int height, int channels,
                     const uint8_t* pixels);

class PIX_IBitmap;

// Writes a bitmap's pixels (0xAARRGGBB words) as RGBA, or as RGB when
// withAlpha is false and every pixel is opaque anyway.
std::string WritePng(const std::string& path, PIX_IBitmap& bitmap, bool withAlpha);
