/*
 * Checks Grittbox's processing against fixed numbers and against a plain per-sample model. The
 * coefficients are recomputed from parameter values only when ParamChanged is called with a valid
 * index, and the tests read them straight from Coefficient(). The noise source is one process-wide
 * state, set with Reset or Put and read back with Take, so each test fixes it before rendering and
 * compares where it ends up to count how many draws a block took. ReferenceChain replays the chain
 * one channel-sample at a time, and the render paths must match it, and each other, bit for bit.
 */
#include "effect/grittbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/noise_generator.h"

TEST(GrittboxEffect, CoefficientsAtDefaults) {
  Grittbox effect(nullptr);
  const Grittbox::Coefficients& k = effect.Coefficient();
  EXPECT_DOUBLE_EQ(k.driveGain, 5.00000001);
  // driveInverse is the reciprocal of driveGain: 1 / 5.00000001 is 0.1999999996 to ten places,
  // hence the tolerance rather than exact equality.
  EXPECT_NEAR(k.driveInverse, 0.1999999996, 1e-12);
  EXPECT_EQ(k.clipMakeup, 1.5);
  EXPECT_DOUBLE_EQ(k.holdStep, 0.525);
  EXPECT_EQ(k.fuzzDepth, 0.25);
  EXPECT_EQ(k.staticKeep, 0.5);
  EXPECT_EQ(k.wetGain, 0.5);
  EXPECT_EQ(k.dryGain, 0.5);
}

TEST(GrittboxEffect, CoefficientsFollowTheirParameterOnly) {
  Grittbox effect(nullptr);
  const Grittbox::Coefficients before = effect.Coefficient();
  // Writing values straight into the parameters changes nothing by itself, and ParamChanged with 5
  // or -1 recomputes nothing either, so the whole struct must still equal the copy.
  for (int i = 0; i < 5; ++i) effect.ParamAt(i)->value = 100.0;
  effect.ParamChanged(5);
  effect.ParamChanged(-1);
  EXPECT_EQ(std::memcmp(&before, &effect.Coefficient(), sizeof before), 0);

  // With Rate at 100 the hold step drops from 0.525 to 0.05, while driveGain, which follows
  // another parameter, keeps its old value.
  effect.ParamChanged(Grittbox::kRate);
  EXPECT_DOUBLE_EQ(effect.Coefficient().holdStep, 0.05);
  EXPECT_EQ(effect.Coefficient().driveGain, before.driveGain);
  // Mix at 100 gives all wet and no dry; at its default of 50 both gains are 0.5.
  effect.ParamChanged(Grittbox::kMix);
  EXPECT_EQ(effect.Coefficient().wetGain, 1.0);
  EXPECT_EQ(effect.Coefficient().dryGain, 0.0);
}

TEST(GrittboxEffect, ConstructionState) {
  Grittbox effect(nullptr);
  // holdCounter starts at 1.0, which the chain treats as due, so the very first sample is
  // captured.
  EXPECT_EQ(effect.State().holdCounter, 1.0);
  EXPECT_EQ(effect.State().burstLength, 8);
  EXPECT_FALSE(effect.State().burstActive);
  // Preset 0 is named "-" and its saved state takes 40 bytes.
  EXPECT_STREQ(effect.PresetAt(0)->name, "-");
  EXPECT_EQ(effect.PresetAt(0)->state.Size(), 40);
  EXPECT_STREQ(effect.MakerName(), "Tarnfield Audio, LLC");
  EXPECT_STREQ(effect.ParamAt(3)->name, "Static");
  EXPECT_EQ(effect.ParamAt(4)->precision, 2);
}

TEST(NoiseGenerator, SequenceFromStateZero) {
  uint32_t state = 0;
  const uint32_t expected[] = {907633515u, 2641306770u, 4111285669u};
  const double noise[] = {-0.5773502090014517, 0.22995431069284678, 0.9144665771164};
  for (int i = 0; i < 3; ++i) {
    // Draw moves state on in place, and the same state then feeds the next draw.
    const uint32_t draw = NoiseGenerator::Draw(state);
    EXPECT_EQ(draw, expected[i]);
    // The chain maps a 32-bit draw onto [-1, 1) by scaling with 2^-31 and subtracting 1: 907633515
    // / 2147483648 is about 0.42265, and minus 1 gives -0.57735.
    EXPECT_NEAR(draw * (1.0 / 2147483648.0) - 1, noise[i], 1e-13);
  }
}

