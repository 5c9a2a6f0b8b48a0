// Grittbox's editor as the effect composes it: the layout, the images shared
// through the process-wide cache, and the draw pass against golden pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "effect/grittbox.h"
#include "graphics/bitmap_control.h"
#include "graphics/graphics.h"
#include "graphics/image_cache.h"
#include "graphics/knob_control.h"
#include "graphics/strip_frame.h"
#include "graphics/url_control.h"
#include "imaging/mem_bitmap.h"
#include "imaging/sys_bitmap.h"

namespace {
// Golden pictures of the whole editor, built into the test program (see
// tests/CMakeLists.txt; scripts/update-goldens.sh writes them anew).
enum GoldenId { kGoldenDefault = 901, kGoldenAllZero = 902, kGoldenAllOne = 903 };

class GrittboxEditor : public ::testing::Test {
 protected:
  // The effect member is declared before editor, so it is fully built when Editor() is called
  // here; swapping the two declarations would call Editor() on an unconstructed effect.
  GrittboxEditor() : editor(static_cast<IGraphics*>(effect.Editor())) {}

  void SetEveryParameter(float normalized) {
    AEffect* record = &effect.Effect();
    // Goes through the AEffect record's setParameter, the route a host takes, rather than the
    // effect's parameter objects, so whatever the record does with a value happens here too.
    for (int i = 0; i < Grittbox::kParamCount; ++i) record->setParameter(record, i, normalized);
  }
  // The draw pass over the whole editor, as a window's first paint does.
  void DrawEverything() {
    // The instance lock is held for the whole draw and released when hold leaves scope.
    MutexHolder hold(editor->InstanceLock());
    editor->DrawArea(IBounds{0, 0, editor->Width(), editor->Height()});
  }
  // Pixel by pixel: the canvas equals the golden picture, alpha included.
  void ExpectCanvasEqualsGolden(int id) {
    // The unique_ptr owns the decoded golden and frees it on every return, including the ASSERT
    // exits below.
    std::unique_ptr<PIX_MemBitmap> golden(editor->LoadImageResource(id, "golden.png"));
    // A failed ASSERT here only leaves this helper; the calling test goes on to its next step.
    ASSERT_NE(golden, nullptr) << "golden " << id << " is missing";
    PIX_SysBitmap* canvas = editor->Canvas();
    ASSERT_EQ(golden->PixelWidth(), canvas->PixelWidth());
    ASSERT_EQ(golden->PixelHeight(), canvas->PixelHeight());
    int differing = 0;
    std::string first;
    for (int y = 0; y < canvas->PixelHeight(); ++y) {
      for (int x = 0; x < canvas->PixelWidth(); ++x) {
        // Rows are addressed by RowPixels, not PixelWidth, since a row's stride may hold more
        // words than the visible width; each bitmap is indexed with its own stride.
        const PIX_PixelWord want = golden->PixelData()[y * golden->RowPixels() + x];
        const PIX_PixelWord got = canvas->PixelData()[y * canvas->RowPixels() + x];
        if (want == got) continue;
        // Only the first mismatch is described, so a wholly wrong canvas still gives one short
        // message along with the total count.
        if (differing++ == 0) {
          char text[96];
          std::snprintf(text, sizeof text, "first at (%d, %d): %08X, golden %08X", x, y,
                        static_cast<unsigned>(got), static_cast<unsigned>(want));
          first = text;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "golden " << id << ": " << first;
  }

  Grittbox effect{nullptr};
  IGraphics* editor;
};
}  // namespace

TEST_F(GrittboxEditor, LayoutInDrawingOrder) {
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->ControlCount(), 7);
  auto* backdrop = dynamic_cast<IBitmapControl*>(editor->ControlAtIndex(0));
  ASSERT_NE(backdrop, nullptr);
  // The backdrop covers the whole 360 by 104 editor and comes from cached image 104.
  EXPECT_EQ(backdrop->drawRect, (IBounds{0, 0, 360, 104}));
  EXPECT_EQ(backdrop->strip.bitmap, FindCachedBitmap(104));

  const struct {
    int left;
    int imageId;
  } knobs[] = {{8, 101}, {80, 102}, {152, 103}, {224, 102}, {296, 101}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* knob = dynamic_cast<IKnobMultiControl*>(editor->ControlAtIndex(1 + i));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->paramIndex, i);
    EXPECT_EQ(knob->drawRect, (IBounds{knobs[i].left, 8, knobs[i].left + 56, 64}));
    EXPECT_EQ(knob->direction, IKnobControl::kVertical);
    EXPECT_EQ(knob->gearing, 4.0);
    EXPECT_EQ(knob->strip.bitmap, FindCachedBitmap(knobs[i].imageId));
    EXPECT_NE(knob->strip.bitmap, nullptr);
    EXPECT_EQ(knob->strip.frames, 64);
    EXPECT_FALSE(knob->strip.framesAcross);
    // Every parameter starts at 50 %: the middle frame of 64.
    EXPECT_EQ(knob->value, 0.5);
    // At 0.5 the strip of 64 frames should show frame 32, which starts 32 × 56 = 1792 pixels down,
    // 56 being each knob's height.
    EXPECT_EQ(StripFrameFor(knob->strip, knob->value).sourceY, 32 * 56);
  }

