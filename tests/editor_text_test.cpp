// The editor's text: one font per style key for the whole process, the box a
// text measures in each alignment, and the style's colour on the canvas.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "glyph_tables.h"
#include "graphics/font_cache.h"
#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/sys_bitmap.h"
#include "test_window_host.h"

namespace {
constexpr PIX_PixelWord kWhite = 0xFFFFFFFF;

ITextStyle StyleNamed(const char* face) {
  ITextStyle style;
  std::snprintf(style.fontName, sizeof style.fontName, "%s", face);
  return style;
}

TEST(FontCache, StylesDifferingOnlyInQualityShareAFont) {
  ITextStyle plain = StyleNamed("Grittbox Quality Test");
  const int fontsBefore = PIX_FontCount();
  PIX_CachedFont* font = FontForStyle(plain);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(PIX_FontCount(), fontsBefore + 1);
  EXPECT_EQ(plain.cachedFont, font);
  EXPECT_EQ(font->Options(), PIX_FONTOPT_OWNS_OS_FONT | PIX_FONTOPT_PREFER_OS);
  // The OS's cell for the size; Wine's stand-in for a missing face may be a
  // pixel short of it.
  EXPECT_NEAR(font->RowHeight(), plain.size, 1);

  ITextStyle smooth = plain;
  smooth.cachedFont = nullptr;
  smooth.quality = ITextStyle::kClearType;
  smooth.color = {255, 200, 10, 10};
  smooth.align = ITextStyle::kRight;
  EXPECT_EQ(FontForStyle(smooth), font);
  EXPECT_EQ(smooth.cachedFont, font);
  EXPECT_EQ(FindCachedFont(smooth), font);

  ITextStyle bold = plain;
  bold.style = ITextStyle::kBold;
  PIX_CachedFont* boldFont = FontForStyle(bold);
  ASSERT_NE(boldFont, nullptr);
  EXPECT_NE(boldFont, font);
  ITextStyle larger = plain;
  larger.size = 20;
  EXPECT_NE(FontForStyle(larger), font);
  EXPECT_EQ(PIX_FontCount(), fontsBefore + 3);
  EXPECT_EQ(FindCachedFont(StyleNamed("Grittbox Never Asked For")), nullptr);
}

// An editor whose style draws with a font the test has drawn itself: its one
// glyph, M, is a block 41 wide and 14 high.
class EditorTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto picture = SolidPicture(41, 14, 255);
    ASSERT_TRUE(tableFont.StoreGlyph('M', picture.get(), 41, 14, 41));
    style.cachedFont = &tableFont;
    editor.PrepareDrawing();
    PIX_PaintRect(editor.Canvas(), 0, 0, 360, 104, kWhite, 1.0f, PIX_MIX_COPY);
  }
  PIX_PixelWord CanvasAt(int x, int y) {
    PIX_SysBitmap* canvas = editor.Canvas();
    return canvas->PixelData()[y * canvas->RowPixels() + x];
  }

  PIX_CachedFont tableFont;
  ITextStyle style;
  TestWindowHost editor{nullptr};
};

TEST_F(EditorTextTest, MeasuringAlignsTheBoxInTheRectangle) {
  struct Case {
    int align;
    IBounds rect;
    IBounds box;
  } cases[] = {
      {ITextStyle::kCentre, {10, 0, 110, 20}, {40, 0, 81, 14}},
      {ITextStyle::kRight, {10, 0, 110, 20}, {69, 0, 110, 14}},
      {ITextStyle::kLeft, {10, 5, 110, 20}, {10, 5, 51, 19}},
      {ITextStyle::kCentre, {11, 0, 110, 20}, {40, 0, 81, 14}},  // 60.5 truncates
  };
  for (const Case& c : cases) {
    style.align = c.align;
    IBounds box = c.rect;
    EXPECT_TRUE(editor.MeasureTextBox(style, "M", box));
    EXPECT_EQ(box, c.box) << "align " << c.align;
  }
}

TEST_F(EditorTextTest, TheStylesColourAlphaWeightsTheText) {
  style.align = ITextStyle::kLeft;
  style.color = {255, 200, 0, 0};
  IBounds rect{10, 10, 100, 30};
  ASSERT_TRUE(editor.DrawStyledText(style, "M", rect, false));
  EXPECT_EQ(CanvasAt(10, 10), 0xFFC80000u) << "opaque: the colour itself";
  EXPECT_EQ(rect, (IBounds{10, 10, 100, 30}));

  // Alpha 254: the weight 254 / 255 is 254 of 256, and coverage 255 then
  // gives a = 254 x 255 / 256 = 253 of 256 toward the colour.
  style.color = {254, 200, 0, 0};
  rect = {100, 10, 200, 30};
  ASSERT_TRUE(editor.DrawStyledText(style, "M", rect, false));
  EXPECT_EQ(CanvasAt(100, 10), 0xFFC80202u);

  style.color = {0, 200, 0, 0};
  rect = {200, 10, 300, 30};
  ASSERT_TRUE(editor.DrawStyledText(style, "M", rect, false));
  EXPECT_EQ(CanvasAt(200, 10), kWhite) << "alpha 0 draws nothing";
  EXPECT_EQ(tableFont.MixWeight(), 1.0f);
}

