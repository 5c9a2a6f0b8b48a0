// Measuring and drawing strings: the choice between the OS text routine and
// the glyph cache, and the cache's own layout of a string, character by
// character.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "imaging/font.h"
#include "imaging/utf8.h"
#include "imaging/wine_probe.h"

namespace {
// A destination that answers this query non-zero takes the glyph cache only.
constexpr int kCachedOnlyQuery = 0x59555678;
// Fonts this high or higher are drawn by the OS whenever it can.
constexpr int kTallestForCache = 256;
// Options that only the glyph cache can honour.
constexpr int kCacheOnlyOptions = PIX_FONTOPT_ROTATED | PIX_FONTOPT_ROTATED_UPWARD |
                                  PIX_FONTOPT_PRERENDER_ASCII | PIX_FONTOPT_SOFTEN |
                                  PIX_FONTOPT_INVERT | PIX_FONTOPT_MONO | PIX_FONTOPT_SHADOW |
                                  PIX_FONTOPT_OUTLINE;
constexpr int kAlignments = PIX_DT_CENTER | PIX_DT_RIGHT | PIX_DT_VCENTER | PIX_DT_BOTTOM;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kCarriageReturn = 13;

int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Walks UTF-8 text of count bytes (-1: up to its zero) one character at a
// time; a sequence cut short by the count stands for its lead byte. Carriage
// returns are passed over; a line feed is a new line, or a space in
// single-line text.
class TextWalk {
 public:
  TextWalk(const char* text, int count, int format)
      : text_(text), count_(count), singleLine_((format & PIX_DT_SINGLELINE) != 0) {}
  // The next character to draw, or newLine for a line break.
  bool Next(uint16_t& code, bool& newLine) {
    do {
      if (count_ == 0 || *text_ == 0) return false;
      code = kSpace;
      const int used = PIX_DecodeUtf8Char(text_, &code, count_);
      text_ += used;
      if (count_ > 0) count_ = std::max(count_ - used, 0);
    } while (code == kCarriageReturn);
    newLine = code == kLineFeed && !singleLine_;
    if (code == kLineFeed) code = kSpace;
    return true;
  }

 private:
  const char* text_;
  int count_;
  bool singleLine_;
};
}  // namespace

int PIX_CachedFont::RenderText(PIX_IBitmap* dest, const char* text, int count, IBounds* rect,
                               int format) {
  if (dest == nullptr && !(format & PIX_DT_CALCRECT)) return 0;
  const bool cachedOnly = (format & PIX_TEXT_CACHED_ONLY) != 0;
  format &= ~PIX_TEXT_CACHED_ONLY;
  if (text == nullptr || rect == nullptr) return 0;
  if (TakesOsPath(dest, format, cachedOnly))
    return RenderThroughOs(dest, text, count, *rect, format);
  if (format & PIX_DT_CALCRECT) return MeasureCached(text, count, *rect, format);
  return DrawCached(dest, text, count, *rect, format, cachedOnly);
}

bool PIX_CachedFont::TakesOsPath(PIX_IBitmap* dest, int format, bool cachedOnly) {
  if (dest != nullptr && dest->QueryExtension(kCachedOnlyQuery, nullptr) != 0) return false;
  if (!OsHasTextRoutine()) return false;
  if (lineHeight_ >= kTallestForCache) return true;
  return (options_ & PIX_FONTOPT_PREFER_OS) && osFont_ != nullptr && !cachedOnly &&
         !(format & PIX_TEXT_COLOR_ALPHA) && !(options_ & kCacheOnlyOptions) && !PIX_IsUnderWine();
}

const PIX_GlyphEntry* PIX_CachedFont::ReadyGlyph(int code) {
  const PIX_GlyphEntry* entry = FindGlyph(code);
  if (entry == nullptr || entry->offset == 0) {
    RasteriseGlyph(code);
    entry = FindGlyph(code);  // an added entry may have moved the list
  }
  return entry != nullptr && CoverageOf(*entry) != nullptr ? entry : nullptr;
}

