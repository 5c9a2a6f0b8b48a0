// One cached glyph onto a bitmap: its coverage weights the ink colour, blended
// by the font's mixing mode with the compositing kernels.
#include <algorithm>
#include <cstdint>

#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/pixel_kernels.h"
#include "imaging/pixel_plane.h"

namespace {
// The glyph's visible part: columns x rows from (x, y) of the destination,
// its coverage from source with stride bytes from one row to the next.
struct GlyphArea {
  PIX_PixelPlane plane;
  int x = 0;
  int y = 0;
  int columns = 0;
  int rows = 0;
  const uint8_t* source = nullptr;
  // This equals the entry's width because the store keeps rows unpadded; clipping moves source but
  // never the stride.
  int stride = 0;
};

struct Rgb {
  int r;
  int g;
  int b;
};

// The blend of an opaque colour (r, g, b, 255) at weight a onto one pixel: the
// first-column formulas of the rectangle compositing.
template <int kMode>
inline void BlendInk(PIX_PixelWord* p, const Rgb& c, int a);

// keep = 256 - a is passed for every channel, alpha included, and alpha is mixed with 255 because
// the ink counts as opaque.
template <>
inline void BlendInk<PIX_MIX_COPY>(PIX_PixelWord* p, const Rgb& c, int a) {
  const PIX_PixelWord d = *p;
  const int keep = 256 - a;
  *p = PIX_PackBytes(PIX_MixChannel(PIX_ByteOf(d, PIX_BYTE_B), c.b, keep),
                     PIX_MixChannel(PIX_ByteOf(d, PIX_BYTE_G), c.g, keep),
                     PIX_MixChannel(PIX_ByteOf(d, PIX_BYTE_R), c.r, keep),
                     PIX_MixChannel(PIX_ByteOf(d, PIX_BYTE_A), 255, keep));
}
template <>
inline void BlendInk<PIX_MIX_ADD>(PIX_PixelWord* p, const Rgb& c, int a) {
  const PIX_PixelWord d = *p;
  *p = PIX_PackBytes(PIX_AddChannel(PIX_ByteOf(d, PIX_BYTE_B), c.b, a),
                     PIX_AddChannel(PIX_ByteOf(d, PIX_BYTE_G), c.g, a),
                     PIX_AddChannel(PIX_ByteOf(d, PIX_BYTE_R), c.r, a),
                     PIX_AddChannel(PIX_ByteOf(d, PIX_BYTE_A), 255, a));
}
template <>
inline void BlendInk<PIX_MIX_DODGE>(PIX_PixelWord* p, const Rgb& c, int a) {
  PIX_DodgePixel(p, c.r, c.g, c.b, 255, a);
}
template <>
inline void BlendInk<PIX_MIX_MULTIPLY>(PIX_PixelWord* p, const Rgb& c, int a) {
  const PIX_PixelWord d = *p;
  *p = PIX_PackBytes(PIX_MultiplyChannel(PIX_ByteOf(d, PIX_BYTE_B), PIX_MultiplyFactor(c.b, a)),
                     PIX_MultiplyChannel(PIX_ByteOf(d, PIX_BYTE_G), PIX_MultiplyFactor(c.g, a)),
                     PIX_MultiplyChannel(PIX_ByteOf(d, PIX_BYTE_R), PIX_MultiplyFactor(c.r, a)),
                     PIX_MultiplyChannel(PIX_ByteOf(d, PIX_BYTE_A), PIX_MultiplyFactor(255, a)));
}
template <>
inline void BlendInk<PIX_MIX_OVERLAY>(PIX_PixelWord* p, const Rgb& c, int a) {
  PIX_OverlayPixel(p, c.r, c.g, c.b, 255, a);
}
template <>
inline void BlendInk<PIX_MIX_HSV_ADJUST>(PIX_PixelWord* p, const Rgb& c, int a) {
  PIX_HsvAdjustPixel(p, c.r, c.g, c.b, 255, a);
}

// Every pixel under a non-zero byte c gets op(pixel, c).
template <typename PixelOp>
void ForEachInked(const GlyphArea& area, PixelOp op) {
  // Zero bytes never reach op, so pixels outside the ink are left exactly as they were in every
  // mode.
  for (int i = 0; i < area.rows; ++i) {
    PIX_PixelWord* row = area.plane.Row(area.y + i) + area.x;
    const uint8_t* coverage = area.source + static_cast<ptrdiff_t>(i) * area.stride;
    for (int j = 0; j < area.columns; ++j) {
      const int c = coverage[j];
      if (c != 0) op(row + j, c);
    }
  }
}

// Blends the colour colourOf(c) at weight weightOf(c) under each byte c.
template <int kMode, typename ColourOf, typename WeightOf>
void BlendGlyph(const GlyphArea& area, ColourOf colourOf, WeightOf weightOf) {
  ForEachInked(area,
               [&](PIX_PixelWord* p, int c) { BlendInk<kMode>(p, colourOf(c), weightOf(c)); });
}

template <typename ColourOf, typename WeightOf>
void BlendGlyphByMode(const GlyphArea& area, int mode, ColourOf colourOf, WeightOf weightOf) {
  // The mode is known only at run time but BlendInk is a template, so each case instantiates the
  // whole pixel loop for one mode.
  switch (mode) {
    case PIX_MIX_COPY:
      return BlendGlyph<PIX_MIX_COPY>(area, colourOf, weightOf);
    case PIX_MIX_ADD:
      return BlendGlyph<PIX_MIX_ADD>(area, colourOf, weightOf);
    case PIX_MIX_DODGE:
      return BlendGlyph<PIX_MIX_DODGE>(area, colourOf, weightOf);
    case PIX_MIX_MULTIPLY:
      return BlendGlyph<PIX_MIX_MULTIPLY>(area, colourOf, weightOf);
    case PIX_MIX_OVERLAY:
      return BlendGlyph<PIX_MIX_OVERLAY>(area, colourOf, weightOf);
    case PIX_MIX_HSV_ADJUST:
      return BlendGlyph<PIX_MIX_HSV_ADJUST>(area, colourOf, weightOf);
    default:
      return;  // other modes draw nothing
  }
}

Rgb RgbOf(PIX_PixelWord colour) {
  return {PIX_ByteOf(colour, PIX_BYTE_R), PIX_ByteOf(colour, PIX_BYTE_G),
          PIX_ByteOf(colour, PIX_BYTE_B)};
}

constexpr int kFullWeight = 256;
}  // namespace

