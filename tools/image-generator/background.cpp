/*
 * Paints the editor background with cairo into an RGB24 surface, then copies it out as a
 * RasterImage without alpha. DrawBackground paints the panel gradient first, then the grooves
 * between columns, then each knob's cap shadow and caption, and the footer last, so later layers
 * cover earlier ones. All text goes through the PanelText passed in.
 */
#include "tools/image-generator/background.h"

#include <cairo.h>

#include <cstdint>

#include "tools/image-generator/editor_layout.h"
#include "tools/image-generator/knob_geometry.h"
#include "tools/image-generator/palette.h"

namespace {
constexpr const char* kProductName = "Grittbox";
constexpr const char* kMakerLine = "Tarnfield Audio \u00B7 tarnfield-audio.com";

constexpr TextStyle kCaptionStyle{PANGO_WEIGHT_SEMIBOLD, 11, kCaption};
constexpr TextStyle kProductStyle{PANGO_WEIGHT_BOLD, 13, kFooterTitle};
constexpr TextStyle kFooterStyle{PANGO_WEIGHT_MEDIUM, 10, kFooterText};

// Pixels from the top: the captions sit in the band from kCaptionTop (64), and the footer text in
// the 24-pixel strip below kFooterTop (80).
constexpr int kCaptionBaseline = 75;
constexpr int kFooterBaseline = 97;
constexpr int kFooterMargin = 10;

constexpr double kShadowDrop = 2.0;
constexpr double kShadowSpread = 4.0;

void FillPanel(cairo_t* cr) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kFooterTop);
  AddStop(gradient, 0, kPanelTop);
  AddStop(gradient, 1, kPanelBottom);
  cairo_set_source(cr, gradient);
  cairo_rectangle(cr, 0, 0, kEditorWidth, kFooterTop);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// An engraved line between two columns, fading out at both ends.
void DrawGroove(cairo_t* cr, int x) {
  // The grooves run from y 10 to 74.
  const double top = 10, bottom = kFooterTop - 6;
  for (int side = 0; side < 2; ++side) {
    const Colour colour = side == 0 ? kGrooveDark : kGrooveLight;
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, top, 0, bottom);
    AddStop(fade, 0, colour, 0);
    AddStop(fade, 0.25, colour, 1);
    AddStop(fade, 0.75, colour, 1);
    AddStop(fade, 1, colour, 0);
    cairo_set_source(cr, fade);
    // A dark line one pixel left of x and a light one on x, so the groove between columns 0 and 1
    // covers x 71 and 72.
    cairo_rectangle(cr, x - 1 + side, top, 1, bottom - top);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
  }
}

// The soft shadow under a knob's cap, a little below it as the light is above.
void DrawCapShadow(cairo_t* cr, double centreX, double centreY) {
  const double y = centreY + kShadowDrop;
  // Fades from a pixel inside the cap's 17-pixel radius out to 21, centred 2 pixels below the cap.
  cairo_pattern_t* shadow = cairo_pattern_create_radial(centreX, y, kCapRadius - 1, centreX, y,
                                                        kCapRadius + kShadowSpread);
  AddStop(shadow, 0, kShadow, 0.30);
  AddStop(shadow, 0.4, kShadow, 0.12);
  AddStop(shadow, 1, kShadow, 0);
  cairo_set_source(cr, shadow);
  cairo_arc(cr, centreX, y, kCapRadius + kShadowSpread, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(shadow);
}

void DrawFooter(cairo_t* cr, PanelText& text, const std::string& versionText) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, kFooterTop, 0, kEditorHeight);
  AddStop(gradient, 0, kFooterShadeTop);
  AddStop(gradient, 1, kFooterShadeBottom);
  cairo_set_source(cr, gradient);
  cairo_rectangle(cr, 0, kFooterTop, kEditorWidth, kEditorHeight - kFooterTop);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  SetSource(cr, kFooterEdge);
  cairo_rectangle(cr, 0, kFooterTop, kEditorWidth, 1);
  cairo_fill(cr);

  // A mark before the name: three bars in the knobs' colours, like a level
  // meter; the dark blue one a shade lighter, or the footer would swallow it.
  const Colour marks[3] = {kGaugeBlue, kGaugeTeal, kMarkDarkBlue};
  const int heights[3] = {6, 10, 8};
  for (int i = 0; i < 3; ++i) {
    SetSource(cr, marks[i]);
    // The bars sit at x 10, 14 and 18, each 3 wide, with their bottoms on the baseline at 97; the
    // product name starts at 27, clear of the last bar's end at 21.
    cairo_rectangle(cr, kFooterMargin + i * 4, kFooterBaseline - heights[i], 3, heights[i]);
    cairo_fill(cr);
  }
  text.Draw(cr, kProductName, kProductStyle, kFooterMargin + 17, kFooterBaseline, TextAlign::kLeft);
  text.Draw(cr, kMakerLine, kFooterStyle, kEditorWidth / 2.0, kFooterBaseline, TextAlign::kCentre);
  text.Draw(cr, versionText.c_str(), kFooterStyle, kEditorWidth - kFooterMargin, kFooterBaseline,
            TextAlign::kRight);
}

RasterImage ToRaster(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  RasterImage image = MakeRasterImage(kEditorWidth, kEditorHeight, false);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kEditorHeight; ++y) {
    // Rows are stride bytes apart; each RGB24 pixel is a native-endian word whose top byte is
    // unused, so only its three lower bytes are copied.
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < kEditorWidth; ++x) {
      uint8_t* out = image.Pixel(x, y);
      out[0] = static_cast<uint8_t>(row[x] >> 16);
      out[1] = static_cast<uint8_t>(row[x] >> 8);
      out[2] = static_cast<uint8_t>(row[x]);
    }
  }
  return image;
}
}  // namespace

RasterImage DrawBackground(PanelText& text, const std::string& versionText) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kEditorWidth, kEditorHeight);
  cairo_t* cr = cairo_create(surface);

  FillPanel(cr);
  // Grooves fall only between columns, at 72, 144, 216 and 288.
  for (int column = 1; column < kColumnCount; ++column) DrawGroove(cr, column * kColumnWidth);
  for (int column = 0; column < kColumnCount; ++column) {
    // Column 0's knob centre is at x 36, y 36: KnobLeft gives 8 and kKnobCentre adds 28.
    const double centreX = KnobLeft(column) + kKnobCentre;
    DrawCapShadow(cr, centreX, kKnobTop + kKnobCentre);
    text.Draw(cr, kCaptions[column], kCaptionStyle, centreX, kCaptionBaseline, TextAlign::kCentre);
  }
  DrawFooter(cr, text, versionText);

  // Drawing is finished before the pixels are read; the surface stays alive until copied.
  cairo_destroy(cr);
  RasterImage image = ToRaster(surface);
  cairo_surface_destroy(surface);
  return image;
}