int PIX_CachedFont::MeasureCached(const char* text, int count, IBounds& rect, int format) {
  const bool rotated = (options_ & PIX_FONTOPT_ROTATED) != 0;
  int64_t penX = 0, penY = 0, extentX = 0, extentY = 0;
  TextWalk walk(text, count, format);
  uint16_t code = 0;
  bool newLine = false;
  while (walk.Next(code, newLine)) {
    if (newLine) {
      if (rotated) {
        penX += lineHeight_;
        penY = 0;
      } else {
        penY += lineHeight_;
        penX = 0;
      }
      continue;
    }
    const PIX_GlyphEntry* glyph = ReadyGlyph(code);
    if (glyph == nullptr) continue;
    if (rotated) {
      extentX = std::max(extentX, penX + glyph->width);
      const int64_t oldY = penY;
      penY += glyph->advance;
      extentY = std::max({extentY, penY, oldY + glyph->height});
    } else {
      extentY = std::max(extentY, penY + glyph->height);
      const int64_t oldX = penX;
      penX += glyph->advance;
      extentX = std::max({extentX, penX, oldX + glyph->width});
    }
  }
  rect.right = ClampToInt(rect.left + extentX);
  rect.bottom = ClampToInt(rect.top + extentY);
  return ClampToInt(rotated ? extentX : extentY);
}

int PIX_CachedFont::DrawCached(PIX_IBitmap* dest, const char* text, int count, IBounds& rect,
                               int format, bool cachedOnly) {
  const float savedWeight = mixWeight_;
  if (format & PIX_TEXT_COLOR_ALPHA) {
    mixWeight_ = static_cast<float>(inkColour_ >> 24) / 255.0f * mixWeight_;
  }
  // The weight is this call's alone.
  struct WeightRestorer {
    float& weight;
    float saved;
    ~WeightRestorer() { weight = saved; }
  } restore{mixWeight_, savedWeight};
  if (mixWeight_ == 0.0f) return 0;

  const bool rotated = (options_ & PIX_FONTOPT_ROTATED) != 0;
  const bool upward = rotated && (options_ & PIX_FONTOPT_ROTATED_UPWARD);
  int64_t x = rect.left, y = rect.top;
  if ((format & kAlignments) || upward) {
    IBounds size;
    RenderText(
        dest, text, count, &size,
        PIX_DT_CALCRECT | (format & PIX_DT_SINGLELINE) | (cachedOnly ? PIX_TEXT_CACHED_ONLY : 0));
    if (format & PIX_DT_CENTER) {
      x = rect.left + (int64_t{rect.right} - size.right - rect.left) / 2;
    } else if (format & PIX_DT_RIGHT) {
      x = int64_t{rect.right} - size.right;
    }
    if (format & PIX_DT_VCENTER) {
      y = rect.top + (int64_t{rect.bottom} - size.bottom - rect.top) / 2;
    } else if (format & PIX_DT_BOTTOM) {
      y = int64_t{rect.bottom} - size.bottom;
    }
    if (upward) y += size.bottom;
  }
  const int destWidth = dest->PixelWidth();
  const int destHeight = dest->PixelHeight();
  IBounds clip{0, 0, destWidth, destHeight};
  if (!(format & PIX_DT_NOCLIP)) {
    clip = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, destWidth),
            std::min(rect.bottom, destHeight)};
  }
  if (clip.right <= clip.left || clip.bottom <= clip.top) return 0;

  const int64_t startX = x, startY = y;
  int64_t extentRight = x, extentBottom = y;
  TextWalk walk(text, count, format);
  uint16_t code = 0;
  bool newLine = false;
  while (walk.Next(code, newLine)) {
    if (newLine) {
      if (rotated) {
        x += lineHeight_;
        y = startY;
      } else {
        y += lineHeight_;
        x = startX;
      }
      continue;
    }
    const PIX_GlyphEntry* glyph = ReadyGlyph(code);
    if (glyph == nullptr) continue;
    const int width = glyph->width, height = glyph->height, advance = glyph->advance;
    if (upward) y -= height;
    // A pen beyond the int range is far outside any bitmap.
    const bool drawn = x == ClampToInt(x) && y == ClampToInt(y) &&
                       PaintGlyph(dest, code, static_cast<int>(x), static_cast<int>(y), &clip);
    if (rotated) {
      y += upward ? height - advance : advance;
      if (drawn) extentRight = std::max(extentRight, x + width);
    } else {
      x += advance;
      if (drawn) extentBottom = std::max(extentBottom, y + height);
    }
  }
  return ClampToInt(rotated ? extentRight - startX : extentBottom - startY);
}
