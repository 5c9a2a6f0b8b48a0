#pragma once
#include <cstdint>

// How the X server lays out a window's pixels in an image: bits per pixel, row
// padding, byte order and where red, green and blue sit in a pixel value.
// Decided once when the editor window opens.
struct X11PixelFormat {
  int bitsPerPixel = 32;  // 16, 24 or 32
  int scanlinePad = 32;   // rows are padded to a multiple of this many bits
  bool msbFirst = false;  // the server's image byte order
  uint32_t redMask = 0x00FF0000u;
  uint32_t greenMask = 0x0000FF00u;
  uint32_t blueMask = 0x000000FFu;
};

// True when the server can take these pixels: 16, 24 or 32 bits per pixel,
// and each colour mask one run of at most 16 bits.
bool IsServablePixelFormat(const X11PixelFormat& format);

// Bytes one image row of width pixels takes, padding included.
int X11RowBytes(const X11PixelFormat& format, int width);

// Converts height rows of width canvas pixels (0xAARRGGBB words, rowPixels
// apart) into the server's layout at target, X11RowBytes apart. Editor thread.
void ConvertCanvasRows(const X11PixelFormat& format, const uint32_t* canvas, int rowPixels,
                       int width, int height, uint8_t* target);
