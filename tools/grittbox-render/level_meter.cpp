/*
 * Accumulates peak, sum of squares, sample count and the count of samples beyond full scale over
 * successive Add calls, so RMS over a whole stream comes out the same however the stream is split.
 * DescribeDbfs turns a linear level into dBFS.
 */
#include "tools/grittbox-render/level_meter.h"

#include <cmath>
#include <cstdio>

void LevelMeter::Add(const float* samples, size_t count) {
  double peak = peak_;
  double sum = 0;
  int64_t beyond = 0;
  for (size_t i = 0; i < count; ++i) {
    const double magnitude = std::fabs(static_cast<double>(samples[i]));
    peak = std::fmax(peak, magnitude);
    sum += magnitude * magnitude;
    // A magnitude of exactly 1.0 is not counted as beyond full scale.
    beyond += magnitude > 1.0 ? 1 : 0;
  }
  peak_ = peak;
  sumOfSquares_ += sum;
  count_ += static_cast<int64_t>(count);
  beyondFullScale_ += beyond;
}

double LevelMeter::Rms() const {
  return count_ > 0 ? std::sqrt(sumOfSquares_ / static_cast<double>(count_)) : 0.0;
}

std::string DescribeDbfs(double linear) {
  // Zero, negative and NaN levels read -inf; 0.5 gives "-6.02 dBFS".
  if (!(linear > 0)) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f dBFS", 20.0 * std::log10(linear));
  return text;
}
