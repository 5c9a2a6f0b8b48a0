// The glyph cache: how characters become coverage (sizing, trimming,
// thresholds, edges, rotation), how the high list keeps its order, and how a
// cached glyph is painted with the compositing arithmetic.
#include <gtest/gtest.h>

#include <vector>

#include "glyph_tables.h"
#include "imaging/blend_mode.h"
#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/mem_bitmap.h"

namespace {
using Rows = std::vector<std::vector<int>>;

// A font of the machine, with nothing cached yet.
class OsFontTest : public ::testing::Test {
 protected:
  PIX_CachedFont font;
};

// The fixture's own font is already counted, so a count of one means no other test's font is
// alive. Only then is the shared render bitmap known to still be at its first size of 256 by 256.
TEST_F(OsFontTest, AdoptionSizesTheRenderBitmapAndTallFontsWidenIt) {
  const bool firstFont = PIX_FontCount() == 1;
  OsFontHandle osFont = MakeOsFont(12);
  ASSERT_NE(osFont, nullptr);
  font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT);
  EXPECT_NEAR(font.RowHeight(), 12, 1);
  PIX_IBitmap* render = PIX_GlyphRenderBitmap();
  ASSERT_NE(render, nullptr);
  if (firstFont) {
    EXPECT_EQ(render->PixelWidth(), 256);
    EXPECT_EQ(render->PixelHeight(), 256);
  }
  EXPECT_GE(render->PixelWidth(), 256);
  // The side before any reshape, kept to show that a 12-pixel glyph, whose needed square is far
  // under 256, leaves the shared bitmap alone.
  const int sideBefore = render->PixelWidth();
  // 2 x 12 + 8 = 32 pixels square fit: no reshape.
  ASSERT_TRUE(font.RasteriseGlyph('A'));
  EXPECT_EQ(render->PixelWidth(), sideBefore);
  ASSERT_NE(font.FindGlyph('A'), nullptr);
  EXPECT_GT(font.FindGlyph('A')->offset, 0);

  OsFontHandle tall = MakeOsFont(150);
  ASSERT_NE(tall, nullptr);
  font.AdoptOsFont(tall, PIX_FONTOPT_OWNS_OS_FONT);  // deletes the 12-pixel font
  // The render square a font needs is twice its row height plus 8. A 150-pixel font needs about
  // 308, which is more than the current side, so rasterising next must grow the shared bitmap.
  const int side = font.RowHeight() * 2 + 8;
  ASSERT_GT(side, sideBefore);
  // An ASCII code keeps an entry even when nothing is rendered, so FindGlyph is not null here. An
  // offset of 0 marks the entry as not yet rendered.
  EXPECT_EQ(font.FindGlyph('A')->offset, 0) << "adoption empties the cache";
  ASSERT_TRUE(font.RasteriseGlyph('A'));
  EXPECT_EQ(render->PixelWidth(), side);
  EXPECT_EQ(render->PixelHeight(), side);
}

// A font whose row height is 1024 or more is refused at rasterise time. Its ASCII entry stays in
// place with offset 0.
TEST_F(OsFontTest, FontsOfAThousandPixelsOrMoreGetNoGlyphs) {
  OsFontHandle huge = MakeOsFont(1100);
  ASSERT_NE(huge, nullptr);
  font.AdoptOsFont(huge, PIX_FONTOPT_OWNS_OS_FONT);
  ASSERT_GE(font.RowHeight(), 1024);
  EXPECT_FALSE(font.RasteriseGlyph('A'));
  EXPECT_EQ(font.FindGlyph('A')->offset, 0);
}

// When ASCII is prerendered, the cache accepts only those codes. Both rasterising and storing a
// code outside that table fail, and no entry is made for it.
TEST_F(OsFontTest, PrerenderedAsciiFillsTheLowTableAndRefusesOthers) {
  OsFontHandle osFont = MakeOsFont(12);
  ASSERT_NE(osFont, nullptr);
  font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT | PIX_FONTOPT_PRERENDER_ASCII);
  EXPECT_GT(font.FindGlyph('A')->offset, 0);
  // A space has no ink, but its entry is still marked as handled: its offset is not the 0 of an
  // unrendered entry.
  EXPECT_NE(font.FindGlyph(' ')->offset, 0);
  EXPECT_FALSE(font.RasteriseGlyph(0x263A));
  EXPECT_EQ(font.FindGlyph(0x263A), nullptr);
  auto picture = SolidPicture(3, 3, 255);
  EXPECT_FALSE(font.StoreGlyph(0x263A, picture.get(), 3, 3, 3));
  EXPECT_EQ(font.FindGlyph(0x263A), nullptr);
}

