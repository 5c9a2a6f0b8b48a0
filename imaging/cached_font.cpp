/*
 * Counts live fonts and keeps the two bitmaps they share, which are made on first need and freed
 * when the count returns to zero. Adopting an OS font grows the glyph render bitmap, reads the
 * line height and empties the glyph cache. In that cache, codes below 128 sit in a fixed array,
 * and higher codes sit in a buffer of entries sorted by code for binary search. The coverage bytes
 * sit in one store, addressed by 1-based offsets.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "imaging/font.h"
#include "imaging/font_shared_bitmaps.h"

namespace {
// Raised by each constructor and lowered by each destructor; reaching zero frees both shared
// bitmaps.
std::atomic<int> liveFonts{0};
PIX_SysBitmap* glyphRenderBitmap = nullptr;
PIX_SysBitmap* textScratchBitmap = nullptr;

// The glyph render bitmap is at least this square once a font is adopted.
constexpr int kRenderBitmapStartSide = 256;
}  // namespace

PIX_SysBitmap* PIX_SharedGlyphRenderBitmap() {
  if (glyphRenderBitmap == nullptr) glyphRenderBitmap = new PIX_SysBitmap(0, 0);
  return glyphRenderBitmap;
}

PIX_SysBitmap* PIX_SharedTextScratchBitmap() {
  if (textScratchBitmap == nullptr) textScratchBitmap = new PIX_SysBitmap(0, 0);
  return textScratchBitmap;
}

int PIX_FontCount() {
  return liveFonts.load();
}

PIX_IBitmap* PIX_GlyphRenderBitmap() {
  return glyphRenderBitmap;
}

PIX_CachedFont::PIX_CachedFont() {
  ++liveFonts;
}

PIX_CachedFont::~PIX_CachedFont() {
  if ((options_ & PIX_FONTOPT_OWNS_OS_FONT) && osFont_ != nullptr) OsDeleteFont(osFont_);
  osFont_ = nullptr;
  if (--liveFonts == 0) {
    delete glyphRenderBitmap;
    glyphRenderBitmap = nullptr;
    delete textScratchBitmap;
    textScratchBitmap = nullptr;
  }
}

PIX_PixelWord PIX_CachedFont::SetInkColor(PIX_PixelWord colour) {
  return std::exchange(inkColour_, colour);
}

PIX_PixelWord PIX_CachedFont::SetPaperColor(PIX_PixelWord colour) {
  return std::exchange(paperColour_, colour);
}

PIX_PixelWord PIX_CachedFont::SetEdgeColor(PIX_PixelWord colour) {
  return std::exchange(edgeColour_, colour);
}

int PIX_CachedFont::SetPaperMode(int mode) {
  return std::exchange(paperMode_, mode);
}

void PIX_CachedFont::SetMixing(int mode, float weight) {
  mixMode_ = mode;
  mixWeight_ = weight;
}

void PIX_CachedFont::AdoptOsFont(OsFontHandle osFont, int options) {
  // Adopting the same handle again keeps it even when the font owns it; only a different handle
  // frees the old one.
  if ((options_ & PIX_FONTOPT_OWNS_OS_FONT) && osFont_ != nullptr && osFont_ != osFont) {
    OsDeleteFont(osFont_);
  }
  options_ = options;
  osFont_ = osFont;
  if (osFont != nullptr) {
    PIX_SysBitmap* bitmap = PIX_SharedGlyphRenderBitmap();
    // The bitmap is grown only when either side is below 256, so a larger bitmap keeps its size;
    // the glyph context is prepared only after a reshape, including the first one from 0 by 0.
    if (bitmap->PixelWidth() < kRenderBitmapStartSide ||
        bitmap->PixelHeight() < kRenderBitmapStartSide) {
      bitmap->Reshape(kRenderBitmapStartSide, kRenderBitmapStartSide);
      OsPrepareGlyphContext(bitmap->DrawingContext());
    }
    lineHeight_ = OsFontLineHeight(bitmap->DrawingContext(), osFont);
  }
  // Every cached glyph belongs to the old font, so all three caches are emptied; the low entries
  // go back to offset 0, not rendered.
  std::memset(lowGlyphs_, 0, sizeof lowGlyphs_);
  highGlyphs_.Resize(0, false);
  glyphStore_.Release();
  if (options & PIX_FONTOPT_PRERENDER_ASCII) {
    for (int code = 0; code < 128; ++code) RasteriseGlyph(code);
  }
}

int PIX_CachedFont::HighGlyphCount() const {
  return highGlyphs_.Size() / static_cast<int>(sizeof(PIX_GlyphEntry));
}

PIX_GlyphEntry* PIX_CachedFont::FindGlyph(int code) {
  // Only the low 16 bits count: 0x10041 finds the entry of 0x41.
  code &= 0xFFFF;
  if (code < 128) return &lowGlyphs_[code];
  auto* entries = reinterpret_cast<PIX_GlyphEntry*>(highGlyphs_.Data());
  int low = 0;
  int high = HighGlyphCount() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int found = entries[middle].code;
    if (found == code) return &entries[middle];
    if (found < code) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

void PIX_CachedFont::SortHighGlyphs() {
  const int count = HighGlyphCount();
  if (count < 2) return;
  auto* entries = reinterpret_cast<PIX_GlyphEntry*>(highGlyphs_.Data());
  std::sort(entries, entries + count,
            [](const PIX_GlyphEntry& a, const PIX_GlyphEntry& b) { return a.code < b.code; });
}

const uint8_t* PIX_CachedFont::CoverageOf(const PIX_GlyphEntry& entry) const {
  if (entry.offset < 1 || entry.width < 0 || entry.height < 0) return nullptr;
  // Offset 1 is the store's first byte, so a 3 by 4 glyph at offset 1 needs a store of at least 12
  // bytes.
  const int64_t end = entry.offset - 1 + int64_t{entry.width} * entry.height;
  return end <= glyphStore_.Size() ? glyphStore_.Data() + entry.offset - 1 : nullptr;
}
