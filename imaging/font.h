#pragma once
// Fonts with a glyph cache: each character is drawn once by the OS, white on
// black, and its red channel kept as 8-bit coverage; text is then drawn from
// that coverage with the compositing arithmetic, on any bitmap.
//
// Fonts and the bitmaps they share (the glyph render bitmap and the text
// scratch bitmap) belong to the editor thread: two fonts must never draw at
// the same time. No locks.
#include <cstdint>

#include "core/heap_buffer.h"
#include "imaging/bitmap.h"
#include "imaging/bounds.h"
#include "platform/os_text.h"

// Option flags of AdoptOsFont.
constexpr int PIX_FONTOPT_ROTATED = 0x1;          // a quarter turn clockwise; lines step rightward
constexpr int PIX_FONTOPT_ROTATED_UPWARD = 0x2;   // with ROTATED: counter-clockwise, bottom to top
constexpr int PIX_FONTOPT_PRERENDER_ASCII = 0x4;  // codes 0..127 at adoption, no others ever
constexpr int PIX_FONTOPT_SOFTEN = 0x10;
constexpr int PIX_FONTOPT_INVERT = 0x20;    // coverage 255 - c
constexpr int PIX_FONTOPT_MONO = 0x40;      // coverage above 130 is 255, the rest 0
constexpr int PIX_FONTOPT_SHADOW = 0x80;    // mono, plus a shadow below and to the right
constexpr int PIX_FONTOPT_OUTLINE = 0x100;  // mono, plus an outline (SHADOW wins)
constexpr int PIX_FONTOPT_OWNS_OS_FONT = 0x200;
constexpr int PIX_FONTOPT_PREFER_OS = 0x400;  // the OS text routine when RenderText allows it

// Text format flags of RenderText: Windows' text-format values, passed on to
// the OS text routine as they are...
constexpr int PIX_DT_CENTER = 0x1;
constexpr int PIX_DT_RIGHT = 0x2;
constexpr int PIX_DT_VCENTER = 0x4;
constexpr int PIX_DT_BOTTOM = 0x8;
constexpr int PIX_DT_SINGLELINE = 0x20;
constexpr int PIX_DT_NOCLIP = 0x100;
constexpr int PIX_DT_CALCRECT = 0x400;  // measure only
constexpr int PIX_DT_NOPREFIX = 0x800;
// ...and two of ours. COLOR_ALPHA weights the drawing by the ink colour's
// alpha (never through the OS routine); CACHED_ONLY keeps the OS routine out
// unless the font is 256 pixels high or more.
constexpr int PIX_TEXT_COLOR_ALPHA = 0x40000000;
constexpr int PIX_TEXT_CACHED_ONLY = static_cast<int>(0x80000000u);

// Paper modes.
constexpr int PIX_PAPER_TRANSPARENT = 1;
constexpr int PIX_PAPER_OPAQUE = 2;

// One character in the cache.
struct PIX_GlyphEntry {
  int32_t offset;   // 1-based start in the glyph store; 0 not rendered; -1 nothing to draw
  int32_t width;    // coverage bytes per row
  int32_t height;   // rows
  int32_t advance;  // pen advance in pixels
  int32_t code;     // 16-bit character code (high-list entries are sorted by it)
};

// Coverage byte of shadow and outline pixels.
constexpr uint8_t PIX_GLYPH_EDGE = 128;

class PIX_IFont {
 public:
  virtual ~PIX_IFont() = default;
  // Takes an OS font (may be null) with option flags, emptying the cache.
  virtual void AdoptOsFont(OsFontHandle osFont, int options) = 0;
  // Each returns the value it replaces. Colours are PIX_PixelWord.
  virtual PIX_PixelWord SetInkColor(PIX_PixelWord colour) = 0;
  virtual PIX_PixelWord SetPaperColor(PIX_PixelWord colour) = 0;
  virtual PIX_PixelWord SetEdgeColor(PIX_PixelWord colour) = 0;
  virtual int SetPaperMode(int mode) = 0;
  // Blend-mode word (PIX_MIX_*) and weight of every glyph drawn.
  virtual void SetMixing(int mode, float weight) = 0;
  // Measures (format has PIX_DT_CALCRECT; dest may be null) or draws UTF-8
  // text of count bytes (-1: up to its terminating zero) in rect. Measuring
  // writes rect's right and bottom. Returns the height measured or covered
  // (the width for rotated fonts), or the OS routine's result; 0 when
  // nothing could be done.
  virtual int RenderText(PIX_IBitmap* dest, const char* text, int count, IBounds* rect,
                         int format) = 0;
  virtual PIX_PixelWord InkColor() = 0;
  virtual OsFontHandle OsFont() = 0;
  virtual int RowHeight() = 0;
};

