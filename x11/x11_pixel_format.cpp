/*
 * Converts the editor's 0xAARRGGBB canvas pixels into the image layout an X server expects.
 * IsServablePixelFormat screens a format first. ConvertCanvasRows then either copies rows
 * unchanged, when the format matches the canvas word, or places each channel by its mask and
 * writes the pixel value byte by byte in the server's byte order, zeroing row padding. X11RowBytes
 * gives the row stride that the target buffer uses.
 */
#include "x11/x11_pixel_format.h"

#include <cstring>

namespace {
// Where one colour channel goes in a pixel value: the top `bits` bits of the
// 8-bit channel, shifted left by `shift`.
struct ChannelPlace {
  int shift = 0;
  int bits = 0;
};

// Counts trailing zero bits into shift, then the run of ones above them into bits; a zero mask
// gives {0, 0}. Example: 0x07E0 gives shift 5, bits 6.
ChannelPlace PlaceOf(uint32_t mask) {
  ChannelPlace place;
  if (mask == 0) return place;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++place.shift;
  }
  while ((mask & 1u) != 0) {
    mask >>= 1;
    ++place.bits;
  }
  return place;
}

bool IsOneRun(uint32_t mask) {
  if (mask == 0) return false;
  const ChannelPlace place = PlaceOf(mask);
  // The mask shifted down must be exactly `bits` ones: 0x0F0F has shift 0 and bits 4, but 0xF0F is
  // not 0xF, so it fails. The 16-bit cap keeps Scaled's shifts in range.
  return place.bits <= 16 && (mask >> place.shift) == (1u << place.bits) - 1u;
}

// With 5 bits, 0xFF becomes 0x1F; with 10 bits, 0xFF becomes 0x3FC | 0x3 = 0x3FF.
uint32_t Scaled(uint32_t channel, const ChannelPlace& place) {
  // Widening repeats the top bits, so full intensity stays full.
  const uint32_t value = place.bits <= 8
                             ? channel >> (8 - place.bits)
                             : (channel << (place.bits - 8)) | (channel >> (16 - place.bits));
  return value << place.shift;
}

bool IsCanvasLayout(const X11PixelFormat& format) {
  return format.bitsPerPixel == 32 && !format.msbFirst && format.redMask == 0x00FF0000u &&
         format.greenMask == 0x0000FF00u && format.blueMask == 0x000000FFu;
}
}  // namespace

bool IsServablePixelFormat(const X11PixelFormat& format) {
  const int bpp = format.bitsPerPixel;
  if (bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (format.scanlinePad != 8 && format.scanlinePad != 16 && format.scanlinePad != 32) return false;
  return IsOneRun(format.redMask) && IsOneRun(format.greenMask) && IsOneRun(format.blueMask);
}

int X11RowBytes(const X11PixelFormat& format, int width) {
  const int bits = width * format.bitsPerPixel;
  const int pad = format.scanlinePad;
  // Rounds the row's bit count up to the pad: width 3 at 24 bpp with pad 32 is 72 bits, rounded to
  // 96, so 12 bytes.
  return (bits + pad - 1) / pad * pad / 8;
}

void ConvertCanvasRows(const X11PixelFormat& format, const uint32_t* canvas, int rowPixels,
                       int width, int height, uint8_t* target) {
  const int rowBytes = X11RowBytes(format, width);
  // At 32 bpp any accepted pad divides the row's bits, so the row is exactly width * 4 bytes and
  // the copy fills it with no padding left over.
  if (IsCanvasLayout(format)) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(target + y * rowBytes, canvas + y * rowPixels, size_t(width) * 4);
    }
    return;
  }
  const ChannelPlace red = PlaceOf(format.redMask);
  const ChannelPlace green = PlaceOf(format.greenMask);
  const ChannelPlace blue = PlaceOf(format.blueMask);
  const int bytesPerPixel = format.bitsPerPixel / 8;
  int byteShifts[4] = {};  // of each output byte within the pixel value
  for (int b = 0; b < bytesPerPixel; ++b) {
    // Byte b takes bits from the bottom up (LSB first) or from the top down (MSB first): at 16 bpp
    // with MSB first, byte 0 gets value >> 8.
    byteShifts[b] = 8 * (format.msbFirst ? bytesPerPixel - 1 - b : b);
  }
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = canvas + y * rowPixels;
    uint8_t* out = target + y * rowBytes;
    for (int x = 0; x < width; ++x) {
      const uint32_t word = source[x];
      const uint32_t value = Scaled((word >> 16) & 0xFFu, red) |
                             Scaled((word >> 8) & 0xFFu, green) | Scaled(word & 0xFFu, blue);
      for (int b = 0; b < bytesPerPixel; ++b) out[b] = static_cast<uint8_t>(value >> byteShifts[b]);
      out += bytesPerPixel;
    }
    // Only 16 and 24 bpp rows can carry padding: width 3 at 24 bpp with pad 32 leaves 3 bytes to
    // zero.
    if (rowBytes > width * bytesPerPixel) {
      std::memset(out, 0, size_t(rowBytes - width * bytesPerPixel));
    }
  }
}
