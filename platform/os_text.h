#pragma once
#include <cstdint>

#include "platform/drawing_surface.h"

// The operating system's fonts and text, as the imaging library's fonts use
// them. On Windows: GDI fonts, the user-interface text routine and the
// registry. Elsewhere: FreeType fonts chosen through fontconfig, which draw
// one character at a time for the glyph cache; there is no whole-string
// routine there, so all text goes through the glyph cache.
//
// Fonts and contexts are used from one thread at a time (the editor thread);
// creating and deleting fonts is safe from any thread.

using OsFontHandle = void*;

// What a font is asked to be, in the terms of Windows' CreateFontA: height in
// pixels (positive: the character cell; negative: the em), angles in tenths
// of a degree, weight 100..900 (0: the default), quality 0 default, 3
// non-antialiased, 4 antialiased, 5 ClearType.
struct OsFontRequest {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = 1;  // the default character set
  int outputPrecision = 0;
  int clipPrecision = 0;
  int quality = 0;
  int pitchAndFamily = 0;
  const char* face = "";
};

// A new font, or null when the system has none to give. Off Windows the face
// name is matched by fontconfig, which falls back to an installed font with
// the closest family, weight and slant; rotation is not applied there.
OsFontHandle OsCreateFont(const OsFontRequest& request);
void OsDeleteFont(OsFontHandle font);

// ---- One character at a time, for the glyph cache (every system) ----------

// The bitmap selected into a memory context, given both ways: GDI draws
// through the context, FreeType into the pixels.
struct OsGlyphCanvas {
  OsDrawingContext context = nullptr;
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int rowPixels = 0;
  bool bottomUp = false;
};

// Sets the context up for glyph pictures: white text on an opaque black
// background.
void OsPrepareGlyphContext(OsDrawingContext context);
// The font's line height (its text metrics' height) in pixels; 0 if unknown.
int OsFontLineHeight(OsDrawingContext context, OsFontHandle font);
// The width and height of one character drawn on its own, single-line.
void OsMeasureChar(const OsGlyphCanvas& canvas, OsFontHandle font, uint16_t code, int& width,
                   int& height);
// Draws one character at (0, 0), white on an opaque black background of its
// measured size, unclipped; ink outside the canvas is dropped.
void OsDrawChar(const OsGlyphCanvas& canvas, OsFontHandle font, uint16_t code);

// ---- Whole strings (Windows only) ------------------------------------------

// Rectangle of the text routine; right and bottom lie outside it.
struct OsTextRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// True where the system measures and draws whole strings itself (Windows);
// elsewhere the routines below draw nothing and return 0.
bool OsHasTextRoutine();
// UTF-8 to UTF-16, failing on invalid characters: the code units written, or
// with capacity 0 the number needed; 0 on failure. A count of -1 includes the
// terminating zero.
int OsUtf8ToWide(const char* text, int count, uint16_t* wide, int capacity);
// The text colour, background mode (1 transparent, 2 opaque) and, when
// setBackground, the background colour; colours as 0x00BBGGRR.
void OsSetTextColours(OsDrawingContext context, uint32_t textColour, int backgroundMode,
                      bool setBackground, uint32_t backgroundColour);
// Measures or draws text in rect with the font selected into the context and
// Windows' text-format flags; returns the text height (0 on failure).
int OsDrawTextWide(OsDrawingContext context, const uint16_t* text, int count, OsTextRect& rect,
                   unsigned format);
int OsDrawText8(OsDrawingContext context, const char* text, int count, OsTextRect& rect,
                unsigned format);

// True when the registry has the key Wine creates (HKEY_LOCAL_MACHINE\Software\Wine).
bool OsWineKeyPresent();
