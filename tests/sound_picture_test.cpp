// The demo's picture of the sound: where the time axis puts its seconds, and
// that the lanes and their labels are drawn where a reader looks for them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/grittbox-demo/waveform_image.h"

TEST(SoundPicture, TimeTicksSpanTheWidthFromZeroToTheEnd) {
  const struct {
    double seconds, step;
    int width;
    std::vector<int> xs;
    const char* last;
  } cases[] = {
      {4.0, 0.5, 1200, {0, 150, 300, 450, 600, 749, 899, 1049, 1199}, "4 s"},
      {1.2, 0.5, 101, {0, 42, 83}, "1 s"},  // the end between two steps gets none
      {0.0, 0.5, 100, {}, ""},
      {1.0, 0.5, 1, {}, ""},
  };
  for (const auto& c : cases) {
    const std::vector<TimeTick> ticks = TimeTicks(c.seconds, c.step, c.width);
    std::vector<int> xs;
    for (const TimeTick& tick : ticks) xs.push_back(tick.x);
    EXPECT_EQ(xs, c.xs) << c.seconds << " s over " << c.width;
    if (!ticks.empty()) {
      EXPECT_EQ(ticks.front().label, "0 s");
      EXPECT_EQ(ticks.back().label, c.last);
    }
  }
}

TEST(SoundPicture, LanesLabelsAndAxisAreDrawn) {
  // One second of a loud sine in, its half out.
  std::vector<float> dry(2 * 8000), processed(2 * 8000);
  for (size_t i = 0; i < dry.size(); ++i) {
    dry[i] = 0.8f * std::sin(0.01f * i);
    processed[i] = dry[i] / 2;
  }
  SoundPictureCaption caption{"Clip 60 %", 8000};
  auto picture = DrawSoundPicture(dry, processed, 2, caption, 600, 300);
  ASSERT_NE(picture, nullptr);
  const PIX_PixelWord background = picture->PixelData()[0];
  // Counts the pixels of a region that differ from the background.
  auto inked = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        count += picture->PixelData()[y * picture->RowPixels() + x] != background ? 1 : 0;
      }
    }
    return count;
  };
  EXPECT_GT(inked(12, 5, 140, 30), 20) << "no title";
  EXPECT_GT(inked(12, 40, 160, 58), 20) << "no label on the dry lane";
  EXPECT_GT(inked(450, 40, 588, 58), 20) << "no peak on the dry lane";
  EXPECT_GT(inked(12, 152, 160, 170), 20) << "no label on the processed lane";
  EXPECT_GT(inked(0, 265, 40, 285), 10) << "no first second on the axis";
  EXPECT_EQ(DrawSoundPicture(dry, processed, 2, caption, 600, 60), nullptr);  // no room for lanes
}
