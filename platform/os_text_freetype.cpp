// Fonts off Windows: fontconfig picks the font file from the face name,
// weight and slant, FreeType draws its characters one at a time into the
// glyph cache's render bitmap. There is no whole-string routine.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/os_text.h"

namespace {
// The FreeType library and our own fontconfig set (never the process's
// current one, which a host may be using), shared by every live font: made
// with the first font and released with the last.
struct FontLibrary {
  std::mutex lock;
  FT_Library freeType = nullptr;
  FcConfig* config = nullptr;
  int fonts = 0;
};

FontLibrary& Library() {
  static FontLibrary library;
  return library;
}

// GDI's quality numbers that ask for plain, unsmoothed pixels.
constexpr int kNonAntialiasedQuality = 3;
// A height of 0 asks for the system's default size.
constexpr int kDefaultCellHeight = 12;
// Beyond this FreeType refuses the size, as a font this large is of no use.
constexpr int kLargestHeight = 16384;

struct FreeTypeFont {
  FT_Face face = nullptr;
  int lineHeight = 0;  // the character cell, ascent plus descent
  int ascent = 0;      // baseline below the cell's top
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;
  FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
};

bool LibraryReady(FontLibrary& library) {
  if (library.freeType == nullptr && FT_Init_FreeType(&library.freeType) != 0) {
    library.freeType = nullptr;
    return false;
  }
  if (library.config == nullptr) library.config = FcInitLoadConfigAndFonts();
  return library.config != nullptr;
}

void ReleaseLibraryIfUnused(FontLibrary& library) {
  if (library.fonts > 0) return;
  if (library.config != nullptr) FcConfigDestroy(library.config);
  library.config = nullptr;
  if (library.freeType != nullptr) FT_Done_FreeType(library.freeType);
  library.freeType = nullptr;
}

// The font file and face index fontconfig finds closest to the request.
bool MatchFontFile(FcConfig* config, const OsFontRequest& request, FcChar8*& file, int& index,
                   FcPattern*& match) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  if (request.face != nullptr && request.face[0] != '\0') {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face));
  }
  const int weight = request.weight > 0 ? FcWeightFromOpenType(request.weight) : FC_WEIGHT_REGULAR;
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    FcPatternDestroy(match);
    match = nullptr;
    return false;
  }
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return true;
}

// Sizes the face as GDI does: a positive height is the character cell (the
// Windows ascent plus descent), a negative one the em.
bool SizeFace(FreeTypeFont& font, int height) {
  FT_Face face = font.face;
  if (height == 0) height = kDefaultCellHeight;
  if (height > kLargestHeight || height < -kLargestHeight) return false;
  if (!FT_IS_SCALABLE(face)) {
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return false;
    font.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    font.lineHeight = font.ascent - static_cast<int>(face->size->metrics.descender >> 6);
    return font.lineHeight > 0;
  }
  double ascentUnits = face->ascender;
  double descentUnits = -face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  const double cellUnits = ascentUnits + descentUnits;
  if (cellUnits <= 0 || face->units_per_EM == 0) return false;
  double emPixels;
  if (height > 0) {
    font.lineHeight = height;
    emPixels = height * face->units_per_EM / cellUnits;
  } else {
    emPixels = -height;
    font.lineHeight = static_cast<int>(std::lround(emPixels * cellUnits / face->units_per_EM));
  }
  font.ascent = static_cast<int>(std::lround(font.lineHeight * ascentUnits / cellUnits));
  const auto size = static_cast<FT_F26Dot6>(std::lround(emPixels * 64));
  return size > 0 && FT_Set_Char_Size(face, 0, size, 72, 72) == 0;
}

FreeTypeFont* AsFont(OsFontHandle font) {
  return static_cast<FreeTypeFont*>(font);
}

uint32_t* PixelAt(const OsGlyphCanvas& canvas, int x, int y) {
  const int row = canvas.bottomUp ? canvas.height - 1 - y : y;
  return canvas.pixels + static_cast<ptrdiff_t>(row) * canvas.rowPixels + x;
}

// Control characters have no picture of their own.
constexpr uint16_t kFirstPrintable = 32;
}  // namespace