// The font of the imaging library. Editor thread only.
class PIX_CachedFont : public PIX_IFont {
 public:
  PIX_CachedFont();
  ~PIX_CachedFont() override;
  PIX_CachedFont(const PIX_CachedFont&) = delete;
  PIX_CachedFont& operator=(const PIX_CachedFont&) = delete;

  void AdoptOsFont(OsFontHandle osFont, int options) override;
  PIX_PixelWord SetInkColor(PIX_PixelWord colour) override;
  PIX_PixelWord SetPaperColor(PIX_PixelWord colour) override;
  PIX_PixelWord SetEdgeColor(PIX_PixelWord colour) override;
  int SetPaperMode(int mode) override;
  void SetMixing(int mode, float weight) override;
  int RenderText(PIX_IBitmap* dest, const char* text, int count, IBounds* rect,
                 int format) override;
  PIX_PixelWord InkColor() override { return inkColour_; }
  OsFontHandle OsFont() override { return osFont_; }
  int RowHeight() override { return lineHeight_; }

  // Draws one cached glyph with its top-left corner at (x, y), clipped to
  // clip (itself kept within dest). False, drawing nothing, for a code
  // without a rendered glyph or a glyph wholly outside the clip.
  virtual bool PaintGlyph(PIX_IBitmap* dest, int code, int x, int y, const IBounds* clip);

  // The entry of a 16-bit code: always one below 128 (maybe not rendered),
  // else the high list's or null.
  PIX_GlyphEntry* FindGlyph(int code);
  // Has the OS draw the character and caches it. False when the font cannot
  // hold it: no OS font, 1024 pixels high or more, or a code of 128 or more
  // in a font that prerenders ASCII.
  bool RasteriseGlyph(int code);
  // Caches a character from its picture, drawn white on black in rendered
  // from (0, 0): width is its advance, height its rows, and ink may reach up
  // to renderWidth. What RasteriseGlyph does once the OS has drawn, and how
  // glyphs of one's own are supplied. The picture may be overwritten.
  bool StoreGlyph(int code, PIX_IBitmap* rendered, int width, int height, int renderWidth);

  // The coverage rows of a rendered entry of this font, or null when it has
  // none inside the glyph store.
  const uint8_t* CoverageOf(const PIX_GlyphEntry& entry) const;

  int Options() const { return options_; }
  float MixWeight() const { return mixWeight_; }

 private:
  int MeasureCached(const char* text, int count, IBounds& rect, int format);
  int DrawCached(PIX_IBitmap* dest, const char* text, int count, IBounds& rect, int format,
                 bool cachedOnly);
  int RenderThroughOs(PIX_IBitmap* dest, const char* text, int count, IBounds& rect, int format);
  bool TakesOsPath(PIX_IBitmap* dest, int format, bool cachedOnly);
  // The entry of a code rendered and ready to draw, rendering it first if
  // need be; null when it has nothing to draw.
  const PIX_GlyphEntry* ReadyGlyph(int code);
  // Coverage after the threshold options, and the turn of rotated fonts.
  void RotateGlyph(uint8_t* coverage, int& width, int& height, uint8_t* aside);
  void ApplyThreshold(uint8_t* coverage, int width, int height);
  void SortHighGlyphs();
  int HighGlyphCount() const;

  PIX_PixelWord inkColour_ = 0;
  PIX_PixelWord paperColour_ = 0xFFFFFFFF;
  PIX_PixelWord edgeColour_ = 0xFFFFFFFF;  // shadow and outline pixels
  int paperMode_ = PIX_PAPER_TRANSPARENT;
  int mixMode_ = 0;
  float mixWeight_ = 1.0f;
  int options_ = 0;
  int lineHeight_ = 0;
  PIX_GlyphEntry lowGlyphs_[128] = {};
  HeapBuffer highGlyphs_{4096};   // PIX_GlyphEntry records for codes 128 and above
  HeapBuffer glyphStore_{65536};  // coverage of every rendered glyph, back to back
  OsFontHandle osFont_ = nullptr;
};

// Live PIX_CachedFont objects in the process. Editor thread.
int PIX_FontCount();
// The bitmap characters are drawn into for the cache, or null before the
// first font needs it and after the last font is gone. Editor thread.
PIX_IBitmap* PIX_GlyphRenderBitmap();