TEST(GrittboxEffect, ZeroFramesDrawNothingAndKeepTheState) {
  Grittbox effect(nullptr);
  NoiseGenerator::Reset(12345u);
  double sample = 0.25;
  double* buffers[] = {&sample, &sample};
  // Zero and negative frame counts must return before any draw or write: the noise state, the hold
  // counter and the sample all stay as they were.
  effect.RenderDouble(buffers, buffers, 0);
  effect.RenderDouble(buffers, buffers, -3);
  EXPECT_EQ(NoiseGenerator::Take(), 12345u);
  EXPECT_EQ(effect.State().holdCounter, 1.0);
  EXPECT_EQ(sample, 0.25);
}

TEST(GrittboxEffect, StereoFramesTakeTwoDrawsPerChannelSampleOutsideBursts) {
  // State 0 gives no burst in the first checks (the second draws stay below the
  // threshold), so two frames of stereo take exactly eight draws.
  Grittbox effect(nullptr);
  NoiseGenerator::Reset(0);
  double in[2] = {0.1, 0.2}, outL[2], outR[2];
  double* inputs[] = {in, in};
  double* outputs[] = {outL, outR};
  effect.RenderDouble(inputs, outputs, 2);
  uint32_t state = 0;
  // Outside a burst each channel-sample takes one draw for the noise and one to test for a burst:
  // 2 frames × 2 channels × 2 draws is 8.
  for (int i = 0; i < 8; ++i) NoiseGenerator::Draw(state);
  EXPECT_EQ(NoiseGenerator::Take(), state);
  EXPECT_FALSE(effect.State().burstActive);
}

TEST(NoiseGenerator, FoldedStepsMatchTheSequence) {
  for (uint32_t state : {0u, 1u, 907633515u, 0xFFFFFFFFu, 0x80000000u, 123456789u}) {
    // stepped[0] is the start state and stepped[n] is the state after n single Draw calls; Peek<n>
    // must reach stepped[n] from the start state in one call, including for zero, all ones and the
    // top bit alone.
    uint32_t stepped[5] = {state};
    for (int n = 1; n <= 4; ++n) {
      stepped[n] = stepped[n - 1];
      NoiseGenerator::Draw(stepped[n]);
    }
    EXPECT_EQ(NoiseGenerator::Peek<1>(state), stepped[1]) << state;
    EXPECT_EQ(NoiseGenerator::Peek<2>(state), stepped[2]) << state;
    EXPECT_EQ(NoiseGenerator::Peek<3>(state), stepped[3]) << state;
    EXPECT_EQ(NoiseGenerator::Peek<4>(state), stepped[4]) << state;
  }
}

namespace {
// The per-sample chain written the plain way, one channel-sample after the
// other with every draw in sequence: the processing must give exactly these
// doubles however it is arranged for speed.
struct ReferenceChain {
  // A copy of the effect's coefficients, taken after its parameters are set.
  Grittbox::Coefficients k;
  // A copy of the effect's state taken at the same moment; from then on it changes only through
  // Process.
  Grittbox::ProcessingState s;
  // This chain's own noise state, stepped by Draw, to be compared with the effect's after each
  // block.
  uint32_t noise;

