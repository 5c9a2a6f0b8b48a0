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

// Stage two needs draw - 2^31 as a double. Laid into the low bits of the
// double 2^52, a draw reads as exactly 2^52 + draw, so one subtraction gives
// the value: no integer conversion, whose shuffles contend with the
// chain's own for the same port.
constexpr uint64_t kDrawBits = 0x4330000000000000u;  // the double 2^52
constexpr double kDrawOffset = 4503601774854144.0;   // 2^52 + 2^31
inline uint64_t DrawAsDoubleBits(uint32_t draw) {
  return kDrawBits | draw;
}

// What a chunk's first stage leaves for the second: per channel and frame the
// held value and the noise draw, and the channel-samples the full chain had to
// compute itself (bursts) with the value to write, which replaces what the
// second stage writes there.
struct ChunkStage {
  double held[2][kChunkFrames];
  uint64_t draw[2][kChunkFrames];  // DrawAsDoubleBits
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
  // The input is read only then (a float widens exactly).
  template <typename Sample>
  inline void Hold(const Sample* x) {
    if (s.holdCounter >= 1.0) {
      s.holdCounter = s.holdCounter - 1.0;
      const double y = static_cast<double>(*x) * k.driveGain;
      s.heldValue = ((k.driveInverse * y) / ((y * y) * 0.25 + 1)) * k.clipMakeup;
    }
    s.holdCounter = s.holdCounter + holdIncrement;
  }

  // One channel-sample through the whole chain, every case.
  template <typename Sample>
  inline double Process(const Sample* in) {
    Hold(in);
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
    return k.wetGain * out + k.dryGain * static_cast<double>(*in);
  }

  // One frame in the usual case: no burst running (the caller knows) and
  // none starting in either channel-sample. Then the frame takes exactly four
  // draws, all computed from its first state, so the state's chain of
  // multiplies is one step per frame; what follows the hold is left to the
  // second stage. False, with nothing changed, when the frame needs Process.
  template <typename Sample>
  inline bool QuietFrame(const Sample* left, const Sample* right, ChunkStage& stage, int frame) {
    const uint32_t leftCheck = NoiseGenerator::Peek<2>(noise);
    const uint32_t rightCheck = NoiseGenerator::Peek<4>(noise);
    if (leftCheck > kBurstThreshold || rightCheck > kBurstThreshold) return false;
    stage.draw[0][frame] = DrawAsDoubleBits(NoiseGenerator::Peek<1>(noise));
    stage.draw[1][frame] = DrawAsDoubleBits(NoiseGenerator::Peek<3>(noise));
    noise = rightCheck;
    Hold(left);
    stage.held[0][frame] = s.heldValue;
    Hold(right);
    stage.held[1][frame] = s.heldValue;
    return true;
  }

  // Stage one over a chunk: the hold, the draws and the bursts, in order. A
  // finished channel-sample keeps the value to be written, from the output
  // as it is before stage two writes it.
  template <typename Samples, typename Sample>
  void SerialStage(const Sample* in0, const Sample* in1, const Sample* out0, const Sample* out1,
                   int frames, ChunkStage& stage) {
    int i = 0;
    while (i < frames) {
      if (!s.burstActive) {
        // Quiet frames leave no burst running, so the loop needn't ask again.
        while (i < frames && QuietFrame(in0 + i, in1 + i, stage, i)) ++i;
        if (i == frames) break;
      }
      stage.held[0][i] = stage.held[1][i] = 0.0;  // defined, though overwritten below
      stage.draw[0][i] = stage.draw[1][i] = DrawAsDoubleBits(0x80000000u);
      stage.finished[stage.finishedCount++] = {0, i, Samples::Result(Process(in0 + i), out0 + i)};
      stage.finished[stage.finishedCount++] = {1, i, Samples::Result(Process(in1 + i), out1 + i)};
      ++i;
    }
  }
};

// How the chain reads and writes a host's samples. Doubles pass as they are.
// Floats are widened where the chain reads them (exact: every float is a
// double) and narrowed as stage two writes them (and, when the host's buffer
// accumulates, added in float to what it holds): exactly what converting the
// block through double buffers gives, but inside the chain's own pass, with
// no pass of its own. Result is the value written for the chain's double r at
// out, read before anything is written there.
struct DoubleSamples {
  using Sample = double;
  static void Load4(const double* in, __m128d& lo, __m128d& hi) {
    lo = _mm_loadu_pd(in);
    hi = _mm_loadu_pd(in + 2);
  }
  static void Store4(double* out, __m128d lo, __m128d hi) {
    _mm_storeu_pd(out, lo);
    _mm_storeu_pd(out + 2, hi);
  }
  static double Result(double r, const double* /*out*/) { return r; }
};

