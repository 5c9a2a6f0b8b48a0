// The editor's committed images against what the editor needs of them: sizes
// and colour types, knob strips whose frames sweep evenly from an empty grey
// ring to a full coloured one with the pointer at the frame's value, edges that
// blend cleanly in straight alpha, and a background whose footer strip lies
// under the link area. A careless redraw of the images fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "imaging/png_decoder.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

constexpr int kKnobSize = 56;
constexpr int kKnobFrames = 64;
constexpr double kCentre = kKnobSize / 2.0;
// The gauge's sweep: clockwise on screen from the lower left (135 degrees, y
// pointing down) through the top to the lower right.
constexpr double kSweepStart = 135.0;
constexpr double kSweep = 270.0;
constexpr double kRingRadius = 24.0;     // the middle of the ring
constexpr double kPointerRadius = 10.0;  // across the pointer, inside the cap

std::string ImagePath(const char* name) {
  return std::string(GRITTBOX_SOURCE_DIR) + "/resources/img/" + name;
}

struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = -1;
};

uint32_t BigEndian32(const unsigned char* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The image header as stored: the decoder gives every image an alpha byte,
// so only the file tells whether it has alpha.
PngHeader ReadPngHeader(const std::string& path) {
  PngHeader header;
  unsigned char bytes[26] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return header;
  const size_t read = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (read != sizeof bytes || std::string(reinterpret_cast<char*>(bytes) + 12, 4) != "IHDR") {
    return header;
  }
  header.width = BigEndian32(bytes + 16);
  header.height = BigEndian32(bytes + 20);
  header.bitDepth = bytes[24];
  header.colourType = bytes[25];
  return header;
}

struct Rgba {
  int r, g, b, a;
  int Luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
  int Chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// A decoded image, read by pixel.
class Image {
 public:
  explicit Image(const std::string& path) : bitmap_(PIX_DecodePngFile(path.c_str(), nullptr)) {}
  bool Loaded() const { return bitmap_ != nullptr; }
  int Width() const { return bitmap_->PixelWidth(); }
  int Height() const { return bitmap_->PixelHeight(); }
  Rgba At(int x, int y) const {
    const PIX_PixelWord word =
        bitmap_->PixelData()[static_cast<size_t>(y) * bitmap_->RowPixels() + x];
    return {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF), int(word >> 24)};
  }

 private:
  std::unique_ptr<PIX_IBitmap> bitmap_;
};

// One frame of a knob strip, addressed from the frame's top-left corner.
struct Frame {
  const Image& strip;
  int index;

  Rgba At(int x, int y) const { return strip.At(x, index * kKnobSize + y); }
  // The pixel under the point at `radius` from the centre, `degrees` clockwise
  // from the right.
  Rgba AtAngle(double degrees, double radius) const {
    const double radians = degrees * kPi / 180.0;
    return At(int(std::floor(kCentre + radius * std::cos(radians))),
              int(std::floor(kCentre + radius * std::sin(radians))));
  }
};

double FrameAngle(int frame) {
  return kSweepStart + kSweep * frame / (kKnobFrames - 1);
}

// Where the pointer points: the direction of the darkness-weighted middle of a
// circle across the pointer, counting only what is darker than the light cap
// (whose own shading would pull the middle downward). Degrees, 0..360.
double PointerAngle(const Frame& frame) {
  constexpr int kDarkerThanCap = 160;
  double x = 0, y = 0;
  for (int step = 0; step < 720; ++step) {
    const double degrees = step / 2.0;
    const int darkness = kDarkerThanCap - frame.AtAngle(degrees, kPointerRadius).Luma();
    if (darkness <= 0) continue;
    x += darkness * std::cos(degrees * kPi / 180.0);
    y += darkness * std::sin(degrees * kPi / 180.0);
  }
  const double degrees = std::atan2(y, x) * 180.0 / kPi;
  return degrees < 0 ? degrees + 360.0 : degrees;
}

double AngleBetween(double a, double b) {
  const double difference = std::fmod(std::fabs(a - b), 360.0);
  return std::min(difference, 360.0 - difference);
}

struct KnobImage {
  const char* file;
  const char* colourName;
  // The full ring's hue (degrees on the colour wheel) and brightness.
  double hueLow, hueHigh;
  int brightestLow, brightestHigh;
};

double Hue(const Rgba& c) {
  const double r = c.r, g = c.g, b = c.b;
  const double high = std::max({r, g, b}), chroma = high - std::min({r, g, b});
  if (chroma == 0) return 0;
  double hue = high == r   ? std::fmod((g - b) / chroma, 6.0)
               : high == g ? (b - r) / chroma + 2
                           : (r - g) / chroma + 4;
  hue *= 60.0;
  return hue < 0 ? hue + 360.0 : hue;
}

void PrintTo(const KnobImage& knob, std::ostream* out) {
  *out << knob.file;
}

class KnobStrip : public ::testing::TestWithParam<KnobImage> {
 protected:
  KnobStrip() : strip(ImagePath(GetParam().file)) {}
  void SetUp() override {
    ASSERT_TRUE(strip.Loaded()) << ImagePath(GetParam().file);
    ASSERT_EQ(strip.Width(), kKnobSize);
    ASSERT_EQ(strip.Height(), kKnobSize * kKnobFrames);
  }
  Image strip;
};
}  // namespace