  uint32_t Draw() { return NoiseGenerator::Draw(noise); }
  double Process(double x) {
    const double y = x * k.driveGain;
    // Sample-and-hold: when the counter has reached 1 it drops by 1 and a new value is captured
    // through y / (y²/4 + 1), which peaks at 1 when y is 2, so the held value never exceeds
    // driveInverse × clipMakeup in size (0.2 × 1.5 = 0.3 at the defaults).
    if (s.holdCounter >= 1.0) {
      s.holdCounter = s.holdCounter - 1.0;
      s.heldValue = ((k.driveInverse * y) / ((y * y) * 0.25 + 1)) * k.clipMakeup;
    }
    // The counter rises only when holdStep is positive; at 0.05 per channel-sample it reaches 1
    // again after 20, and at 0.525 after about 2.
    if (k.holdStep > 0) s.holdCounter = s.holdCounter + k.holdStep;
    const double noiseValue = Draw() * (1.0 / 2147483648.0) - 1;
    // The noise moves the held value by up to fuzzDepth times itself: with fuzzDepth 0.25 the
    // result lies between 0.75 and 1.25 times heldValue.
    const double f = (noiseValue * s.heldValue) * k.fuzzDepth + s.heldValue;
    double out = f;
    // During a burst the level is multiplied by f on every channel-sample, so it compounds, and
    // the output blends f - p by staticKeep with p; the burst ends once burstCount reaches
    // burstLength, which is 8 at construction.
    if (s.burstActive) {
      s.burstCount = s.burstCount + 1;
      const double p = s.burstLevel * f;
      s.burstLevel = p;
      out = (f - p) * k.staticKeep + p;
      if (s.burstCount >= s.burstLength) s.burstActive = false;
    } else if (Draw() > 0xFF7CED91u) {
      s.burstActive = true;
      s.burstCount = 0;
      s.burstLevel = Draw() * (1.0 / 4294967296.0);
    }
    // Wet and dry mix the chain's output with the undriven input x.
    return k.wetGain * out + k.dryGain * x;
  }
};
}  // namespace

TEST(GrittboxEffect, ProcessingEqualsThePlainChainBitForBit) {
  // Settings across every coefficient's range, the benchmark's 60 % among them;
  // Static at 100 with many blocks makes bursts start in both channels.
  const double settings[][5] = {{50, 50, 50, 50, 50},   {60, 60, 60, 60, 60},
                                {0, 0, 0, 0, 0},        {100, 100, 100, 100, 100},
                                {30, 73, 100, 100, 80}, {90, 1, 25, 100, 100}};
  const int blockSizes[] = {1, 7, 64, 512};
  for (const auto& percent : settings) {
    Grittbox effect(nullptr);
    for (int i = 0; i < Grittbox::kParamCount; ++i) {
      effect.Effect().setParameter(&effect.Effect(), i, static_cast<float>(percent[i] / 100));
    }
    NoiseGenerator::Reset(0x2545F491u);
    // The reference takes the effect's coefficients and state after the parameters are set and
    // starts from the same noise seed, so both begin identical.
    ReferenceChain reference{effect.Coefficient(), effect.State(), 0x2545F491u};
    int bursts = 0;
    for (int block = 0; block < 160; ++block) {
      // Block lengths cycle through 1, 7, 64 and 512, so bursts and holds run across block edges
      // of every size.
      const int frames = blockSizes[block % 4];
      std::vector<double> left(frames), right(frames), outL(frames), outR(frames);
      for (int i = 0; i < frames; ++i) {
        left[i] = 0.9 * std::sin(0.05 * (block * 512 + i));
        right[i] = 0.7 * std::cos(0.031 * (block * 512 + i));
      }
      // Every other block in place, as hosts often process.
      const bool inPlace = block % 2 == 1;
      if (inPlace) {
        // In place, the outputs are filled with the input and passed as both, while left and right
        // keep the originals for the reference.
        outL = left;
        outR = right;
      }
      double* inputs[] = {inPlace ? outL.data() : left.data(),
                          inPlace ? outR.data() : right.data()};
      double* outputs[] = {outL.data(), outR.data()};
      effect.RenderDouble(inputs, outputs, frames);
      auto process = [&](double x) {
        const double out = reference.Process(x);
        // A burst has just started exactly when it is active with count 0, because a running burst
        // raises its count before anything else.
        bursts += reference.s.burstActive && reference.s.burstCount == 0 ? 1 : 0;
        return out;
      };
      for (int i = 0; i < frames; ++i) {
        // Left then right for each frame: the two channels share one hold counter, held value,
        // burst and noise stream, so the effect must interleave them the same way.
        const double wantL = process(left[i]);
        const double wantR = process(right[i]);
        // memcmp compares the doubles' bits, so even a last-bit rounding difference fails.
        ASSERT_EQ(std::memcmp(&wantL, &outL[i], sizeof wantL), 0)
            << "block " << block << " frame " << i << " left, settings " << percent[0];
        ASSERT_EQ(std::memcmp(&wantR, &outR[i], sizeof wantR), 0)
            << "block " << block << " frame " << i << " right, settings " << percent[0];
      }
      // The noise states must also agree after each block, which catches an extra or missing draw
      // even when the outputs happen to match.
      ASSERT_EQ(NoiseGenerator::Take(), reference.noise) << "block " << block;
    }
    if (percent[3] == 100) EXPECT_GT(bursts, 0) << "no burst was exercised";
  }
}