bool PIX_CachedFont::PaintGlyph(PIX_IBitmap* dest, int code, int x, int y, const IBounds* clip) {
  const PIX_GlyphEntry* entry = FindGlyph(code);
  // A null clip draws nothing; it does not stand for the whole destination.
  if (entry == nullptr || clip == nullptr) return false;
  GlyphArea area;
  if (!PIX_FetchPlane(dest, area.plane)) return false;
  // The clip, kept within the destination; 64 bits so that nothing overflows.
  const int64_t left = std::max(clip->left, 0);
  const int64_t top = std::max(clip->top, 0);
  const int64_t right = std::min(clip->right, area.plane.width);
  const int64_t bottom = std::min(clip->bottom, area.plane.height);
  int64_t gx = x, gy = y;
  // This test runs before any coverage is looked up: a glyph at x = 100 and 8 wide, against clip
  // left 110, ends at 108 <= 110 and returns false.
  if (gx >= right || gy >= bottom || gx + entry->width <= left || gy + entry->height <= top) {
    return false;
  }
  const uint8_t* source = CoverageOf(*entry);
  if (source == nullptr) return false;
  int64_t width = entry->width, height = entry->height;
  // Left clipping skips columns within every row, and the unchanged stride keeps the rows aligned.
  // Top clipping skips whole rows of entry->width bytes: with gy = 5 and top = 8, three rows are
  // skipped.
  if (gx < left) {
    source += left - gx;
    width -= left - gx;
    gx = left;
  }
  if (gy < top) {
    source += (top - gy) * entry->width;
    height -= top - gy;
    gy = top;
  }
  area.x = static_cast<int>(gx);
  area.y = static_cast<int>(gy);
  // Right and bottom are trimmed last, against the clamped limits: a glyph 10 wide at gx = 95,
  // with right at 100, keeps 5 columns.
  area.columns = static_cast<int>(std::min(width, right - gx));
  area.rows = static_cast<int>(std::min(height, bottom - gy));
  // A glyph of zero width or height ends here with false, even though it passed the tests above.
  if (area.columns < 1 || area.rows < 1) return false;
  area.source = source;
  area.stride = entry->width;

  const int mode = mixMode_ & ~PIX_MIX_SOURCE_ALPHA;
  const float weight = mixWeight_;
  // Opaque paper fills exactly the clipped glyph box, not its advance or the line, with the same
  // weight and mode as the ink.
  if (paperMode_ == PIX_PAPER_OPAQUE) {
    PIX_PaintRect(dest, area.x, area.y, area.columns, area.rows, paperColour_, weight, mode);
  }
  const int modeNumber = mode & PIX_MIX_MASK;
  // Only a full-weight copy counts as exact; there, pixels can be written as the colour word
  // itself, with no arithmetic.
  const bool exact = weight == 1.0f && modeNumber == PIX_MIX_COPY;
  const int w = PIX_WeightFromAlpha(weight);
  // A copy at zero weight changes nothing, so it returns here, after any paper has been painted.
  if (modeNumber == PIX_MIX_COPY && w <= 0) return true;
  const Rgb ink = RgbOf(inkColour_);

  // Mono coverage holds only 0 and 255, so every inked pixel takes the ink at the single weight a,
  // capped at 256.
  if (options_ & PIX_FONTOPT_MONO) {
    if (exact) {
      const PIX_PixelWord word = inkColour_;
      // The whole ink word is written, alpha byte included, whereas the blends mix alpha with 255.
      ForEachInked(area, [word](PIX_PixelWord* p, int) { *p = word; });
      return true;
    }
    const int a = std::min(w, kFullWeight);
    if (a == 0) return true;
    BlendGlyphByMode(
        area, modeNumber, [&ink](int) -> const Rgb& { return ink; }, [a](int) { return a; });
  } else if (options_ & (PIX_FONTOPT_SHADOW | PIX_FONTOPT_OUTLINE)) {
    if (exact) {
      const PIX_PixelWord inkWord = inkColour_, edgeWord = edgeColour_;
      // A byte of 255 is the glyph body; any other non-zero byte is shadow or outline and takes
      // the edge colour, and the blend below splits the same way.
      ForEachInked(area, [=](PIX_PixelWord* p, int c) { *p = c == 255 ? inkWord : edgeWord; });
      return true;
    }
    const int a = std::min(w, kFullWeight);
    if (a == 0) return true;
    const Rgb edge = RgbOf(edgeColour_);
    BlendGlyphByMode(
        area, modeNumber, [&](int c) -> const Rgb& { return c == 255 ? ink : edge; },
        [a](int) { return a; });
  } else {
    if (w == 0) return true;
    auto colourOf = [&ink](int) -> const Rgb& { return ink; };
    if (w == kFullWeight) {
      // At full weight, c + 1 turns coverage 255 into 256, a full replace, and coverage 1 into 2.
      BlendGlyphByMode(area, modeNumber, colourOf, [](int c) { return c + 1; });
    } else {
      // Otherwise the weight is w * c / 256: w = 128 with c = 255 gives 127, and the cap stops a w
      // above 256 from going past full weight.
      BlendGlyphByMode(area, modeNumber, colourOf,
                       [w](int c) { return std::min(w * c / 256, kFullWeight); });
    }
  }
  return true;
}