// This test runs only when it holds the sole font. When the font count falls back to zero, the
// shared render bitmap is released and PIX_GlyphRenderBitmap returns null.
TEST(GlyphFontLifetime, TheLastFontTakesTheSharedBitmapsWithIt) {
  if (PIX_FontCount() != 0) GTEST_SKIP() << "fonts of other tests are alive";
  {
    PIX_CachedFont font;
    OsFontHandle osFont = MakeOsFont(12);
    ASSERT_NE(osFont, nullptr);
    font.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT);
    EXPECT_NE(PIX_GlyphRenderBitmap(), nullptr);
    EXPECT_EQ(PIX_FontCount(), 1);
  }
  EXPECT_EQ(PIX_FontCount(), 0);
  EXPECT_EQ(PIX_GlyphRenderBitmap(), nullptr);
}

// Fonts whose glyphs the tests draw themselves.
class GlyphTableTest : public ::testing::Test {
 protected:
  PIX_CachedFont font;
};

// The stored width is the larger of the advance and the last ink column plus one. Here that is
// max(3, 4 + 1) = 5. Columns past the ink are dropped even though the picture is 8 wide.
TEST_F(GlyphTableTest, InkPastTheAdvanceIsKeptAndEmptyColumnsTrimmed) {
  // Render width 8, advance 3: ink reaches column 4, so 5 columns stay.
  StorePicture(font, 'f', 3,
               {"..##....",  //
                ".#..#...",  //
                ".#......"});
  const PIX_GlyphEntry* f = font.FindGlyph('f');
  ASSERT_GT(f->offset, 0);
  EXPECT_EQ(f->advance, 3);
  EXPECT_EQ(f->width, 5);
  EXPECT_EQ(f->height, 3);
  EXPECT_EQ(CoverageRows(font, 'f'),
            (Rows{{0, 0, 255, 255, 0}, {0, 255, 0, 0, 255}, {0, 255, 0, 0, 0}}));

  // Ink within the advance: trimmed to the advance, and the next glyph packs
  // right behind it.
  StorePicture(font, 'i', 2,
               {"#.....",  //
                "#....."});
  EXPECT_EQ(font.FindGlyph('i')->width, 2);
  // Coverage is kept row by row at one byte per pixel. The 5 by 3 'f' takes 15 bytes, so 'i'
  // starts right after them.
  EXPECT_EQ(font.FindGlyph('i')->offset, f->offset + 15);
  EXPECT_EQ(CoverageRows(font, 'i'), (Rows{{255, 0}, {255, 0}}));
}

// A zero advance still counts as a successful store. The entry gets offset -1 and has no coverage
// to return.
TEST_F(GlyphTableTest, EmptyMeasuresMarkTheGlyphAsNothingToDraw) {
  auto picture = SolidPicture(4, 4, 255);
  ASSERT_TRUE(font.StoreGlyph('x', picture.get(), 0, 4, 4));
  const PIX_GlyphEntry* x = font.FindGlyph('x');
  EXPECT_EQ(x->offset, -1);
  EXPECT_EQ(x->advance, 0);
  EXPECT_EQ(font.CoverageOf(*x), nullptr);
}

// Adopting a null OS font only sets the options. In "#.9." the '9' is 9 x 255 / 9 = 255. Trimming
// uses the ink as drawn, so the width is 3. The stored bytes are the complements, 0, 255 and 0.
TEST_F(GlyphTableTest, InvertStoresTheComplementButTrimsByInk) {
  font.AdoptOsFont(nullptr, PIX_FONTOPT_INVERT);
  StorePicture(font, 'o', 1, {"#.9."});  // red 255, 0, 255 then 0: used width 3
  EXPECT_EQ(CoverageRows(font, 'o'), (Rows{{0, 255, 0}}));
}

