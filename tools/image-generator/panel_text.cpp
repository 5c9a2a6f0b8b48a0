/*
 * Loads only the .otf and .ttf files of one folder into a private fontconfig configuration and
 * hands that configuration to a pango cairo font map. It then checks that the wanted family
 * resolves to itself. Open must succeed before Width or Draw, since both build layouts on the
 * context that Open creates. Each call to Width or Draw makes a fresh layout from the stored
 * family and a TextStyle, so measuring and drawing use identical font settings. The destructor
 * releases the context and the font map.
 */
#include "tools/image-generator/panel_text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
// The font files of a folder, in name order so that every run adds them alike.
std::vector<std::string> FontFiles(const std::string& folder) {
  std::vector<std::string> files;
  // The error_code form turns a missing or unreadable folder into an empty list instead of an
  // exception. With no fonts loaded, Open then fails with the missing-family message.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".otf" || extension == ".ttf") files.push_back(entry.path().string());
  }
  // Directory order differs between file systems and runs, so the names are sorted before the
  // fonts are added.
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

PanelText::~PanelText() {
  if (context_ != nullptr) g_object_unref(context_);
  if (fontMap_ != nullptr) g_object_unref(fontMap_);
}

std::string PanelText::Open(const std::string& fontFolder, const std::string& family) {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return "cannot create a font configuration";
  // File by file: a whole folder would make fontconfig look for a cache folder
  // to write, and this configuration has none.
  for (const std::string& file : FontFiles(fontFolder)) {
    // The first unreadable file ends Open, and the configuration is destroyed because no font map
    // has taken it yet.
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
      FcConfigDestroy(config);
      return "cannot read the font " + file;
    }
  }
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (fontMap_ == nullptr) {
    FcConfigDestroy(config);
    return "pango has no FreeType font map";
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
  FcConfigDestroy(config);  // the font map holds its own reference
  context_ = pango_font_map_create_context(fontMap_);

  cairo_font_options_t* options = cairo_font_options_create();
  // These options are set on the context, so every layout made from it later renders with the same
  // antialiasing and hinting.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);

  family_ = family;
  // Pango falls back to any font it has rather than fail; make sure it has ours.
  PangoFontDescription* wanted = pango_font_description_new();
  pango_font_description_set_family(wanted, family.c_str());
  // Any size would do for this check, because only the family of the resolved font is compared.
  pango_font_description_set_absolute_size(wanted, 12 * PANGO_SCALE);
  PangoFont* font = pango_context_load_font(context_, wanted);
  pango_font_description_free(wanted);
  if (font == nullptr) return "no font of the family " + family + " in " + fontFolder;
  PangoFontDescription* found = pango_font_describe(font);
  const std::string foundFamily = pango_font_description_get_family(found);
  pango_font_description_free(found);
  g_object_unref(font);
  if (foundFamily != family) return "no font of the family " + family + " in " + fontFolder;
  return std::string();
}

PangoLayout* PanelText::Layout(const char* text, const TextStyle& style) {
  // The caller owns the returned layout and must unref it, as Width and Draw both do.
  PangoLayout* layout = pango_layout_new(context_);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, family_.c_str());
  pango_font_description_set_weight(font, style.weight);
  // The pixel size becomes pango units through PANGO_SCALE, and the absolute setting avoids any
  // scaling by screen resolution.
  pango_font_description_set_absolute_size(font, style.pixelSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text, -1);
  return layout;
}

int PanelText::Width(const char* text, const TextStyle& style) {
  PangoLayout* layout = Layout(text, style);
  PangoRectangle logical;
  // Logical extents cover the advance and line box rather than just the inked pixels, and Draw
  // aligns on the same width, so the two agree.
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

void PanelText::Draw(cairo_t* cr, const char* text, const TextStyle& style, double x, int baseline,
                     TextAlign align) {
  // The context is updated to cr's transform and font options before the layout is built, so the
  // layout's metrics match the target surface.
  pango_cairo_update_context(cr, context_);
  PangoLayout* layout = Layout(text, style);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  double left = x;
  // Example: centred text 41 pixels wide at x 100 gives left 79.5, which move_to rounds to 80.
  if (align == TextAlign::kCentre) left = x - logical.width / 2.0;
  if (align == TextAlign::kRight) left = x - logical.width;
  // The layout's baseline is given in pango units from its top, and integer division takes it to
  // whole pixels. Example: a baseline row of 30 and a layout baseline of 11776 units (11.5 pixels)
  // give 11, so the top is at row 19.
  const int top = baseline - pango_layout_get_baseline(layout) / PANGO_SCALE;
  SetSource(cr, style.colour);
  cairo_move_to(cr, std::round(left), top);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}
