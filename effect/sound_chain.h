#pragma once
#include <cstdint>

// The coefficients the parameters set (written only when a parameter changes)
// and the processing state carried from sample to sample and block to block.
struct SoundCoefficients {
  double driveGain, driveInverse, clipMakeup, holdStep, fuzzDepth, staticKeep, wetGain, dryGain;
};
struct SoundState {
  double holdCounter;
  double heldValue;
  bool burstActive;
  int32_t burstCount;
  int32_t burstLength;
  double burstLevel;
};

// The effect's chain over one block of two channels, taken channel-sample by
// channel-sample in the order left, right, left, ...: drive and clip into the
// shared sample-and-hold, noise, crackle bursts and the dry/wet balance. The
// doubles are exactly those of that order, whatever the arrangement for speed.
// Audio thread, under the instance lock. Each output may be the input of its
// channel; it overlaps no other buffer.
void RunSoundChain(const SoundCoefficients& coefficients, SoundState& state, uint32_t& noise,
                   const double* in0, const double* in1, double* out0, double* out1, int frames);
// The same chain on a host's 32-bit buffers, widening and narrowing inside its
// own pass: each output gets exactly the float of the double result (added in
// float to what it holds, when accumulating), as converting the block through
// double buffers gives. The same thread, lock and buffers as above.
void RunSoundChain(const SoundCoefficients& coefficients, SoundState& state, uint32_t& noise,
                   const float* in0, const float* in1, float* out0, float* out1, int frames,
                   bool accumulate);
