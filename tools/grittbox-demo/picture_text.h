#pragma once
#include <cstdint>

#include "imaging/bounds.h"
#include "imaging/font.h"

class PIX_IBitmap;

// Text for the demo's pictures, drawn by our own imaging library through its
// glyph cache, in a font the system has (DejaVu Sans on Debian).
class PictureText {
 public:
  enum Align { kLeft, kCentre, kRight };

  // pixelHeight is the character cell, as the editor's text sizes are.
  PictureText(int pixelHeight, bool bold);
  // False when the system gave no font; Draw and Width then do nothing.
  bool Usable() const { return usable_; }
  // Draws one line in area, aligned horizontally and centred vertically.
  void Draw(PIX_IBitmap& picture, const char* text, const IBounds& area, Align align,
            PIX_PixelWord colour);
  int Width(const char* text);

 private:
  PIX_CachedFont font_;
  bool usable_ = false;
};