// Mono compares each value to a cut between 130 and 131. At or below 130 becomes 0, and above it
// becomes 255. Multiplying by 0x010101 puts the grey level into all three colour bytes.
TEST_F(GlyphTableTest, MonoTurns130IntoNothingAnd131IntoInk) {
  font.AdoptOsFont(nullptr, PIX_FONTOPT_MONO);
  auto picture = SolidPicture(2, 1, 0);
  picture->PixelData()[0] = 130 * 0x010101u;
  picture->PixelData()[1] = 131 * 0x010101u;
  ASSERT_TRUE(font.StoreGlyph('m', picture.get(), 2, 1, 2));
  EXPECT_EQ(CoverageRows(font, 'm'), (Rows{{0, 255}}));
}

// One parameterised edge case. The name becomes the test's suffix, the options go to AdoptOsFont,
// and the rows are the coverage expected around a single centred ink pixel.
struct EdgeCase {
  const char* name;
  int options;
  Rows expected;
};

class GlyphEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(GlyphEdgeTest, OneInkPixelGetsItsEdgePixels) {
  PIX_CachedFont font;
  font.AdoptOsFont(nullptr, GetParam().options);
  StorePicture(font, 'e', 5,
               {".....",  //
                ".....",  //
                "..#..",  //
                ".....",  //
                "....."});
  EXPECT_EQ(CoverageRows(font, 'e'), GetParam().expected);
}

// Outline gives 128 to the four side neighbours. Shadow gives 128 to the pixels right of, below
// and below-right of the ink. When both options are set, only the shadow pattern appears.
INSTANTIATE_TEST_SUITE_P(Options, GlyphEdgeTest,
                         ::testing::Values(EdgeCase{"Outline",
                                                    PIX_FONTOPT_OUTLINE,
                                                    {{0, 0, 0, 0, 0},
                                                     {0, 0, 128, 0, 0},
                                                     {0, 128, 255, 128, 0},
                                                     {0, 0, 128, 0, 0},
                                                     {0, 0, 0, 0, 0}}},
                                           EdgeCase{"Shadow",
                                                    PIX_FONTOPT_SHADOW,
                                                    {{0, 0, 0, 0, 0},
                                                     {0, 0, 0, 0, 0},
                                                     {0, 0, 255, 128, 0},
                                                     {0, 0, 128, 128, 0},
                                                     {0, 0, 0, 0, 0}}},
                                           EdgeCase{"ShadowWinsOverOutline",
                                                    PIX_FONTOPT_SHADOW | PIX_FONTOPT_OUTLINE,
                                                    {{0, 0, 0, 0, 0},
                                                     {0, 0, 0, 0, 0},
                                                     {0, 0, 255, 128, 0},
                                                     {0, 0, 128, 128, 0},
                                                     {0, 0, 0, 0, 0}}}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return info.param.name;
                         });

// The ink sits at (0, 0) of a 3 by 2 picture. Outline gives only its right and lower neighbours
// 128, because the others fall outside the picture.
TEST_F(GlyphTableTest, EdgesNeverSpreadFromEdges) {
  font.AdoptOsFont(nullptr, PIX_FONTOPT_OUTLINE);
  StorePicture(font, 'e', 3, {"#..", "..."});
  // The 128 at (1, 0) would otherwise reach (2, 0) and (1, 1).
  EXPECT_EQ(CoverageRows(font, 'e'), (Rows{{255, 128, 0}, {128, 0, 0}}));
}

