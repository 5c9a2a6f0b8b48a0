// Measuring and drawing strings from the glyph cache: UTF-8, layout, new
// lines, alignment, clipping, rotation and the colour-alpha weight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glyph_tables.h"
#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/mem_bitmap.h"
#include "imaging/sys_bitmap.h"
#include "imaging/utf8.h"
#include "imaging/wine_probe.h"

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#endif

namespace {
struct Utf8Case {
  std::vector<unsigned char> bytes;
  int used;
  int code;
};

TEST(Utf8, DecodesOneCharacterAtATime) {
  const Utf8Case cases[] = {
      {{'A'}, 1, 'A'},
      {{0xC3, 0xA9}, 2, 0xE9},
      {{0xC3, 0x41}, 1, 0xC3},  // no continuation byte
      {{0xC1, 0x81}, 1, 0xC1},  // overlong lead byte
      {{0xE2, 0x98, 0xBA}, 3, 0x263A},
      {{0xE2, 0x98}, 1, 0xE2},  // cut short by the terminating zero
      {{0xF0, 0x9F, 0x98, 0x80}, 4, 32},
      {{0xC3, 0xC0}, 1, 0xC3},
      {{0xF8, 0x80, 0x80, 0x80}, 1, 0xF8},
  };
  for (const Utf8Case& c : cases) {
    std::string text(c.bytes.begin(), c.bytes.end());
    uint16_t code = 0;
    EXPECT_EQ(PIX_DecodeUtf8Char(text.c_str(), &code), c.used) << std::hex << int(c.bytes[0]);
    EXPECT_EQ(code, c.code) << std::hex << int(c.bytes[0]);
    EXPECT_EQ(PIX_DecodeUtf8Char(text.c_str(), nullptr), c.used);
  }
}

TEST(Utf8, AByteCountCutsSequencesShort) {
  const char text[] = "\xC3\xA9";
  uint16_t code = 0;
  EXPECT_EQ(PIX_DecodeUtf8Char(text, &code, 1), 1);
  EXPECT_EQ(code, 0xC3);
  EXPECT_EQ(PIX_DecodeUtf8Char(text, &code, 2), 2);
  EXPECT_EQ(code, 0xE9);
}

TEST(Utf8, FindsMultiByteSequences) {
  EXPECT_FALSE(PIX_HasUtf8Sequence("plain ASCII"));
  EXPECT_TRUE(PIX_HasUtf8Sequence("caf\xC3\xA9"));
  EXPECT_FALSE(PIX_HasUtf8Sequence("end \xC3"));
  EXPECT_TRUE(PIX_HasUtf8Sequence("\xE2\x98\xBA"));
  EXPECT_TRUE(PIX_HasUtf8Sequence("\xF0\x9F\x98"));  // the fourth byte is not looked at
  EXPECT_FALSE(PIX_HasUtf8Sequence("\xC1\x81 \xF5\x80\x80"));
  EXPECT_FALSE(PIX_HasUtf8Sequence(nullptr));
  EXPECT_FALSE(PIX_HasUtf8Sequence("ab\xC3\xA9", 3));
}

// A font whose glyphs the tests draw: A and B have advance 7 and ink 8 wide
// and 10 high; the space is blank. The OS font behind it gives the line
// height and renders any other character.
class CachedTextTest : public ::testing::Test {
 protected:
  static constexpr PIX_PixelWord kPaper = 0xFFFFFFFF;
  static constexpr PIX_PixelWord kInk = 0xFF000000;

