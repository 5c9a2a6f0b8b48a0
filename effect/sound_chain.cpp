#include "effect/sound_chain.h"

#include <emmintrin.h>

#include <algorithm>

#include "effect/noise_generator.h"

namespace {
constexpr double kTwoToMinus31 = 1.0 / 2147483648.0;
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr uint32_t kBurstThreshold = 0xFF7CED91u;  // about one check in 500 starts a burst
// Frames per chunk: the chunk's held values and draws stay in the first-level cache.
constexpr int kChunkFrames = 32;

// The noise value of a draw is draw * 2^-31 - 1, which is exactly
// (draw - 2^31) * 2^-31: the draw read as a signed number with its top bit
// flipped gives the same double without the subtraction.
inline int32_t SignedDraw(uint32_t draw) {
  return static_cast<int32_t>(draw ^ 0x80000000u);
}

// What a chunk's first stage leaves for the second: per channel and frame the
// held value and the noise draw, and the channel-samples the full chain had to
// compute itself (bursts), which the second stage must not overwrite.
struct ChunkStage {
  double held[2][kChunkFrames];
  int32_t draw[2][kChunkFrames];
  struct Finished {
    int channel;
    int frame;
    double out;
  } finished[2 * kChunkFrames];
  int finishedCount = 0;
};

// The serial part of the chain. Coefficients and state are locals of the
// block so the compiler keeps them in registers.
struct SampleStep {
  SoundCoefficients k;
  SoundState s;
  uint32_t noise;
  double holdIncrement;  // holdStep where it advances the counter, else +0, which changes nothing

  // The sample-and-hold: captures the clipped drive when the counter is due.
  inline void Hold(double x) {
    if (s.holdCounter >= 1.0) {
      s.holdCounter = s.holdCounter - 1.0;
      const double y = x * k.driveGain;
      s.heldValue = ((k.driveInverse * y) / ((y * y) * 0.25 + 1)) * k.clipMakeup;
    }
    s.holdCounter = s.holdCounter + holdIncrement;
  }

  // One channel-sample through the whole chain, every case.
  inline double Process(double x) {
    Hold(x);
    // The second draw is computed from the same state as the first, in
    // parallel: the sequence is the same, the chain of multiplies half as long.
    const uint32_t secondDraw = NoiseGenerator::Peek<2>(noise);
    const double noiseValue = SignedDraw(NoiseGenerator::Draw(noise)) * kTwoToMinus31;
    const double f = (noiseValue * s.heldValue) * k.fuzzDepth + s.heldValue;
    double out;
    if (s.burstActive) {
      s.burstCount = s.burstCount + 1;
      const double p = s.burstLevel * f;
      s.burstLevel = p;
      out = (f - p) * k.staticKeep + p;
      if (s.burstCount >= s.burstLength) s.burstActive = false;
    } else {
      noise = secondDraw;
      if (secondDraw > kBurstThreshold) {
        s.burstActive = true;
        s.burstCount = 0;
        s.burstLevel = NoiseGenerator::Draw(noise) * kTwoToMinus32;
      }
      out = f;
    }
    return k.wetGain * out + k.dryGain * x;
  }

  // One frame in the usual case: no burst running and none starting in either
  // channel-sample. Then the frame takes exactly four draws, all computed from
  // its first state, so the state's chain of multiplies is one step per frame;
  // what follows the hold is left to the second stage. False, with nothing
  // changed, when the frame needs Process.
  inline bool QuietFrame(double left, double right, ChunkStage& stage, int frame) {
    if (s.burstActive) return false;
    const uint32_t leftCheck = NoiseGenerator::Peek<2>(noise);
    const uint32_t rightCheck = NoiseGenerator::Peek<4>(noise);
    if (leftCheck > kBurstThreshold || rightCheck > kBurstThreshold) return false;
    stage.draw[0][frame] = SignedDraw(NoiseGenerator::Peek<1>(noise));
    stage.draw[1][frame] = SignedDraw(NoiseGenerator::Peek<3>(noise));
    noise = rightCheck;
    Hold(left);
    stage.held[0][frame] = s.heldValue;
    Hold(right);
    stage.held[1][frame] = s.heldValue;
    return true;
  }

  // Stage one over a chunk: the hold, the draws and the bursts, in order.
  void SerialStage(const double* in0, const double* in1, int frames, ChunkStage& stage) {
    for (int i = 0; i < frames; ++i) {
      if (QuietFrame(in0[i], in1[i], stage, i)) continue;
      stage.held[0][i] = stage.held[1][i] = 0.0;  // defined, though overwritten below
      stage.draw[0][i] = stage.draw[1][i] = 0;
      stage.finished[stage.finishedCount++] = {0, i, Process(in0[i])};
      stage.finished[stage.finishedCount++] = {1, i, Process(in1[i])};
    }
  }
};

// Stage two over one channel of a chunk: noise, fuzz and balance, which no
// channel-sample needs of another, two frames at a time. Each pair is read
// before it is written, so the output may be the input.
void ParallelStage(const SoundCoefficients& k, const double* held, const int32_t* draw,
                   const double* in, double* out, int frames) {
  const __m128d scale = _mm_set1_pd(kTwoToMinus31);
  const __m128d fuzz = _mm_set1_pd(k.fuzzDepth);
  const __m128d wet = _mm_set1_pd(k.wetGain);
  const __m128d dry = _mm_set1_pd(k.dryGain);
  int i = 0;
  for (; i + 2 <= frames; i += 2) {
    const __m128d h = _mm_loadu_pd(held + i);
    const __m128d noiseValue = _mm_mul_pd(
        _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(draw + i))), scale);
    const __m128d f = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(noiseValue, h), fuzz), h);
    const __m128d x = _mm_loadu_pd(in + i);
    _mm_storeu_pd(out + i, _mm_add_pd(_mm_mul_pd(wet, f), _mm_mul_pd(dry, x)));
  }
  for (; i < frames; ++i) {
    const double f = ((draw[i] * kTwoToMinus31) * held[i]) * k.fuzzDepth + held[i];
    out[i] = k.wetGain * f + k.dryGain * in[i];
  }
}
}  // namespace

void RunSoundChain(const SoundCoefficients& coefficients, SoundState& state, uint32_t& noise,
                   const double* in0, const double* in1, double* out0, double* out1, int frames) {
  const double holdIncrement = coefficients.holdStep > 0 ? coefficients.holdStep : 0.0;
  SampleStep step{coefficients, state, noise, holdIncrement};
  ChunkStage stage;
  for (int start = 0; start < frames; start += kChunkFrames) {
    const int n = std::min(kChunkFrames, frames - start);
    stage.finishedCount = 0;
    step.SerialStage(in0 + start, in1 + start, n, stage);
    ParallelStage(coefficients, stage.held[0], stage.draw[0], in0 + start, out0 + start, n);
    ParallelStage(coefficients, stage.held[1], stage.draw[1], in1 + start, out1 + start, n);
    double* outs[] = {out0 + start, out1 + start};
    for (int f = 0; f < stage.finishedCount; ++f) {
      outs[stage.finished[f].channel][stage.finished[f].frame] = stage.finished[f].out;
    }
  }
  noise = step.noise;
  state = step.s;
}
