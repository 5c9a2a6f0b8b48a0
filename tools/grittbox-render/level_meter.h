#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The level of a stream of samples over all its channels: peak, RMS, and how
// many samples lay beyond full scale (where integer output clips).
class LevelMeter {
 public:
  // Audio of any length, in pieces; allocates nothing.
  void Add(const float* samples, size_t count);

  double Peak() const { return peak_; }  // linear, largest absolute sample
  double Rms() const;                    // linear
  int64_t BeyondFullScale() const { return beyondFullScale_; }

 private:
  double peak_ = 0;
  double sumOfSquares_ = 0;
  int64_t count_ = 0;
  int64_t beyondFullScale_ = 0;
};

// "-6.02 dBFS", "+3.10 dBFS"; silence reads "-inf dBFS".
std::string DescribeDbfs(double linear);