  void SetUp() override {
    OsFontHandle osFont = MakeOsFont(14);
    ASSERT_NE(osFont, nullptr);
    font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT | options);
    StoreBlock(font, 'A', 7, 8, 10);
    StoreBlock(font, 'B', 7, 8, 10);
    auto blank = SolidPicture(4, 10, 0);
    ASSERT_TRUE(font.StoreGlyph(' ', blank.get(), 4, 10, 4));
    font.SetInkColor(kInk);
    PIX_PaintRect(&dest, 0, 0, 100, 60, kPaper, 1.0f, PIX_MIX_COPY);
  }
  static void StoreBlock(PIX_CachedFont& font, int code, int advance, int width, int height) {
    auto picture = SolidPicture(width, height, 255);
    ASSERT_TRUE(font.StoreGlyph(code, picture.get(), advance, height, width));
  }
  IBounds Measure(const char* text, int format = 0, IBounds rect = {3, 4, 3, 4}) {
    font.RenderText(nullptr, text, -1, &rect, format | PIX_DT_CALCRECT);
    return rect;
  }
  // The smallest rectangle around the pixels that are not paper.
  IBounds InkBox() {
    IBounds box{100, 60, -1, -1};
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (dest.PixelData()[y * dest.RowPixels() + x] == kPaper) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    return box;
  }

  int options = 0;
  PIX_CachedFont font;
  PIX_MemBitmap dest{100, 60};
};

TEST_F(CachedTextTest, MeasuresThePenAndTheInkThatReachesPastIt) {
  IBounds rect{3, 4, 3, 4};
  EXPECT_EQ(font.RenderText(nullptr, "AB", -1, &rect, PIX_DT_CALCRECT), 10);
  EXPECT_EQ(rect, (IBounds{3, 4, 3 + 15, 4 + 10}));
  EXPECT_EQ(Measure("A B").right, 3 + 7 + 4 + 8);
  EXPECT_EQ(Measure("ABAB", 0, {0, 0, 0, 0}).right, 29) << "left and top stay";
  EXPECT_EQ(Measure("").right, 3);
  // A byte count stops early.
  rect = {0, 0, 0, 0};
  font.RenderText(nullptr, "ABAB", 2, &rect, PIX_DT_CALCRECT);
  EXPECT_EQ(rect.right, 15);
}

TEST_F(CachedTextTest, NewLinesStepDownOneLineUnlessSingleLine) {
  const int line = font.RowHeight();
  ASSERT_GT(line, 0);
  EXPECT_EQ(Measure("A\nB"), (IBounds{3, 4, 3 + 8, 4 + line + 10}));
  EXPECT_EQ(Measure("A\nB", PIX_DT_SINGLELINE), Measure("A B"));
  EXPECT_EQ(Measure("A\rB"), Measure("AB")) << "code 13 is ignored";
}

TEST_F(CachedTextTest, CarriageReturnsAndNewLinesDrawAsTheyMeasure) {
  const int line = font.RowHeight();
  IBounds rect{10, 5, 90, 55};
  EXPECT_EQ(font.RenderText(&dest, "A\r\nB", -1, &rect, 0), line + 10);
  EXPECT_EQ(InkBox(), (IBounds{10, 5, 18, 5 + line + 10}));
  EXPECT_EQ(dest.PixelData()[5 * 100 + 10], kInk);
  EXPECT_EQ(dest.PixelData()[(5 + line) * 100 + 10], kInk) << "B starts the next line";
}

TEST_F(CachedTextTest, AlignsInTheRectangle) {
  // One glyph 21 wide: centred in 10..50 it starts at 10 + (50 - 21 - 10) / 2.
  StoreBlock(font, 'W', 21, 21, 10);
  struct Case {
    int format;
    IBounds ink;
  } cases[] = {
      {0, {10, 0, 31, 10}},
      {PIX_DT_CENTER, {19, 0, 40, 10}},
      {PIX_DT_RIGHT, {29, 0, 50, 10}},
      {PIX_DT_CENTER | PIX_DT_VCENTER, {19, 15, 40, 25}},
      {PIX_DT_BOTTOM, {10, 30, 31, 40}},
  };
  for (const Case& c : cases) {
    PIX_PaintRect(&dest, 0, 0, 100, 60, kPaper, 1.0f, PIX_MIX_COPY);
    IBounds rect{10, 0, 50, 40};
    font.RenderText(&dest, "W", -1, &rect, c.format);
    EXPECT_EQ(InkBox(), c.ink) << "format " << c.format;
    EXPECT_EQ(rect, (IBounds{10, 0, 50, 40})) << "drawing leaves the rectangle";
  }
}