// Rotation swaps the stored width and height but keeps the advance. Clockwise, a pixel at (x, y)
// of the 3 by 5 picture moves to (4 - y, x). For example, the '9' at (2, 4) lands at (0, 2).
TEST_F(GlyphTableTest, RotationTurnsThreeByFiveIntoFiveByThree) {
  const std::vector<std::string> picture = {"#..",  //
                                            ".#.",  //
                                            "...",  //
                                            "...",  //
                                            "..9"};
  font.AdoptOsFont(nullptr, PIX_FONTOPT_ROTATED);
  StorePicture(font, 'r', 3, picture);
  EXPECT_EQ(font.FindGlyph('r')->width, 5);
  EXPECT_EQ(font.FindGlyph('r')->height, 3);
  EXPECT_EQ(font.FindGlyph('r')->advance, 3);
  // Clockwise: the old top-left corner becomes the top-right one.
  EXPECT_EQ(CoverageRows(font, 'r'),
            (Rows{{0, 0, 0, 0, 255}, {0, 0, 0, 255, 0}, {255, 0, 0, 0, 0}}));

  // Adopting again replaces the options, and storing 'r' again overwrites the first entry.
  // Counter-clockwise, (x, y) moves to (y, 2 - x). So (1, 1) stays at (1, 1), and the '9' goes to
  // (4, 0).
  font.AdoptOsFont(nullptr, PIX_FONTOPT_ROTATED | PIX_FONTOPT_ROTATED_UPWARD);
  StorePicture(font, 'r', 3, picture);
  // Counter-clockwise: the old top-left corner becomes the bottom-left one.
  EXPECT_EQ(CoverageRows(font, 'r'),
            (Rows{{0, 0, 0, 0, 255}, {0, 255, 0, 0, 0}, {255, 0, 0, 0, 0}}));
}

// Each glyph is filled with its code's low byte, for example 300 gives 44 and 0x263A gives 58.
// This lets each lookup show that it found its own coverage whatever order the codes were added
// in.
TEST_F(GlyphTableTest, HighCodesAddedOutOfOrderAreAllFound) {
  for (int code : {300, 200, 250, 0x263A, 129}) {
    auto picture = SolidPicture(2, 2, code & 0xFF);
    ASSERT_TRUE(font.StoreGlyph(code, picture.get(), 2, 2, 2));
  }
  for (int code : {129, 200, 250, 300, 0x263A}) {
    const PIX_GlyphEntry* entry = font.FindGlyph(code);
    ASSERT_NE(entry, nullptr) << code;
    EXPECT_EQ(entry->code, code);
    EXPECT_EQ(CoverageRows(font, code)[0][0], code & 0xFF) << code;
  }
  EXPECT_EQ(font.FindGlyph(201), nullptr);
  // Only the low 16 bits of a code are used, so 0x10041 finds the entry for 0x41, 'A'.
  EXPECT_EQ(font.FindGlyph(0x10000 + 'A'), font.FindGlyph('A')) << "codes are 16 bits";
  // Storing a code again replaces its entry instead of adding one.
  auto picture = SolidPicture(1, 1, 7);
  ASSERT_TRUE(font.StoreGlyph(250, picture.get(), 1, 1, 1));
  EXPECT_EQ(CoverageRows(font, 250), (Rows{{7}}));
  EXPECT_NE(font.FindGlyph(300), nullptr);
}

// Painting cached glyphs onto a destination of known pixels.
class PaintGlyphTest : public ::testing::Test {
 protected:
  // The background has alpha 0x80, so each blend visibly moves alpha as well. The ink is fully
  // opaque.
  static constexpr PIX_PixelWord kBackground = 0x80102030;
  static constexpr PIX_PixelWord kInk = 0xFFF08040;

  void SetUp() override {
    // Every test starts from an 8 by 6 destination filled with the background by a whole-word
    // copy, and paints with the ink.
    PIX_PaintRect(&dest, 0, 0, 8, 6, kBackground, 1.0f, PIX_MIX_COPY);
    font.SetInkColor(kInk);
  }
  // Pixels are read through RowPixels because a row's stride may be wider than its width.
  PIX_PixelWord At(int x, int y) { return dest.PixelData()[y * dest.RowPixels() + x]; }
  // What compositing a 1 x 1 source of the opaque ink at this weight and mode
  // gives over the background.
  static PIX_PixelWord Composited(float weight, int mode) {
    // Compositing a one-pixel ink source over a one-pixel background gives the reference result
    // each glyph mode must reproduce.
    PIX_MemBitmap one(1, 1), source(1, 1);
    one.PixelData()[0] = kBackground;
    source.PixelData()[0] = kInk;
    PIX_CompositeRect(&one, &source, 0, 0, nullptr, weight, mode);
    return one.PixelData()[0];
  }
  // The opaque colour copied over d at weight a of 256: each byte moves from
  // d toward the colour's (alpha toward 255) by a / 256, truncating.
  static PIX_PixelWord CopyAt(PIX_PixelWord d, PIX_PixelWord colour, int a) {
    PIX_PixelWord out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int dc = static_cast<int>(d >> shift & 0xFF);
      const int sc = shift == 24 ? 255 : static_cast<int>(colour >> shift & 0xFF);
      out |= static_cast<PIX_PixelWord>(sc + (dc - sc) * (256 - a) / 256) << shift;
    }
    return out;
  }

  PIX_CachedFont font;
  PIX_MemBitmap dest{8, 6};
  IBounds whole{0, 0, 8, 6};
};

