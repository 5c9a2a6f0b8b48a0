// Characters into the glyph cache: drawn by the OS into the shared render
// bitmap, their red channel taken as coverage, trimmed, turned and
// thresholded as the font's options say.
#include <algorithm>
#include <cstring>

#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/font_shared_bitmaps.h"
#include "imaging/pixel_plane.h"

namespace {
// Fonts this high or higher get no glyphs.
constexpr int kTallestCachedFont = 1024;
// Above this a coverage survives the threshold options.
constexpr int kThreshold = 130;
constexpr uint8_t kInk = 255;

int RedByte(PIX_PixelWord p) {
  return static_cast<int>(p >> 16 & 0xFF);
}
}  // namespace

bool PIX_CachedFont::RasteriseGlyph(int code) {
  if (lineHeight_ >= kTallestCachedFont || osFont_ == nullptr) return false;
  code &= 0xFFFF;
  if (code >= 128 && (options_ & PIX_FONTOPT_PRERENDER_ASCII) && FindGlyph(code) == nullptr) {
    return false;
  }
  PIX_SysBitmap* bitmap = PIX_SharedGlyphRenderBitmap();
  const int side = std::max(lineHeight_, 1) * 2 + 8;
  if (bitmap->PixelWidth() < side || bitmap->PixelHeight() < side) {
    bitmap->Reshape(side, side);
    OsPrepareGlyphContext(bitmap->DrawingContext());
  }
  OsGlyphCanvas canvas;
  canvas.context = bitmap->DrawingContext();
  canvas.pixels = bitmap->PixelData();
  canvas.width = bitmap->PixelWidth();
  canvas.height = bitmap->PixelHeight();
  canvas.rowPixels = bitmap->RowPixels();
  canvas.bottomUp = bitmap->IsBottomUp();
  // Room for ink that reaches past the advance (italics, overhangs).
  const int extra = lineHeight_ >= 16 ? lineHeight_ / 16 : 0;
  int width = 0, height = 0;
  OsMeasureChar(canvas, osFont_, static_cast<uint16_t>(code), width, height);
  const int renderWidth = extra + 2 + width;
  PIX_PaintRect(bitmap, 0, 0, renderWidth, height, 0, 1.0f, 0);
  OsDrawChar(canvas, osFont_, static_cast<uint16_t>(code));
  return StoreGlyph(code, bitmap, width, height, renderWidth);
}