struct FloatSamples {
  using Sample = float;
  // Each pair widened straight from memory: no shuffle to split four.
  static void Load4(const float* in, __m128d& lo, __m128d& hi) {
    lo = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in))));
    hi = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 2))));
  }
  // Two halves stored apart need no shuffle to join them.
  static void Store4(float* out, __m128d lo, __m128d hi) {
    _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(lo));
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 2), _mm_cvtpd_ps(hi));
  }
  static float Result(double r, const float* /*out*/) { return static_cast<float>(r); }
};

struct FloatSamplesAdded : FloatSamples {
  static void Store4(float* out, __m128d lo, __m128d hi) {
    const __m128 narrowed = _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    _mm_storeu_ps(out, _mm_add_ps(narrowed, _mm_loadu_ps(out)));
  }
  static float Result(double r, const float* out) { return static_cast<float>(r) + *out; }
};

// Stage two over one channel of a chunk: noise, fuzz and balance, which no
// channel-sample needs of another, four frames at a time. Each group is read
// before it is written, so the output may be the input.
template <typename Samples, typename Sample = typename Samples::Sample>
inline void ParallelStage(const SoundCoefficients& k, const double* held, const uint64_t* draw,
                          const Sample* in, Sample* out, int frames) {
  const __m128d scale = _mm_set1_pd(kTwoToMinus31);
  const __m128d fuzz = _mm_set1_pd(k.fuzzDepth);
  const __m128d wet = _mm_set1_pd(k.wetGain);
  const __m128d dry = _mm_set1_pd(k.dryGain);
  const __m128d drawOffset = _mm_set1_pd(kDrawOffset);
  const auto balance = [&](__m128d h, __m128d draws, __m128d x) {
    const __m128d noiseValue = _mm_mul_pd(_mm_sub_pd(draws, drawOffset), scale);
    const __m128d f = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(noiseValue, h), fuzz), h);
    return _mm_add_pd(_mm_mul_pd(wet, f), _mm_mul_pd(dry, x));
  };
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    __m128d dryLo, dryHi;
    Samples::Load4(in + i, dryLo, dryHi);
    const auto draws = [&](int at) {
      return _mm_loadu_pd(reinterpret_cast<const double*>(draw + i + at));
    };
    const __m128d lo = balance(_mm_loadu_pd(held + i), draws(0), dryLo);
    const __m128d hi = balance(_mm_loadu_pd(held + i + 2), draws(2), dryHi);
    Samples::Store4(out + i, lo, hi);
  }
  for (; i < frames; ++i) {
    const double noiseValue = SignedDraw(static_cast<uint32_t>(draw[i])) * kTwoToMinus31;
    const double f = (noiseValue * held[i]) * k.fuzzDepth + held[i];
    out[i] = Samples::Result(k.wetGain * f + k.dryGain * static_cast<double>(in[i]), out + i);
  }
}

// The chain over a block, chunk by chunk: stage one, stage two per channel,
// then the channel-samples stage one finished itself.
template <typename Samples, typename Sample = typename Samples::Sample>
void RunChunks(const SoundCoefficients& coefficients, SoundState& state, uint32_t& noise,
               const Sample* in0, const Sample* in1, Sample* out0, Sample* out1, int frames) {
  const double holdIncrement = coefficients.holdStep > 0 ? coefficients.holdStep : 0.0;
  SampleStep step{coefficients, state, noise, holdIncrement};
  ChunkStage stage;
  for (int start = 0; start < frames; start += kChunkFrames) {
    const int n = std::min(kChunkFrames, frames - start);
    stage.finishedCount = 0;
    step.SerialStage<Samples>(in0 + start, in1 + start, out0 + start, out1 + start, n, stage);
    ParallelStage<Samples>(coefficients, stage.held[0], stage.draw[0], in0 + start, out0 + start,
                           n);
    ParallelStage<Samples>(coefficients, stage.held[1], stage.draw[1], in1 + start, out1 + start,
                           n);
    Sample* outs[] = {out0 + start, out1 + start};
    for (int f = 0; f < stage.finishedCount; ++f) {
      outs[stage.finished[f].channel][stage.finished[f].frame] =
          static_cast<Sample>(stage.finished[f].out);
    }
  }
  noise = step.noise;
  state = step.s;
}
}  // namespace

void RunSoundChain(const SoundCoefficients& coefficients, SoundState& state, uint32_t& noise,
                   const double* in0, const double* in1, double* out0, double* out1, int frames) {
  RunChunks<DoubleSamples>(coefficients, state, noise, in0, in1, out0, out1, frames);
}

void RunSoundChain(const SoundCoefficients& coefficients, SoundState& state, uint32_t& noise,
                   const float* in0, const float* in1, float* out0, float* out1, int frames,
                   bool accumulate) {
  if (accumulate) {
    RunChunks<FloatSamplesAdded>(coefficients, state, noise, in0, in1, out0, out1, frames);
  } else {
    RunChunks<FloatSamples>(coefficients, state, noise, in0, in1, out0, out1, frames);
  }
}