// At full weight the blend weight is the coverage plus one. So 255 gives 256, a whole replacement,
// and 127 gives 128. At half weight, 255 gives 127 (from 127.5) and 127 gives 63 (from 63.5).
TEST_F(PaintGlyphTest, CoverageBlendsWithItsValuePlusOneAtFullWeight) {
  auto picture = SolidPicture(2, 1, 0);
  picture->PixelData()[0] = 255 * 0x010101u;
  picture->PixelData()[1] = 127 * 0x010101u;
  ASSERT_TRUE(font.StoreGlyph('c', picture.get(), 2, 1, 2));
  ASSERT_TRUE(font.PaintGlyph(&dest, 'c', 3, 2, &whole));
  EXPECT_EQ(At(3, 2), kInk) << "coverage 255 replaces B, G, R and sets alpha 255";
  EXPECT_EQ(At(4, 2), CopyAt(kBackground, kInk, 128));
  // This pins the helper itself to a literal, so a mistake in CopyAt cannot hide behind matching
  // output.
  EXPECT_EQ(CopyAt(kBackground, kInk, 128), 0xC0805038u);
  EXPECT_EQ(At(2, 2), kBackground);
  EXPECT_EQ(At(5, 2), kBackground);

  // At half weight: a = 128 x c / 256.
  PIX_PaintRect(&dest, 0, 0, 8, 6, kBackground, 1.0f, PIX_MIX_COPY);
  font.SetMixing(PIX_MIX_COPY, 0.5f);
  ASSERT_TRUE(font.PaintGlyph(&dest, 'c', 3, 2, &whole));
  EXPECT_EQ(At(3, 2), CopyAt(kBackground, kInk, 127));
  EXPECT_EQ(At(4, 2), CopyAt(kBackground, kInk, 63));
}

// A one-pixel mono glyph of full coverage is checked against the reference compositing for each
// mode from copy to HSV adjust, at four weights.
TEST_F(PaintGlyphTest, EveryModeBlendsAsCompositingDoes) {
  font.AdoptOsFont(nullptr, PIX_FONTOPT_MONO);
  auto picture = SolidPicture(1, 1, 255);
  ASSERT_TRUE(font.StoreGlyph('m', picture.get(), 1, 1, 1));
  // Compositing copies whole words at weights 1.0 and 0.5: copy is checked
  // at other weights.
  for (int mode = PIX_MIX_COPY; mode <= PIX_MIX_HSV_ADJUST; ++mode) {
    for (float weight : {0.25f, 0.5f, 0.75f, 1.0f}) {
      if (mode == PIX_MIX_COPY && (weight == 0.5f || weight == 1.0f)) continue;
      dest.PixelData()[0] = kBackground;
      // Source alpha is no part of glyph painting.
      font.SetMixing(mode | PIX_MIX_SOURCE_ALPHA, weight);
      ASSERT_TRUE(font.PaintGlyph(&dest, 'm', 0, 0, &whole));
      EXPECT_EQ(At(0, 0), Composited(weight, mode)) << "mode " << mode << " weight " << weight;
    }
  }
  dest.PixelData()[0] = kBackground;
  font.SetMixing(PIX_MIX_COPY, 1.0f);
  ASSERT_TRUE(font.PaintGlyph(&dest, 'm', 0, 0, &whole));
  EXPECT_EQ(At(0, 0), kInk) << "the ink word itself";
  dest.PixelData()[0] = kBackground;
  font.SetMixing(6, 1.0f);
  EXPECT_TRUE(font.PaintGlyph(&dest, 'm', 0, 0, &whole));
  // An unsupported mode still reports the glyph as painted but leaves the pixel unchanged.
  EXPECT_EQ(At(0, 0), kBackground) << "modes past HSV adjust draw nothing";
}

