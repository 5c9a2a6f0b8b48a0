/*
 * Draws the demo's picture into a memory bitmap: a header with title and settings, the dry and
 * processed lanes stacked below it, and a time axis at the bottom. DrawSoundPicture fills the
 * background and paints each lane column by column through DrawWave. It then lays the divider
 * lines over the waves and draws the text last, so labels sit on top. DrawTimeAxis turns only
 * background-coloured pixels into grid, so it has to run after both lanes or its grid would cover
 * no wave and be overdrawn. TimeTicks places and labels the ticks and works on its own as well.
 */
#include "tools/grittbox-demo/waveform_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/grittbox-demo/picture_text.h"
#include "tools/grittbox-demo/signal_stats.h"

namespace {
constexpr PIX_PixelWord kBackground = 0xFF16181D;
constexpr PIX_PixelWord kAxis = 0xFF3A3F4B;
constexpr PIX_PixelWord kFullScale = 0xFF282C36;
constexpr PIX_PixelWord kGrid = 0xFF20232A;
constexpr PIX_PixelWord kDivider = 0xFF6B7280;
constexpr PIX_PixelWord kDryEnvelope = 0xFF4696E6;
constexpr PIX_PixelWord kDryCore = 0xFFB8DEFF;
constexpr PIX_PixelWord kWetEnvelope = 0xFFEB7832;
constexpr PIX_PixelWord kWetCore = 0xFFFFD0AD;
constexpr PIX_PixelWord kTitle = 0xFFF2F4F7;
constexpr PIX_PixelWord kText = 0xFFC3C8D2;
constexpr PIX_PixelWord kQuietText = 0xFF8A919E;
constexpr double kHeadroom = 0.9;  // full scale reaches 90 % of a lane, so peaks stay visible
constexpr int kHeaderHeight = 36;
constexpr int kAxisHeight = 40;
constexpr int kMargin = 12;
constexpr double kTickSeconds = 0.5;

// A horizontal band of the picture: its first row, its row count, and the colours of the min-max
// span and of the brighter RMS core.
struct Lane {
  int top;
  int height;
  PIX_PixelWord envelope;
  PIX_PixelWord core;
};

// Writes outside the bitmap are dropped, so callers may pass any row or column; the index steps
// rows by RowPixels, the row stride, which may exceed the width.
void Put(PIX_MemBitmap& picture, int x, int y, PIX_PixelWord colour) {
  if (x < 0 || y < 0 || x >= picture.PixelWidth() || y >= picture.PixelHeight()) return;
  picture.PixelData()[static_cast<size_t>(y) * picture.RowPixels() + x] = colour;
}

void HorizontalLine(PIX_MemBitmap& picture, int y, PIX_PixelWord colour) {
  for (int x = 0; x < picture.PixelWidth(); ++x) Put(picture, x, y, colour);
}

void VerticalSpan(PIX_MemBitmap& picture, int x, int fromRow, int toRow, PIX_PixelWord colour) {
  // Swapping lets callers give the rows in either order; both ends are drawn.
  if (fromRow > toRow) std::swap(fromRow, toRow);
  for (int y = fromRow; y <= toRow; ++y) Put(picture, x, y, colour);
}

// The row of a sample value within a lane; values beyond full scale stop at its edge.
int RowOf(const Lane& lane, double value) {
  // With top 36 and height 201, middle is 136 and reach is 90, so +1.0 maps to row 46, -1.0 to 226
  // and 0 to 136; a value of 2.0 is clamped to 1/0.9 and lands on row 36, the lane's top.
  const double middle = lane.top + (lane.height - 1) / 2.0;
  const double reach = (lane.height - 1) / 2.0 * kHeadroom;
  const double row = middle - std::clamp(value, -1.0 / kHeadroom, 1.0 / kHeadroom) * reach;
  return static_cast<int>(std::lround(row));
}

void DrawWave(PIX_MemBitmap& picture, const Lane& lane, const std::vector<float>& signal,
              int channels) {
  // The guides go down first so the wave is drawn over them.
  HorizontalLine(picture, RowOf(lane, 1.0), kFullScale);
  HorizontalLine(picture, RowOf(lane, -1.0), kFullScale);
  HorizontalLine(picture, RowOf(lane, 0.0), kAxis);
  const auto frames = static_cast<int64_t>(signal.size() / channels);
  const int width = picture.PixelWidth();
  // An empty signal leaves only the guides.
  if (frames == 0) return;
  for (int x = 0; x < width; ++x) {
    // Integer division spreads frames over columns: with 1000 frames and 1200 columns, column 1
    // gets first 0 and last max(1, 1) = 1, so it repeats frame 0.
    const int64_t first = frames * x / width;
    // Every column shows at least one frame, even when there are fewer frames than columns.
    const int64_t last = std::max(first + 1, frames * (x + 1) / width);
    // Min and max start from the column's first sample, so no sentinel is needed; every channel of
    // each frame feeds the same span.
    float low = signal[first * channels];
    float high = low;
    double sumOfSquares = 0;
    for (int64_t i = first * channels; i < last * channels; ++i) {
      low = std::min(low, signal[i]);
      high = std::max(high, signal[i]);
      sumOfSquares += static_cast<double>(signal[i]) * signal[i];
    }
    // The divisor is at least channels, since last exceeds first, so it is never zero.
    const double rms = std::sqrt(sumOfSquares / static_cast<double>((last - first) * channels));
    VerticalSpan(picture, x, RowOf(lane, low), RowOf(lane, high), lane.envelope);
    // The core is held inside the min-max span: for a column whose samples are all positive, it
    // starts at the lowest sample, not at -rms.
    VerticalSpan(picture, x, RowOf(lane, std::max<double>(-rms, low)),
                 RowOf(lane, std::min<double>(rms, high)), lane.core);
  }
}

std::string PeakText(const std::vector<float>& signal) {
  const double peak = MeasureLevel(signal).peak;
  // The negated test catches NaN as well as zero and negatives, none of which have a logarithm; a
  // peak of 0.5 reads "peak -6.0 dBFS".
  if (!(peak > 0)) return "peak -inf dBFS";
  char text[48];
  std::snprintf(text, sizeof text, "peak %.1f dBFS", 20 * std::log10(peak));
  return text;
}

// The lane's name at its top left and its peak at its top right.
void LabelLane(PIX_MemBitmap& picture, PictureText& text, const Lane& lane, const char* name,
               const std::vector<float>& signal) {
  // An 18-pixel text row just below the lane's top, inset by the margin on both sides; the name
  // and the peak share it with opposite alignments.
  const IBounds row{kMargin, lane.top + 4, picture.PixelWidth() - kMargin, lane.top + 22};
  text.Draw(picture, name, row, PictureText::kLeft, kText);
  text.Draw(picture, PeakText(signal).c_str(), row, PictureText::kRight, kText);
}

void DrawTimeAxis(PIX_MemBitmap& picture, PictureText& text, double seconds, int top,
                  int lanesTop) {
  const int width = picture.PixelWidth();
  HorizontalLine(picture, top, kAxis);
  for (const TimeTick& tick : TimeTicks(seconds, kTickSeconds, width)) {
    for (int y = lanesTop; y < top; ++y) {
      const size_t at = static_cast<size_t>(y) * picture.RowPixels() + tick.x;
      // Grid goes only on background pixels, so waves, guides and dividers stay over it.
      if (picture.PixelData()[at] == kBackground) picture.PixelData()[at] = kGrid;
    }
    VerticalSpan(picture, tick.x, top, top + 5, kDivider);
    // Labels centred on their tick, kept inside the picture at both ends.
    const int labelWidth = text.Width(tick.label.c_str());
    // With width 1200 and a 30-pixel label at x 1199, the left edge is held at 1168 instead of
    // 1184; std::max keeps the upper bound at least 2 when a label is wider than the picture, so
    // std::clamp gets a valid range.
    const int left = std::clamp(tick.x - labelWidth / 2, 2, std::max(2, width - 2 - labelWidth));
    text.Draw(picture, tick.label.c_str(), IBounds{left, top + 7, left + labelWidth + 1, top + 23},
              PictureText::kLeft, kQuietText);
  }
  text.Draw(picture, "time in seconds", IBounds{0, top + 22, width, picture.PixelHeight()},
            PictureText::kCentre, kQuietText);
}
}  // namespace