TEST_F(CachedTextTest, ClipsToTheRectangleUnlessNoClip) {
  IBounds rect{10, 10, 20, 15};
  EXPECT_EQ(font.RenderText(&dest, "AB", -1, &rect, 0), 10);
  EXPECT_EQ(InkBox(), (IBounds{10, 10, 20, 15}));
  PIX_PaintRect(&dest, 0, 0, 100, 60, kPaper, 1.0f, PIX_MIX_COPY);
  font.RenderText(&dest, "AB", -1, &rect, PIX_DT_NOCLIP);
  EXPECT_EQ(InkBox(), (IBounds{10, 10, 25, 20}));
  // Past the destination's edges nothing is drawn and nothing breaks.
  rect = {95, 55, 200, 200};
  EXPECT_EQ(font.RenderText(&dest, "AB", -1, &rect, 0), 10);
  EXPECT_EQ(dest.PixelData()[59 * 100 + 99], kInk);
  rect = {-30, -30, -5, -5};
  EXPECT_EQ(font.RenderText(&dest, "AB", -1, &rect, 0), 0) << "empty clip";
}

TEST_F(CachedTextTest, NothingIsDrawnWithoutADestination) {
  IBounds rect{0, 0, 50, 50};
  EXPECT_EQ(font.RenderText(nullptr, "AB", -1, &rect, 0), 0);
  EXPECT_EQ(font.RenderText(&dest, nullptr, -1, &rect, 0), 0);
}

TEST_F(CachedTextTest, ColourAlphaWeightsThisCallOnly) {
  font.SetInkColor(0x00000000);
  IBounds rect{0, 0, 50, 50};
  EXPECT_EQ(font.RenderText(&dest, "A", -1, &rect, PIX_TEXT_COLOR_ALPHA), 0);
  EXPECT_EQ(font.MixWeight(), 1.0f);
  EXPECT_EQ(InkBox().right, -1) << "nothing drawn";

  // Alpha 0x80: weight 128 / 255 of full, so the copy moves about half way.
  font.SetInkColor(0x80000000);
  EXPECT_EQ(font.RenderText(&dest, "A", -1, &rect, PIX_TEXT_COLOR_ALPHA), 10);
  EXPECT_EQ(font.MixWeight(), 1.0f);
  const PIX_PixelWord half = dest.PixelData()[0];
  EXPECT_EQ(half, 0xFF808080u);  // a = 128 * 255 / 256 = 127 of 256 toward black
}

TEST_F(CachedTextTest, RotatedTextRunsDownAndUpwardTextUp) {
  // 3 wide, 5 high, ink at the top-left: stored 5 wide and 3 high, advance 3.
  const std::vector<std::string> picture = {"#..", "...", "...", "...", "..."};
  PIX_CachedFont down;
  down.AdoptOsFont(nullptr, PIX_FONTOPT_ROTATED);
  StorePicture(down, 'R', 3, picture);
  IBounds rect{0, 0, 0, 0};
  EXPECT_EQ(down.RenderText(nullptr, "RR", -1, &rect, PIX_DT_CALCRECT), 5) << "the width";
  EXPECT_EQ(rect, (IBounds{0, 0, 5, 6}));
  down.SetInkColor(kInk);
  rect = {10, 10, 60, 60};
  EXPECT_EQ(down.RenderText(&dest, "RR", -1, &rect, 0), 5);
  // Turned clockwise the ink is at the top-right; the second glyph 3 lower.
  EXPECT_EQ(dest.PixelData()[10 * 100 + 14], kInk);
  EXPECT_EQ(dest.PixelData()[13 * 100 + 14], kInk);
  EXPECT_EQ(InkBox(), (IBounds{14, 10, 15, 14}));

  PIX_PaintRect(&dest, 0, 0, 100, 60, kPaper, 1.0f, PIX_MIX_COPY);
  PIX_CachedFont up;
  up.AdoptOsFont(nullptr, PIX_FONTOPT_ROTATED | PIX_FONTOPT_ROTATED_UPWARD);
  StorePicture(up, 'R', 3, picture);
  up.SetInkColor(kInk);
  rect = {10, 10, 60, 60};
  EXPECT_EQ(up.RenderText(&dest, "RR", -1, &rect, 0), 5);
  // Counter-clockwise the ink is at the bottom-left; the text starts at the
  // bottom of its measured height and climbs.
  EXPECT_EQ(dest.PixelData()[15 * 100 + 10], kInk);
  EXPECT_EQ(dest.PixelData()[12 * 100 + 10], kInk);
  EXPECT_EQ(InkBox(), (IBounds{10, 12, 11, 16}));
}