// In a shadow font the edge pixels take the edge colour outright at full weight, even though their
// stored coverage is 128. At half weight both ink and edge pixels blend at a = 128.
TEST_F(PaintGlyphTest, ShadowPixelsTakeTheEdgeColour) {
  font.AdoptOsFont(nullptr, PIX_FONTOPT_SHADOW);
  font.SetEdgeColor(0xFF000000);
  StorePicture(font, 's', 2, {"#.", ".."});
  ASSERT_TRUE(font.PaintGlyph(&dest, 's', 1, 1, &whole));
  EXPECT_EQ(At(1, 1), kInk);
  EXPECT_EQ(At(2, 1), 0xFF000000u);
  EXPECT_EQ(At(2, 2), 0xFF000000u);
  EXPECT_EQ(At(0, 1), kBackground);

  font.SetMixing(PIX_MIX_COPY, 0.5f);
  PIX_PaintRect(&dest, 0, 0, 8, 6, kBackground, 1.0f, PIX_MIX_COPY);
  ASSERT_TRUE(font.PaintGlyph(&dest, 's', 1, 1, &whole));
  EXPECT_EQ(At(1, 1), CopyAt(kBackground, kInk, 128));
  EXPECT_EQ(At(2, 1), CopyAt(kBackground, 0xFF000000, 128));
}

// The clip's left edge is 2. A glyph at x = 1 that is 3 wide covers columns 1 to 3, so only
// columns 2 and 3 are drawn.
TEST_F(PaintGlyphTest, ClippingDrawsOnlyWhatIsInside) {
  StorePicture(font, 'b', 3, {"###", "###"});
  const IBounds clip{2, 0, 8, 6};
  // Starts a column left of the clip: two columns drawn.
  ASSERT_TRUE(font.PaintGlyph(&dest, 'b', 1, 3, &clip));
  EXPECT_EQ(At(1, 3), kBackground);
  EXPECT_EQ(At(2, 3), kInk);
  EXPECT_EQ(At(3, 4), kInk);
  EXPECT_EQ(At(4, 3), kBackground);
  // Wholly left of, right of and below the clip.
  EXPECT_FALSE(font.PaintGlyph(&dest, 'b', -1, 0, &clip));
  EXPECT_FALSE(font.PaintGlyph(&dest, 'b', 8, 0, &clip));
  EXPECT_FALSE(font.PaintGlyph(&dest, 'b', 0, 6, &clip));
  // A clip reaching past the destination is held to it.
  const IBounds wide{-100, -100, 100, 100};
  // At (6, 5) the glyph would cover columns 6 to 8 and rows 5 and 6. After the clip is held to the
  // 8 by 6 destination, only column 6 and 7 of row 5 remain.
  ASSERT_TRUE(font.PaintGlyph(&dest, 'b', 6, 5, &wide));
  EXPECT_EQ(At(7, 5), kInk);
  // Codes without a rendered glyph draw nothing.
  EXPECT_FALSE(font.PaintGlyph(&dest, 'q', 0, 0, &whole));
  EXPECT_FALSE(font.PaintGlyph(&dest, 0x263A, 0, 0, &whole));
}

// Opaque paper fills the glyph's 2 by 2 box with the paper colour, and only then lays the ink over
// it. Pixels outside the box keep the background.
TEST_F(PaintGlyphTest, OpaquePaperFillsTheGlyphBoxFirst) {
  StorePicture(font, 'p', 2, {"#.", ".."});
  font.SetPaperMode(PIX_PAPER_OPAQUE);
  font.SetPaperColor(0xFF0000FF);
  ASSERT_TRUE(font.PaintGlyph(&dest, 'p', 0, 0, &whole));
  EXPECT_EQ(At(0, 0), kInk);
  EXPECT_EQ(At(1, 0), 0xFF0000FFu);
  EXPECT_EQ(At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(At(2, 0), kBackground);
}
}  // namespace