std::vector<TimeTick> TimeTicks(double seconds, double step, int width) {
  std::vector<TimeTick> ticks;
  // A zero, negative or NaN duration or step gives no ticks, and so does a width under 2, which
  // leaves no span to divide.
  if (!(seconds > 0) || !(step > 0) || width < 2) return ticks;
  for (int i = 0;; ++i) {
    const double t = i * step;
    // The small tolerance keeps the final tick when i * step lands a hair beyond seconds by
    // rounding; with seconds 3.2 and step 0.5 the ticks run from 0 to 3 s and 3.5 ends the loop.
    if (t > seconds + step * 1e-9) break;
    char label[32];
    std::snprintf(label, sizeof label, "%g s", t);
    // For 2 s across 1200 pixels, 0.5 s falls at 0.25 * 1199 = 299.75, rounded to 300.
    const auto x = static_cast<int>(std::lround(t / seconds * (width - 1)));
    // The tolerance above can let t pass seconds slightly, so x is capped at the last column.
    ticks.push_back(TimeTick{std::min(x, width - 1), label});
  }
  return ticks;
}

std::unique_ptr<PIX_MemBitmap> DrawSoundPicture(const std::vector<float>& dry,
                                                const std::vector<float>& processed, int channels,
                                                const SoundPictureCaption& caption, int width,
                                                int height) {
  // Lanes get what the header and axis leave: 480 - 36 - 40 gives 404 rows.
  const int lanesHeight = height - kHeaderHeight - kAxisHeight;
  if (width < 2 || lanesHeight < 20 || channels <= 0) return nullptr;
  auto picture = std::make_unique<PIX_MemBitmap>(width, height);
  // A bitmap that got no pixel memory is reported as null too.
  if (picture->PixelData() == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) HorizontalLine(*picture, y, kBackground);

  // The processed lane takes the extra row when lanesHeight is odd: 405 splits into 202 and 203.
  const int half = lanesHeight / 2;
  const Lane dryLane{kHeaderHeight, half, kDryEnvelope, kDryCore};
  const Lane wetLane{kHeaderHeight + half, lanesHeight - half, kWetEnvelope, kWetCore};
  DrawWave(*picture, dryLane, dry, channels);
  DrawWave(*picture, wetLane, processed, channels);
  HorizontalLine(*picture, kHeaderHeight, kDivider);
  HorizontalLine(*picture, wetLane.top, kDivider);

  // If the system has no font, the picture is still returned, just without text.
  PictureText title(16, true);
  PictureText text(13, false);
  const IBounds header{kMargin, 0, width - kMargin, kHeaderHeight};
  title.Draw(*picture, "Grittbox demo", header, PictureText::kLeft, kTitle);
  text.Draw(*picture, caption.settings.c_str(), header, PictureText::kRight, kText);
  LabelLane(*picture, text, dryLane, "Dry input", dry);
  LabelLane(*picture, text, wetLane, "Processed output", processed);
  // The duration comes from the dry signal's frame count; a sample rate below 1 is treated as 1,
  // so the division never divides by zero.
  const double seconds =
      static_cast<double>(dry.size() / channels) / std::max(caption.sampleRate, 1);
  DrawTimeAxis(*picture, text, seconds, height - kAxisHeight, kHeaderHeight);
  return picture;
}
