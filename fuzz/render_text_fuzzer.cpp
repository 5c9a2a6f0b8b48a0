// Feeds arbitrary text, layout flags, rectangles, colours, blend modes and
// font options to PIX_CachedFont::RenderText on the glyph-cache path, drawing
// into bitmaps of exactly their pixels' size (either row order) so that any
// stray read or write is caught, and checks what callers rely on: measuring
// writes only the right and bottom edges, drawing leaves the rectangle alone,
// and the font's weight is what it was.
//
// With the arguments --seed <dir> it writes a few inputs there, to start a
// corpus from, and exits.
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/seed_file.h"
#include "imaging/blend_mode.h"
#include "imaging/font.h"
#include "platform/os_text.h"

namespace {
using Bytes = std::vector<uint8_t>;

void Require(bool ok, const char* what) {
  if (ok) return;
  const std::string report = std::string("render text fuzzer: broken promise: ") + what;
  __sanitizer_report_error_summary(report.c_str());
  std::abort();
}

// A bitmap with storage of exactly width x height pixels.
class ExactBitmap : public PIX_IBitmap {
 public:
  ExactBitmap(int width, int height, bool bottomUp, bool cachedOnly)
      : pixels_(static_cast<size_t>(width) * height, 0xFF808080u),
        width_(width),
        height_(height),
        bottomUp_(bottomUp),
        cachedOnly_(cachedOnly) {}
  PIX_PixelWord* PixelData() override { return pixels_.empty() ? nullptr : pixels_.data(); }
  int PixelWidth() override { return width_; }
  int PixelHeight() override { return height_; }
  int RowPixels() override { return width_; }
  bool IsBottomUp() override { return bottomUp_; }
  bool Reshape(int, int) override { return false; }
  intptr_t QueryExtension(int id, void*) override {
    return cachedOnly_ && id == 0x59555678 ? 1 : 0;
  }

 private:
  std::vector<PIX_PixelWord> pixels_;
  int width_;
  int height_;
  bool bottomUp_;
  bool cachedOnly_;
};

// Every option that shapes the glyphs, in the eight bits of one input byte.
constexpr int kOptionBits[] = {PIX_FONTOPT_ROTATED,         PIX_FONTOPT_ROTATED_UPWARD,
                               PIX_FONTOPT_PRERENDER_ASCII, PIX_FONTOPT_SOFTEN,
                               PIX_FONTOPT_INVERT,          PIX_FONTOPT_MONO,
                               PIX_FONTOPT_SHADOW,          PIX_FONTOPT_OUTLINE};
constexpr int kHeights[] = {7, 12, 33, 0};
constexpr int kHeightCount = 4;

OsFontHandle osFonts[kHeightCount];
PIX_CachedFont* fonts[kHeightCount][256];

// One font per height and option set, made on first use and kept: the glyph
// caches then grow as a long-lived editor's do.
PIX_CachedFont* FontFor(int heightIndex, int optionByte) {
  PIX_CachedFont*& font = fonts[heightIndex][optionByte];
  if (font != nullptr) return font;
  int options = PIX_FONTOPT_PREFER_OS;
  for (int bit = 0; bit < 8; ++bit) {
    if (optionByte >> bit & 1) options |= kOptionBits[bit];
  }
  font = new PIX_CachedFont;
  font->AdoptOsFont(osFonts[heightIndex], options);
  return font;
}

// The OS fonts live for the whole run: made before the first input, so what
// the font system keeps for itself is not taken for a leak of an input, and
// released at exit like the editor's font cache, so nothing is left over.
void MakeOsFonts() {
  for (int i = 0; i < kHeightCount; ++i) {
    OsFontRequest request;
    request.height = kHeights[i];
    request.weight = 400;
    request.face = "Verdana";
    osFonts[i] = OsCreateFont(request);
  }
}

void ReleaseFonts() {
  for (auto& row : fonts) {
    for (PIX_CachedFont*& font : row) {
      delete font;
      font = nullptr;
    }
  }
  for (OsFontHandle& osFont : osFonts) {
    OsDeleteFont(osFont);
    osFont = nullptr;
  }
}

struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{Byte()} << (8 * i);
    return value;
  }
  int Coordinate() { return static_cast<int16_t>(Byte() | Byte() << 8); }
};

// The fixed part of an input, ahead of the text.
constexpr size_t kHeaderBytes = 29;