  auto* link = dynamic_cast<IURLControl*>(editor->ControlAtIndex(6));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->drawRect, (IBounds{0, 80, 360, 104}));  // the whole footer strip
  // The link is expected to carry paramIndex -1, unlike the knobs' 0 to 4.
  EXPECT_EQ(link->paramIndex, -1);
  EXPECT_STRNE(link->address, "");
  EXPECT_STRNE(link->backupAddress, "");
  EXPECT_STREQ(link->failureText, "ERROR: Could not connect to server");

  EXPECT_EQ(editor->Width(), 360);
  EXPECT_EQ(editor->Height(), 104);
  EXPECT_EQ(editor->FramesPerSecond(), 25);
  // The flags bit tells the host that the effect has an editor.
  EXPECT_NE(effect.Effect().flags & effFlagsHasEditor, 0);
}

TEST_F(GrittboxEditor, ASecondInstanceReusesTheDecodedImages) {
  Grittbox second(nullptr);
  auto* other = static_cast<IGraphics*>(second.Editor());
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->ControlCount(), editor->ControlCount());
  // Indices 0 to 5 are the backdrop and the five knobs; the link at 6 holds no image and is left
  // out.
  for (int i = 0; i < 6; ++i) {
    // The static_casts rely on the types that LayoutInDrawingOrder checks with dynamic_cast.
    const PIX_IBitmap* mine =
        i == 0 ? static_cast<IBitmapControl*>(editor->ControlAtIndex(0))->strip.bitmap
               : static_cast<IKnobMultiControl*>(editor->ControlAtIndex(i))->strip.bitmap;
    const PIX_IBitmap* theirs =
        i == 0 ? static_cast<IBitmapControl*>(other->ControlAtIndex(0))->strip.bitmap
               : static_cast<IKnobMultiControl*>(other->ControlAtIndex(i))->strip.bitmap;
    // Equal pointers, not equal pixels: each instance must hold the very bitmap that the cache
    // gave the first.
    EXPECT_EQ(theirs, mine) << "control " << i << " got an image of its own";
  }
}

TEST_F(GrittboxEditor, DrawPassMatchesTheGoldenPictures) {
  // Every parameter is still at its 50 % start, so this golden shows each knob on its middle
  // frame.
  DrawEverything();
  ExpectCanvasEqualsGolden(kGoldenDefault);
  // 0.0 and 1.0 are the two ends of each knob's range; each state is drawn afresh before it is
  // compared.
  SetEveryParameter(0.0f);
  DrawEverything();
  ExpectCanvasEqualsGolden(kGoldenAllZero);
  SetEveryParameter(1.0f);
  DrawEverything();
  ExpectCanvasEqualsGolden(kGoldenAllOne);
}