OsFontHandle OsCreateFont(const OsFontRequest& request) {
  FontLibrary& library = Library();
  std::lock_guard<std::mutex> hold(library.lock);
  if (!LibraryReady(library)) {
    ReleaseLibraryIfUnused(library);
    return nullptr;
  }
  auto* font = new (std::nothrow) FreeTypeFont;
  FcChar8* file = nullptr;
  int index = 0;
  FcPattern* match = nullptr;
  bool ok = font != nullptr && MatchFontFile(library.config, request, file, index, match);
  if (ok) {
    ok =
        FT_New_Face(library.freeType, reinterpret_cast<const char*>(file), index, &font->face) == 0;
    FcPatternDestroy(match);
  }
  if (ok) ok = SizeFace(*font, request.height);
  if (!ok) {
    if (font != nullptr && font->face != nullptr) FT_Done_Face(font->face);
    delete font;
    ReleaseLibraryIfUnused(library);
    return nullptr;
  }
  if (request.quality == kNonAntialiasedQuality) {
    font->loadFlags = FT_LOAD_TARGET_MONO;
    font->renderMode = FT_RENDER_MODE_MONO;
  }
  ++library.fonts;
  return font;
}

void OsDeleteFont(OsFontHandle handle) {
  FreeTypeFont* font = AsFont(handle);
  if (font == nullptr) return;
  FontLibrary& library = Library();
  std::lock_guard<std::mutex> hold(library.lock);
  FT_Done_Face(font->face);
  delete font;
  --library.fonts;
  ReleaseLibraryIfUnused(library);
}

void OsPrepareGlyphContext(OsDrawingContext /*context*/) {
  // Characters are always drawn white on black here.
}

int OsFontLineHeight(OsDrawingContext /*context*/, OsFontHandle font) {
  return font != nullptr ? AsFont(font)->lineHeight : 0;
}

void OsMeasureChar(const OsGlyphCanvas& /*canvas*/, OsFontHandle handle, uint16_t code, int& width,
                   int& height) {
  width = height = 0;
  FreeTypeFont* font = AsFont(handle);
  if (font == nullptr || code < kFirstPrintable) return;
  if (FT_Load_Char(font->face, code, font->loadFlags) != 0) return;
  width = static_cast<int>((font->face->glyph->advance.x + 32) >> 6);
  height = font->lineHeight;
}

void OsDrawChar(const OsGlyphCanvas& canvas, OsFontHandle handle, uint16_t code) {
  FreeTypeFont* font = AsFont(handle);
  if (font == nullptr || canvas.pixels == nullptr || canvas.rowPixels < canvas.width) return;
  int width = 0, height = 0;
  OsMeasureChar(canvas, handle, code, width, height);
  // The opaque black background of the character's cell.
  for (int y = 0; y < height && y < canvas.height; ++y) {
    uint32_t* row = PixelAt(canvas, 0, y);
    for (int x = 0; x < width && x < canvas.width; ++x) row[x] = 0;
  }
  if (code < kFirstPrintable) return;
  if (FT_Load_Char(font->face, code, font->loadFlags | FT_LOAD_RENDER) != 0) return;
  FT_GlyphSlot slot = font->face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, font->renderMode) != 0)
    return;
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const int left = slot->bitmap_left;
  const int top = font->ascent - slot->bitmap_top;
  const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (int i = 0; i < static_cast<int>(bitmap.rows); ++i) {
    const int y = top + i;
    if (y < 0 || y >= canvas.height) continue;
    const int storedRow = bitmap.pitch < 0 ? static_cast<int>(bitmap.rows) - 1 - i : i;
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(storedRow) * pitch;
    uint32_t* row = PixelAt(canvas, 0, y);
    for (int j = 0; j < static_cast<int>(bitmap.width); ++j) {
      const int x = left + j;
      if (x < 0 || x >= canvas.width) continue;
      const uint32_t value = mono ? (source[j >> 3] >> (7 - (j & 7)) & 1) * 255u : source[j];
      if (value != 0) row[x] = value | value << 8 | value << 16;
    }
  }
}

bool OsHasTextRoutine() {
  return false;
}

int OsUtf8ToWide(const char* /*text*/, int /*count*/, uint16_t* /*wide*/, int /*capacity*/) {
  return 0;
}

void OsSetTextColours(OsDrawingContext /*context*/, uint32_t /*textColour*/, int /*backgroundMode*/,
                      bool /*setBackground*/, uint32_t /*backgroundColour*/) {}

int OsDrawTextWide(OsDrawingContext /*context*/, const uint16_t* /*text*/, int /*count*/,
                   OsTextRect& /*rect*/, unsigned /*format*/) {
  return 0;
}

int OsDrawText8(OsDrawingContext /*context*/, const char* /*text*/, int /*count*/,
                OsTextRect& /*rect*/, unsigned /*format*/) {
  return 0;
}

bool OsWineKeyPresent() {
  return false;
}