void RenderOnce(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t optionByte = in.Byte();
  const uint8_t setup = in.Byte();
  PIX_CachedFont* font = FontFor(setup & 3, optionByte);
  const int format = static_cast<int>(in.Word());
  IBounds rect;
  rect.left = in.Coordinate();
  rect.top = in.Coordinate();
  rect.right = in.Coordinate();
  rect.bottom = in.Coordinate();
  font->SetInkColor(in.Word());
  font->SetEdgeColor(in.Word());
  font->SetPaperColor(in.Word());
  font->SetPaperMode(setup & 4 ? PIX_PAPER_OPAQUE : PIX_PAPER_TRANSPARENT);
  const uint8_t mode = in.Byte();
  const float weight = in.Byte() / 128.0f - 0.25f;
  font->SetMixing(mode | (setup & 8 ? PIX_MIX_SOURCE_ALPHA : 0), weight);
  const int width = in.Byte() & 63;
  const int height = (setup >> 4 & 3) * 16;  // 0, 16, 32 or 48 rows

  // The text in a block of exactly its bytes: with a count it is not
  // terminated, so a read past the count is caught.
  const bool counted = (setup & 0x40) != 0;
  Bytes text(in.data, in.data + in.size);
  if (!counted) text.push_back(0);
  const int count = counted ? static_cast<int>(in.size) : -1;
  const char* chars = text.empty() ? "" : reinterpret_cast<const char*>(text.data());
  if (counted && text.empty()) return;

  ExactBitmap bitmap(width, height, setup & 0x80, optionByte & 1);
  PIX_IBitmap* dest = width > 0 || (setup & 0x20) ? &bitmap : nullptr;
  const IBounds given = rect;
  font->RenderText(dest, chars, count, &rect, format | PIX_TEXT_CACHED_ONLY);
  if (format & PIX_DT_CALCRECT) {
    Require(rect.left == given.left && rect.top == given.top, "measuring keeps left and top");
    Require(rect.right >= rect.left && rect.bottom >= rect.top, "a measure is not negative");
  } else {
    Require(rect == given, "drawing leaves the rectangle");
  }
  Require(font->MixWeight() == weight, "the weight is restored");
}

struct Seed {
  const char* name;
  std::string bytes;
};

// Options, set-up bits, format, rectangle (2, 3, 60, 40), ink, edge and
// paper colours, copy mode at weight 1.0, a destination 48 wide.
std::string Header(uint8_t options, uint8_t setup, uint32_t format) {
  std::string header(kHeaderBytes, '\0');
  header[0] = static_cast<char>(options);
  header[1] = static_cast<char>(setup);
  std::memcpy(&header[2], &format, 4);
  const int16_t rect[4] = {2, 3, 60, 40};
  std::memcpy(&header[6], rect, sizeof rect);
  const uint32_t colours[3] = {0xFF102030, 0xFFFFFFFF, 0xFFC0C0C0};
  std::memcpy(&header[14], colours, sizeof colours);
  header[26] = 0;                       // copy
  header[27] = static_cast<char>(160);  // 160 / 128 - 0.25 = 1.0
  header[28] = 48;
  return header;
}

int WriteSeeds(const std::string& dir) {
  const Seed seeds[] = {
      {"plain", Header(0, 0x11, 0) + "Grittbox 1.0"},
      {"centred-lines", Header(0, 0x21, PIX_DT_CENTER | PIX_DT_VCENTER) + "Clip\r\nRate\nFuzz"},
      {"measure-utf8",
       Header(0, 0x01, PIX_DT_CALCRECT) + "caf\xC3\xA9 \xE2\x98\xBA \xF0\x9F\x98\x80"},
      {"rotated-upward", Header(3, 0x31, PIX_DT_BOTTOM) + "Mix 50%"},
      {"mono-shadow-counted", Header(0xC4, 0x55, PIX_DT_RIGHT | PIX_DT_NOCLIP) + "Static\xC3"},
      {"colour-alpha", Header(0x38, 0x9A, PIX_TEXT_COLOR_ALPHA | PIX_DT_SINGLELINE) + "A\nB"},
  };
  for (const Seed& seed : seeds) {
    if (!WriteSeedFile("render text fuzzer", dir, seed.name, seed.bytes.data(),
                       seed.bytes.size())) {
      return 1;
    }
  }
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (*argc == 3 && std::strcmp((*argv)[1], "--seed") == 0) std::exit(WriteSeeds((*argv)[2]));
  MakeOsFonts();
  std::atexit(ReleaseFonts);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;  // longer than any editor text
  RenderOnce(data, size);
  return 0;
}