// The float pass widens and narrows inside the chain's own pass; the core's
// default converts the block through the scratch buffers around RenderDouble.
// For the same noise state both give the same floats, replacing and
// accumulating, in place or not, at lengths that end inside a chunk or a
// group of four, with bursts running across the block edges.
TEST(GrittboxEffect, FloatPassEqualsTheScratchPathBitForBit) {
  const double settings[][5] = {{60, 60, 60, 60, 60}, {30, 73, 100, 100, 80}};
  const int blockSizes[] = {1, 3, 4, 31, 32, 33, 100, 512};
  for (const auto& percent : settings) {
    for (const bool accumulate : {false, true}) {
      for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(testing::Message() << "static " << percent[3] << (accumulate ? ", adding" : "")
                                        << (inPlace ? ", in place" : ""));
        // Both instances get the same maximum block size and settings, and each keeps its own
        // noise state in fastNoise or scratchNoise.
        Grittbox fast(nullptr), scratch(nullptr);
        for (Grittbox* effect : {&fast, &scratch}) {
          // 512 is also the longest block length used below.
          effect->SetMaxBlockSize(512);
          for (int i = 0; i < Grittbox::kParamCount; ++i) {
            effect->Effect().setParameter(&effect->Effect(), i,
                                          static_cast<float>(percent[i] / 100));
          }
        }
        uint32_t fastNoise = 0x9E3779B9u, scratchNoise = 0x9E3779B9u;
        for (int block = 0; block < 96; ++block) {
          const int frames = blockSizes[block % 8];
          // Both paths get identical contents; outputs 2 and 3 start with their own signal, so
          // accumulating adds to something non-zero.
          std::vector<float> buffers[2][4];  // per path: inputs 0 and 1, outputs 0 and 1
          for (auto& path : buffers) {
            for (int c = 0; c < 4; ++c) {
              path[c].resize(frames);
              for (int i = 0; i < frames; ++i) {
                const double t = block * 512 + i;
                path[c][i] = static_cast<float>(c < 2 ? 0.9 * std::sin(0.05 * t + c)
                                                      : 0.3 * std::cos(0.02 * t + c));
              }
            }
          }
          auto render = [&](Grittbox& effect, std::vector<float>* path, uint32_t& noise,
                            bool base) {
            float* inputs[] = {path[0].data(), path[1].data()};
            float* outputs[] = {inPlace ? path[0].data() : path[2].data(),
                                inPlace ? path[1].data() : path[3].data()};
            // The noise state is process-wide, so each render loads its instance's saved state
            // with Put and saves it back with Take; otherwise the second render would continue the
            // first one's stream.
            NoiseGenerator::Put(noise);
            if (base) {
              // The qualified call skips the override and runs the base class's default, the
              // scratch-buffer path.
              effect.IPluginBase::RenderFloat(inputs, outputs, frames, accumulate);
            } else {
              effect.RenderFloat(inputs, outputs, frames, accumulate);
            }
            noise = NoiseGenerator::Take();
          };
          render(fast, buffers[0], fastNoise, false);
          render(scratch, buffers[1], scratchNoise, true);
          // All four buffers are compared, so a stray write into an input shows up as well.
          for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(
                std::memcmp(buffers[0][c].data(), buffers[1][c].data(), frames * sizeof(float)), 0)
                << "block " << block << ", buffer " << c;
          }
          ASSERT_EQ(fastNoise, scratchNoise) << "block " << block;
        }
        // burstCount belongs to the last burst only; a value above 0 shows that at least one burst
        // ran.
        if (percent[3] == 100) EXPECT_GT(fast.State().burstCount, 0) << "no burst was exercised";
      }
    }
  }
}