bool PIX_CachedFont::StoreGlyph(int code, PIX_IBitmap* rendered, int width, int height,
                                int renderWidth) {
  code &= 0xFFFF;
  int index = code;  // low table, or position in the high list
  bool appended = false;
  if (code >= 128) {
    PIX_GlyphEntry* found = FindGlyph(code);
    if (found != nullptr) {
      index = static_cast<int>(found - reinterpret_cast<PIX_GlyphEntry*>(highGlyphs_.Data()));
    } else {
      if (options_ & PIX_FONTOPT_PRERENDER_ASCII) return false;
      index = HighGlyphCount();
      const int32_t bytes = static_cast<int32_t>((index + 1) * sizeof(PIX_GlyphEntry));
      if (highGlyphs_.Resize(bytes, false) == nullptr) return false;
      appended = true;
    }
  }
  PIX_GlyphEntry& entry =
      code < 128 ? lowGlyphs_[code] : reinterpret_cast<PIX_GlyphEntry*>(highGlyphs_.Data())[index];
  entry = PIX_GlyphEntry{-1, 0, 0, 0, code};

  PIX_PixelPlane plane;
  if (!PIX_FetchPlane(rendered, plane)) width = height = 0;
  width = std::min(width, plane.width);
  renderWidth = std::min(renderWidth, plane.width);
  height = std::min(height, plane.height);
  renderWidth = std::max(renderWidth, width);
  if (width >= 1 && height >= 1) {
    entry.advance = width;
    if (options_ & PIX_FONTOPT_SOFTEN) PIX_SoftenRect(rendered, renderWidth, height);
    const int32_t start = glyphStore_.Size();
    const int64_t bytes = int64_t{height} * renderWidth;
    if (bytes <= INT32_MAX - start &&
        glyphStore_.Resize(start + static_cast<int32_t>(bytes), false)) {
      entry.offset = start + 1;
      uint8_t* coverage = glyphStore_.Data() + start;
      const bool invert = (options_ & PIX_FONTOPT_INVERT) != 0;
      int usedWidth = width;
      for (int y = 0; y < height; ++y) {
        const PIX_PixelWord* row = plane.Row(y);
        uint8_t* out = coverage + static_cast<ptrdiff_t>(y) * renderWidth;
        for (int x = 0; x < renderWidth; ++x) {
          const int red = RedByte(row[x]);
          out[x] = static_cast<uint8_t>(invert ? 255 - red : red);
          if (x >= usedWidth && red != 0) usedWidth = x + 1;
        }
      }
      int glyphWidth = renderWidth;
      if (usedWidth < renderWidth) {
        for (int y = 1; y < height; ++y) {
          std::memmove(coverage + static_cast<ptrdiff_t>(y) * usedWidth,
                       coverage + static_cast<ptrdiff_t>(y) * renderWidth, usedWidth);
        }
        glyphStore_.Resize(start + height * usedWidth, false);
        glyphWidth = usedWidth;
      }
      int glyphHeight = height;
      if (options_ & PIX_FONTOPT_ROTATED) {
        // The picture is spent: its pixels hold the glyph while it turns.
        RotateGlyph(coverage, glyphWidth, glyphHeight, reinterpret_cast<uint8_t*>(plane.pixels));
      }
      if (options_ & (PIX_FONTOPT_MONO | PIX_FONTOPT_SHADOW | PIX_FONTOPT_OUTLINE)) {
        ApplyThreshold(coverage, glyphWidth, glyphHeight);
      }
      entry.width = glyphWidth;
      entry.height = glyphHeight;
    } else {
      entry.advance = 0;
    }
  }
  if (appended) SortHighGlyphs();
  return true;
}

void PIX_CachedFont::RotateGlyph(uint8_t* coverage, int& width, int& height, uint8_t* aside) {
  const int w = width;
  const int h = height;
  std::memcpy(aside, coverage, static_cast<size_t>(w) * h);
  const bool upward = (options_ & PIX_FONTOPT_ROTATED_UPWARD) != 0;
  // The turned glyph is h wide and w high; row i, column j of it comes from
  // the old glyph's row h - 1 - j, column i (clockwise) or row j, column
  // w - 1 - i (counter-clockwise).
  for (int i = 0; i < w; ++i) {
    uint8_t* out = coverage + static_cast<ptrdiff_t>(i) * h;
    for (int j = 0; j < h; ++j) {
      out[j] = upward ? aside[static_cast<ptrdiff_t>(j) * w + (w - 1 - i)]
                      : aside[static_cast<ptrdiff_t>(h - 1 - j) * w + i];
    }
  }
  width = h;
  height = w;
}

void PIX_CachedFont::ApplyThreshold(uint8_t* coverage, int width, int height) {
  const int count = width * height;
  for (int i = 0; i < count; ++i) coverage[i] = coverage[i] > kThreshold ? kInk : 0;
  const bool shadow = (options_ & PIX_FONTOPT_SHADOW) != 0;
  const bool outline = !shadow && (options_ & PIX_FONTOPT_OUTLINE) != 0;
  if (!shadow && !outline) return;
  // Only ink (255) spreads: pixels turned to edges in this pass do not.
  auto ink = [&](int x, int y) {
    return x >= 0 && x < width && y >= 0 && y < height &&
           coverage[static_cast<ptrdiff_t>(y) * width + x] == kInk;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t& byte = coverage[static_cast<ptrdiff_t>(y) * width + x];
      if (byte != 0) continue;
      const bool edge = shadow ? ink(x - 1, y) || ink(x - 1, y - 1) || ink(x, y - 1)
                               : ink(x, y - 1) || ink(x, y + 1) || ink(x - 1, y) || ink(x + 1, y);
      if (edge) byte = PIX_GLYPH_EDGE;
    }
  }
}
