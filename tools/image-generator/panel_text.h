#pragma once
#include <cairo.h>
#include <pango/pango.h>

#include <string>

#include "tools/image-generator/colour.h"

struct TextStyle {
  PangoWeight weight;
  int pixelSize;
  Colour colour;
};

enum class TextAlign { kLeft, kCentre, kRight };

// Sets text in one font family taken only from a given folder, never from the
// fonts the machine happens to have, with fixed rendering options (greyscale
// antialiasing, hinting, whole-pixel metrics): the same folder gives the same
// pixels on every machine.
class PanelText {
 public:
  PanelText() = default;
  ~PanelText();
  PanelText(const PanelText&) = delete;
  PanelText& operator=(const PanelText&) = delete;

  // Loads the fonts of `fontFolder` and checks that `family` is among them.
  // Returns the reason it failed, or an empty text.
  std::string Open(const std::string& fontFolder, const std::string& family);

  // Width in pixels of the text as Draw sets it.
  int Width(const char* text, const TextStyle& style);

  // Draws with the baseline on row `baseline` and the text's left edge, middle
  // or right edge (by `align`) at x, both rounded to whole pixels.
  void Draw(cairo_t* cr, const char* text, const TextStyle& style, double x, int baseline,
            TextAlign align);

 private:
  PangoLayout* Layout(const char* text, const TextStyle& style);

  std::string family_;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
};