// Fonts of 256 pixels or more go through the OS text routine where there is
// one (Windows, Wine included): into a bitmap's own drawing context, or
// through the scratch bitmap for one without, blended back with the font's
// weight. Elsewhere the glyph cache draws them, to the same effect.
TEST(TallText, DrawsOnBitmapsWithAndWithoutADrawingContext) {
  PIX_CachedFont font;
  OsFontHandle osFont = MakeOsFont(300);
  ASSERT_NE(osFont, nullptr);
  font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT | PIX_FONTOPT_PREFER_OS);
  ASSERT_GE(font.RowHeight(), 256);
  font.SetInkColor(0xFF000000);
  IBounds size{0, 0, 0, 0};
  font.RenderText(nullptr, "I", -1, &size, PIX_DT_CALCRECT | PIX_DT_SINGLELINE);
  EXPECT_NEAR(size.bottom, 300, 1);
  ASSERT_GT(size.right, 10);

  PIX_MemBitmap plain(400, 400);
  PIX_SysBitmap withContext(400, 400);
  for (PIX_IBitmap* dest :
       {static_cast<PIX_IBitmap*>(&plain), static_cast<PIX_IBitmap*>(&withContext)}) {
    const bool blended = dest == &plain;
    font.SetMixing(PIX_MIX_COPY, blended ? 0.5f : 1.0f);
    PIX_PaintRect(dest, 0, 0, 400, 400, 0xFFFFFFFF, 1.0f, PIX_MIX_COPY);
    IBounds rect{50, 40, 400, 400};
    EXPECT_GT(font.RenderText(dest, "I", -1, &rect, PIX_DT_SINGLELINE), 0);
    int darkest = 255;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 400; ++x) {
        const PIX_PixelWord p = dest->PixelData()[y * dest->RowPixels() + x];
        if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
        EXPECT_TRUE(x >= 50 && x < 50 + size.right && y >= 40 && y < 40 + size.bottom)
            << x << ", " << y;
        darkest = std::min(darkest, static_cast<int>(p & 0xFF));
      }
    }
    if (blended) {
      EXPECT_NEAR(darkest, 128, 2) << "black ink at weight 0.5 over white";
    } else {
      EXPECT_EQ(darkest, 0);
    }
  }
}

// The registry probe, checked against Wine's own mark in ntdll.
TEST(WineProbe, AnswersWhetherWineRunsUs) {
#ifdef _WIN32
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  EXPECT_EQ(PIX_IsUnderWine(), wine);
#else
  EXPECT_FALSE(PIX_IsUnderWine());
#endif
  EXPECT_EQ(PIX_IsUnderWine(), PIX_IsUnderWine());
}

TEST(PrerenderedText, CharactersBeyondAsciiDrawNothingAndDoNotMoveThePen) {
  PIX_CachedFont font;
  OsFontHandle osFont = MakeOsFont(12);
  ASSERT_NE(osFont, nullptr);
  font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT | PIX_FONTOPT_PRERENDER_ASCII);
  IBounds plain{0, 0, 0, 0}, smiling{0, 0, 0, 0};
  font.RenderText(nullptr, "AB", -1, &plain, PIX_DT_CALCRECT);
  font.RenderText(nullptr,
                  "A\xE2\x98\xBA"
                  "B",
                  -1, &smiling, PIX_DT_CALCRECT);
  EXPECT_GT(plain.right, 0);
  EXPECT_EQ(smiling, plain);
  EXPECT_EQ(font.FindGlyph(0x263A), nullptr);
}
}  // namespace