TEST_F(EditorTextTest, EmptyTextNeedsNoFont) {
  ITextStyle fresh = StyleNamed("Grittbox Empty Text");
  const int fontsBefore = PIX_FontCount();
  IBounds rect{10, 10, 100, 30};
  EXPECT_TRUE(editor.DrawStyledText(fresh, "", rect, false));
  EXPECT_TRUE(editor.DrawStyledText(fresh, nullptr, rect, true));
  EXPECT_TRUE(editor.MeasureTextBox(fresh, "", rect));
  EXPECT_EQ(rect, (IBounds{10, 10, 100, 30}));
  EXPECT_EQ(fresh.cachedFont, nullptr);
  EXPECT_EQ(PIX_FontCount(), fontsBefore);
}

TEST(EditorText, ASecondEditorReusesTheFirstEditorsFont) {
  const ITextStyle style = StyleNamed("Grittbox Second Editor");
  TestWindowHost first(nullptr), second(nullptr);
  const int fontsBefore = PIX_FontCount();
  IBounds firstBox{0, 0, 200, 20};
  ASSERT_TRUE(first.MeasureTextBox(style, "Clip", firstBox));
  EXPECT_EQ(PIX_FontCount(), fontsBefore + 1);
  EXPECT_EQ(style.cachedFont, nullptr) << "measuring leaves the caller's style alone";
  IBounds secondBox{0, 0, 200, 20};
  ASSERT_TRUE(second.MeasureTextBox(style, "Clip", secondBox));
  EXPECT_EQ(PIX_FontCount(), fontsBefore + 1);
  EXPECT_EQ(secondBox, firstBox);
  EXPECT_GT(firstBox.Width(), 0);
}

// Real text through the machine's fonts: no picture of it is fixed, as fonts
// differ between machines, but its ink must lie in the box it measures.
TEST(EditorText, RealTextInksOnlyItsMeasuredBox) {
  TestWindowHost editor(nullptr);
  editor.PrepareDrawing();
  PIX_SysBitmap* canvas = editor.Canvas();
  PIX_PaintRect(canvas, 0, 0, 360, 104, kWhite, 1.0f, PIX_MIX_COPY);
  ITextStyle style;  // Verdana, 12 pixels, black
  style.align = ITextStyle::kLeft;
  IBounds box{20, 30, 340, 60};
  ASSERT_TRUE(editor.DrawStyledText(style, "Grittbox 1.0", box, true));
  EXPECT_NEAR(box.Height(), 12, 1);
  EXPECT_GT(box.Width(), 12 * 3);
  EXPECT_LT(box.Width(), 12 * 12);
  IBounds area{20, 30, 340, 60};
  ASSERT_TRUE(editor.DrawStyledText(style, "Grittbox 1.0", area, false));
  int inked = 0;
  for (int y = 0; y < 104; ++y) {
    for (int x = 0; x < 360; ++x) {
      if (canvas->PixelData()[y * canvas->RowPixels() + x] == kWhite) continue;
      ++inked;
      EXPECT_TRUE(box.Contains(x, y)) << "ink at " << x << ", " << y;
    }
  }
  EXPECT_GT(inked, 40);

#ifndef _WIN32
  // FreeType's A at 12 pixels: a cell of 12 rows, about as wide as it is
  // half high, with the pen moving on by about its width.
  PIX_CachedFont* font = FontForStyle(style);
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(font->RasteriseGlyph('A'));
  const PIX_GlyphEntry* a = font->FindGlyph('A');
  EXPECT_EQ(a->height, 12);
  EXPECT_GE(a->advance, 6);
  EXPECT_LE(a->advance, 9);
  EXPECT_GE(a->width, a->advance);
  EXPECT_LE(a->width, a->advance + 2);
  const uint8_t* coverage = font->CoverageOf(*a);
  ASSERT_NE(coverage, nullptr);
  // Two slanted strokes and a bar: some 15 to 30 pixels' worth of ink.
  int ink = 0;
  std::string picture;
  for (int i = 0; i < a->width * a->height; ++i) {
    ink += coverage[i];
    picture += " .:-=+*#%@"[coverage[i] * 9 / 255];
    if (i % a->width == a->width - 1) picture += '\n';
  }
  EXPECT_GT(ink, 12 * 255) << picture;
  EXPECT_LT(ink, 40 * 255) << picture;
#endif
}
}  // namespace
