// How the X11 window host translates: canvas pixels into the server's image
// layouts, keys into editor codes, button state into pointer keys, and two
// presses into a double click. No display needed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "x11/x11_input.h"
#include "x11/x11_pixel_format.h"

namespace {
// Canvas words 0xAARRGGBB: a row of distinct colours, full and zero channels included.
const uint32_t kCanvasRow[] = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFF123456u, 0xFFFFFFFFu};
constexpr int kRowWidth = 5;

struct LayoutCase {
  const char* name;
  X11PixelFormat format;
  std::vector<uint8_t> firstRow;  // the converted first row, padding included
};

X11PixelFormat Format(int bpp, int pad, bool msb, uint32_t r, uint32_t g, uint32_t b) {
  X11PixelFormat format;
  format.bitsPerPixel = bpp;
  format.scanlinePad = pad;
  format.msbFirst = msb;
  format.redMask = r;
  format.greenMask = g;
  format.blueMask = b;
  return format;
}

class CanvasToServer : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CanvasToServer, ConvertsEveryRowAtItsStride) {
  const LayoutCase& c = GetParam();
  ASSERT_TRUE(IsServablePixelFormat(c.format));
  const int rowBytes = X11RowBytes(c.format, kRowWidth);
  ASSERT_EQ(rowBytes, int(c.firstRow.size()));
  // Two canvas rows 8 pixels apart; the second is the first reversed.
  constexpr int kRowPixels = 8;
  uint32_t canvas[2 * kRowPixels] = {};
  for (int x = 0; x < kRowWidth; ++x) {
    canvas[x] = kCanvasRow[x];
    canvas[kRowPixels + x] = kCanvasRow[kRowWidth - 1 - x];
  }
  std::vector<uint8_t> out(2 * rowBytes, 0xEE);
  ConvertCanvasRows(c.format, canvas, kRowPixels, kRowWidth, 2, out.data());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + rowBytes), c.firstRow);
  // Row two holds the same pixels in reverse order.
  const int pixelBytes = c.format.bitsPerPixel / 8;
  for (int x = 0; x < kRowWidth; ++x) {
    EXPECT_EQ(0, std::memcmp(&out[rowBytes + x * pixelBytes],
                             &c.firstRow[(kRowWidth - 1 - x) * pixelBytes], pixelBytes))
        << "pixel " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CanvasToServer,
    ::testing::Values(
        // The common desktop: the canvas words as they are, alpha byte included.
        LayoutCase{"Rgb32Lsb",
                   Format(32, 32, false, 0xFF0000, 0xFF00, 0xFF),
                   {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0xFF, 0x00,
                    0x00, 0x00, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // A big-endian server: the pixel value's bytes reversed, no alpha.
        LayoutCase{"Rgb32Msb",
                   Format(32, 32, true, 0xFF0000, 0xFF00, 0xFF),
                   {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
                    0x00, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x00, 0xFF, 0xFF, 0xFF}},
        // Red and blue swapped in the visual.
        LayoutCase{"Bgr32Lsb",
                   Format(32, 32, false, 0xFF, 0xFF00, 0xFF0000),
                   {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                    0xFF, 0x00, 0x12, 0x34, 0x56, 0x00, 0xFF, 0xFF, 0xFF, 0x00}},
        // Packed 24-bit pixels, rows padded to 32 bits: 15 bytes become 16.
        LayoutCase{"Rgb24Lsb",
                   Format(24, 32, false, 0xFF0000, 0xFF00, 0xFF),
                   {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x56, 0x34, 0x12, 0xFF,
                    0xFF, 0xFF, 0x00}},
        // 5-6-5: the top bits of each channel; 10 bytes padded to 12.
        LayoutCase{"Rgb565Lsb",
                   Format(16, 32, false, 0xF800, 0x07E0, 0x001F),
                   {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xAA, 0x11, 0xFF, 0xFF, 0x00, 0x00}},
        LayoutCase{"Rgb565Msb",
                   Format(16, 16, true, 0xF800, 0x07E0, 0x001F),
                   {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0x11, 0xAA, 0xFF, 0xFF}},
        // 10 bits per channel: full intensity stays full.
        LayoutCase{"Rgb30Lsb",
                   Format(32, 32, false, 0x3FF00000, 0x000FFC00, 0x000003FF),
                   {0x00, 0x00, 0xF0, 0x3F, 0x00, 0xFC, 0x0F, 0x00, 0xFF, 0x03,
                    0x00, 0x00, 0x59, 0x41, 0x83, 0x04, 0xFF, 0xFF, 0xFF, 0x3F}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(CanvasToServer, RefusesLayoutsItCannotFill) {
  EXPECT_FALSE(IsServablePixelFormat(Format(8, 32, false, 0xE0, 0x1C, 0x03)));         // 8 bits
  EXPECT_FALSE(IsServablePixelFormat(Format(32, 32, false, 0, 0xFF00, 0xFF)));         // no red
  EXPECT_FALSE(IsServablePixelFormat(Format(32, 32, false, 0xF0F000, 0xFF, 0x0F)));    // split mask
  EXPECT_FALSE(IsServablePixelFormat(Format(32, 12, false, 0xFF0000, 0xFF00, 0xFF)));  // pad
}

struct KeysymCase {
  uint32_t keysym;
  bool mapped;
  int code;
};

TEST(X11Keys, KeysymsMapOntoEditorKeys) {
  const KeysymCase cases[] = {
      {0x0020, true, 0},   // space
      {0xFF52, true, 1},   // Up
      {0xFF54, true, 2},   // Down
      {0xFF51, true, 3},   // Left
      {0xFF53, true, 4},   // Right
      {0x0030, true, 5},   // 0
      {0x0039, true, 14},  // 9
      {0x0041, true, 15},  // A
      {0x0061, true, 15},  // a
      {0x007A, true, 40},  // z
      {0x005A, true, 40},  // Z
      {0xFFBE, false, 0},  // F1 is no letter here
      {0xFFB7, false, 0},  // keypad 7
      {0xFF0D, false, 0},  // Return
      {0x0040, false, 0},  // @, just below A
      {0x005B, false, 0},  // [, just above Z
      {0x002F, false, 0},  // /, just below 0
      {0x003A, false, 0},  // :, just above 9
  };
  for (const KeysymCase& c : cases) {
    IEditorKey key = kKeyLetterZ;
    EXPECT_EQ(EditorKeyForKeysym(c.keysym, key), c.mapped) << std::hex << c.keysym;
    if (c.mapped) EXPECT_EQ(int(key), c.code) << std::hex << c.keysym;
  }
}

TEST(X11Keys, KeycodesUseTheUnshiftedKeysymThenTheShiftedOne) {
  X11KeyMap map;
  map.minKeycode = 8;
  map.keycodeCount = 3;
  map.perKeycode = 2;
  const uint32_t keysyms[] = {
      0x0061, 0x0041,  // keycode 8: a, A
      0x0026, 0x0031,  // keycode 9: & and, shifted, 1 (a French top row)
      0x002C, 0x003F,  // keycode 10: comma, question mark
  };
  map.keysyms.Resize(sizeof keysyms);
  std::memcpy(map.keysyms.Data(), keysyms, sizeof keysyms);
  IEditorKey key = kKeySpace;
  ASSERT_TRUE(EditorKeyForKeycode(map, 8, key));
  EXPECT_EQ(key, kKeyLetterA);
  ASSERT_TRUE(EditorKeyForKeycode(map, 9, key));
  EXPECT_EQ(int(key), 6);
  EXPECT_FALSE(EditorKeyForKeycode(map, 10, key));
  EXPECT_FALSE(EditorKeyForKeycode(map, 7, key));   // below the mapping
  EXPECT_FALSE(EditorKeyForKeycode(map, 11, key));  // above it
  EXPECT_FALSE(EditorKeyForKeycode(X11KeyMap{}, 8, key));
}

TEST(X11Pointer, StateBecomesMouseKeysWithThisEventsButton) {
  const uint16_t shift = 1, control = 4, alt = 8, left = 256, right = 1024;
  struct Case {
    uint16_t state;
    int button;
    bool pressed;
    IMouseKeys expected;  // left, right, shift, control, alt
  };
  const Case cases[] = {
      {0, 1, true, {true, false, false, false, false}},       // left press
      {left, 1, false, {false, false, false, false, false}},  // its release
      {left, 3, true, {true, true, false, false, false}},     // right joins a held left
      {uint16_t(left | right), 3, false, {true, false, false, false, false}},
      {uint16_t(shift | control | alt), 0, false, {false, false, true, true, true}},
      {uint16_t(left | shift), 0, false, {true, false, true, false, false}},  // a drag
  };
  for (const Case& c : cases) {
    const IMouseKeys keys = MouseKeysFromState(c.state, c.button, c.pressed);
    EXPECT_EQ(keys.left, c.expected.left) << c.state << " " << c.button;
    EXPECT_EQ(keys.right, c.expected.right) << c.state << " " << c.button;
    EXPECT_EQ(keys.shift, c.expected.shift) << c.state;
    EXPECT_EQ(keys.control, c.expected.control) << c.state;
    EXPECT_EQ(keys.alt, c.expected.alt) << c.state;
  }
}

TEST(X11Pointer, DoubleClicksNeedTheLeftButtonTwiceCloseInTimeAndPlace) {
  struct Press {
    int button;
    uint32_t time;
    int x, y;
    bool doubleClick;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
  };
  const uint32_t t = 1000;
  const Case cases[] = {
      {"quick and close", {{1, t, 10, 10, false}, {1, t + 400, 15, 5, true}}},
      {"too slow", {{1, t, 10, 10, false}, {1, t + 401, 10, 10, false}}},
      {"too far", {{1, t, 10, 10, false}, {1, t + 10, 16, 10, false}}},
      {"right button", {{3, t, 10, 10, false}, {3, t + 10, 10, 10, false}}},
      {"right then left", {{3, t, 10, 10, false}, {1, t + 10, 10, 10, false}}},
      {"third press starts afresh",
       {{1, t, 10, 10, false},
        {1, t + 10, 10, 10, true},
        {1, t + 20, 10, 10, false},
        {1, t + 30, 10, 10, true}}},
      {"server time wraps", {{1, 0xFFFFFF00u, 10, 10, false}, {1, 0x20, 10, 10, true}}},
  };
  for (const Case& c : cases) {
    X11ClickHistory history;
    for (size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      EXPECT_EQ(IsDoubleClick(history, p.button, p.time, p.x, p.y), p.doubleClick)
          << c.name << ", press " << i;
    }
  }
}
}  // namespace