TEST(EditorImages, SizesAndAlphaAsStored) {
  struct Case {
    const char* file;
    uint32_t width, height;
    int colourType;  // 2: RGB, 6: RGB with alpha
  };
  const Case cases[] = {{"background.png", 360, 104, 2},
                        {"Knob_1.png", 56, 3584, 6},
                        {"Knob_2.png", 56, 3584, 6},
                        {"Knob_3.png", 56, 3584, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PngHeader header = ReadPngHeader(ImagePath(c.file));
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, c.colourType);
    const Image image(ImagePath(c.file));
    ASSERT_TRUE(image.Loaded());
    EXPECT_EQ(image.Width(), int(c.width));
    EXPECT_EQ(image.Height(), int(c.height));
  }
}

// The footer strip (a link area) fills rows 80 to 104 edge to edge below the
// light panel, and each caption sits centred in its 72-pixel column between the
// knobs and the footer.
TEST(EditorImages, BackgroundPanelFooterAndCaptions) {
  const Image background(ImagePath("background.png"));
  ASSERT_TRUE(background.Loaded());
  for (int y = 0; y < 104; ++y) {
    for (int x : {0, 1, 2, 357, 358, 359}) {
      const int luma = background.At(x, y).Luma();
      if (y < 80) {
        EXPECT_GT(luma, 200) << "panel at " << x << ", " << y;
      } else {
        EXPECT_LT(luma, 70) << "footer at " << x << ", " << y;
      }
    }
  }
  for (int column = 0; column < 5; ++column) {
    int left = 360, right = -1;
    for (int y = 64; y < 80; ++y) {
      for (int x = column * 72; x < column * 72 + 72; ++x) {
        if (background.At(x, y).Luma() < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    ASSERT_GE(right, left) << "no caption in column " << column;
    EXPECT_NEAR((left + right + 1) / 2.0, column * 72 + 36, 2.0) << "column " << column;
  }
}

TEST_P(KnobStrip, TransparentAroundTheKnobAndBelowTheGauge) {
  for (int i = 0; i < kKnobFrames; ++i) {
    const Frame frame{strip, i};
    for (int x : {0, 1, kKnobSize - 2, kKnobSize - 1}) {
      for (int y : {0, 1, kKnobSize - 2, kKnobSize - 1}) {
        EXPECT_EQ(frame.At(x, y).a, 0) << "frame " << i << " at " << x << ", " << y;
      }
    }
    // The ring is open at the bottom.
    EXPECT_EQ(frame.AtAngle(90, kRingRadius).a, 0) << "frame " << i;
  }
}

// Frame i shows the value i / 63: its ring is coloured from the start of the
// sweep up to that value's angle and grey beyond it (frame 0 all grey, frame 63
// all coloured), in the strip's own colour.
TEST_P(KnobStrip, RingFillsEvenlyFromGreyToColoured) {
  const KnobImage& knob = GetParam();
  // The fill's rounded end and the pixel grid blur its end over a few degrees.
  constexpr double kEndMargin = 9.0;
  for (int i = 0; i < kKnobFrames; ++i) {
    const Frame frame{strip, i};
    const double filled = kSweep * i / (kKnobFrames - 1);
    for (int step = 0; step <= 270; ++step) {
      const Rgba c = frame.AtAngle(kSweepStart + step, kRingRadius);
      ASSERT_EQ(c.a, 255) << "frame " << i << " at " << step << " degrees";
      const bool coloured = c.Chroma() >= 60, grey = c.Chroma() <= 20;
      if (i == kKnobFrames - 1 || step < filled - kEndMargin) {
        ASSERT_TRUE(coloured) << "frame " << i << " at " << step << " degrees";
        ASSERT_GE(Hue(c), knob.hueLow) << knob.colourName << ", frame " << i;
        ASSERT_LE(Hue(c), knob.hueHigh) << knob.colourName << ", frame " << i;
        const int brightest = std::max({c.r, c.g, c.b});
        ASSERT_GE(brightest, knob.brightestLow) << knob.colourName;
        ASSERT_LE(brightest, knob.brightestHigh) << knob.colourName;
      } else if (i == 0 || step > filled + kEndMargin) {
        ASSERT_TRUE(grey) << "frame " << i << " at " << step << " degrees";
      }
    }
  }
}

// Frame 0 points to the lower left, frame 63 to the lower right, and every
// frame between at its value's angle.
TEST_P(KnobStrip, PointerFollowsTheValue) {
  const double first = PointerAngle(Frame{strip, 0});
  EXPECT_TRUE(first > 90 && first < 180) << "frame 0 points at " << first << " degrees";
  const double last = PointerAngle(Frame{strip, kKnobFrames - 1});
  EXPECT_TRUE(last > 0 && last < 90) << "frame 63 points at " << last << " degrees";
  for (int i = 0; i < kKnobFrames; ++i) {
    EXPECT_LT(AngleBetween(PointerAngle(Frame{strip, i}), FrameAngle(i)), 2.0) << "frame " << i;
  }
}

// Straight alpha: a partly transparent pixel carries the colour of the shape
// it edges, within the range of the opaque pixels next to it. A premultiplied
// or black-matted colour would show as a dark fringe on the panel. What counts
// is how far the blended result strays: the colour's excess over that range
// times the pixel's alpha.
TEST_P(KnobStrip, EdgesKeepTheirColour) {
  constexpr int kMostStray = 6;  // in 8-bit levels after blending
  constexpr int kReach = 3;      // how far the neighbours lie, in pixels
  for (int i = 0; i < kKnobFrames; ++i) {
    const Frame frame{strip, i};
    for (int y = 0; y < kKnobSize; ++y) {
      for (int x = 0; x < kKnobSize; ++x) {
        const Rgba edge = frame.At(x, y);
        if (edge.a == 0 || edge.a == 255) continue;
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
        bool anyOpaque = false;
        for (int ny = std::max(0, y - kReach); ny <= std::min(kKnobSize - 1, y + kReach); ++ny) {
          for (int nx = std::max(0, x - kReach); nx <= std::min(kKnobSize - 1, x + kReach); ++nx) {
            const Rgba near = frame.At(nx, ny);
            if (near.a != 255) continue;
            anyOpaque = true;
            const int channels[3] = {near.r, near.g, near.b};
            for (int c = 0; c < 3; ++c) {
              low[c] = std::min(low[c], channels[c]);
              high[c] = std::max(high[c], channels[c]);
            }
          }
        }
        ASSERT_TRUE(anyOpaque) << "a stray pixel in frame " << i << " at " << x << ", " << y;
        const int channels[3] = {edge.r, edge.g, edge.b};
        for (int c = 0; c < 3; ++c) {
          const int excess = std::max({0, low[c] - channels[c], channels[c] - high[c]});
          ASSERT_LE(excess * edge.a / 255, kMostStray)
              << "frame " << i << " at " << x << ", " << y << ", alpha " << edge.a;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EditorImages, KnobStrip,
                         ::testing::Values(KnobImage{"Knob_1.png", "blue", 200, 230, 150, 255},
                                           KnobImage{"Knob_2.png", "teal", 165, 190, 120, 220},
                                           KnobImage{"Knob_3.png", "dark blue", 210, 240, 90, 170}),
                         [](const ::testing::TestParamInfo<KnobImage>& info) {
                           return std::string("Knob_") + std::to_string(info.index + 1);
                         });
