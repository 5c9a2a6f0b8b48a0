// What a careless or hostile host hands in at the boundary, through the
// exported entry: normalized values outside [0, 1] and channels it leaves
// unconnected.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/loaded_plugin.h"

namespace {
// Each block is 256 frames, which is also the block size the instance is opened with.
constexpr int kFrames = 256;
// Written into outputs before a call, so an output the plug-in never touched still reads 7.
constexpr float kCanary = 7.0f;

std::string Display(const PluginInstance& plugin, int index) {
  char text[64] = {};
  // The display text for the parameter's current value, read through the dispatcher into a zeroed
  // buffer so that an empty reply gives an empty string.
  plugin.Dispatch(effGetParamDisplay, index, 0, text);
  return text;
}

std::string DisplayForNormalized(const PluginInstance& plugin, int index, float normalized) {
  char text[64] = {};
  // Dispatches the vendor-specific opcode with 7 as its index, the parameter as the value and the
  // normalized number as the option; the text comes back in the buffer.
  plugin.Dispatch(effVendorSpecific, 7, index, text, normalized);
  return text;
}

std::vector<float> Ramp(float from, float to) {
  std::vector<float> samples(kFrames);
  // Runs evenly from `from` at frame 0 to `to` at frame 255, where i / 255 reaches 1; equal ends
  // give a constant block.
  for (int i = 0; i < kFrames; ++i) samples[i] = from + (to - from) * i / (kFrames - 1);
  return samples;
}

class HostBoundary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared library must have loaded, else its error text explains why.
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    ASSERT_NE(plugin.get(), nullptr);
    // Opened at 44100 Hz with kFrames as the block size, before any test sends a block.
    plugin.Open(44100.0f, kFrames);
  }
  // One replacing block of two channels; the outputs start as canaries.
  void Process(const std::vector<float>& left, const std::vector<float>& right,
               std::vector<float>& outLeft, std::vector<float>& outRight) {
    // Copies, so a plug-in that writes in place cannot change the caller's vectors.
    std::vector<float> inLeft = left, inRight = right;
    outLeft.assign(kFrames, kCanary);
    outRight.assign(kFrames, kCanary);
    float* inputs[] = {inLeft.data(), inRight.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    plugin->processReplacing(plugin.get(), inputs, outputs, kFrames);
  }
  void Arrange(int inputs, int outputs) {
    VstSpeakerArrangement in{}, out{};
    in.numChannels = inputs;
    out.numChannels = outputs;
    // The input arrangement goes as the value argument and the output one as the pointer; a reply
    // of 1 means it was accepted.
    ASSERT_EQ(plugin.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
              1);
  }
  PluginInstance plugin;
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace

TEST_F(HostBoundary, NormalizedValuesAreHeldToTheirRange) {
  const struct {
    float hostValue;
    float heldTo;
  } cases[] = {{-0.5f, 0.0f}, {-1e32f, 0.0f}, {-kInfinity, 0.0f}, {1.5f, 1.0f}, {kInfinity, 1.0f}};
  // A second instance given the in-range value serves as the yardstick for every text.
  PluginInstance reference;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hostValue);
    for (int i = 0; i < 5; ++i) {
      plugin->setParameter(plugin.get(), i, c.hostValue);
      reference->setParameter(reference.get(), i, c.heldTo);
      // getParameter must return the held value itself, not the value the host sent.
      EXPECT_EQ(plugin->getParameter(plugin.get(), i), c.heldTo) << i;
      EXPECT_EQ(Display(plugin, i), Display(reference, i)) << i;
      EXPECT_EQ(DisplayForNormalized(plugin, i, c.hostValue),
                DisplayForNormalized(reference, i, c.heldTo))
          << i;
    }
    // Every sample stays a number, whatever the host sent.
    std::vector<float> outLeft, outRight;
    // Opposite ramps on the two channels, run with the held values.
    Process(Ramp(-0.9f, 0.9f), Ramp(0.9f, -0.9f), outLeft, outRight);
    for (int s = 0; s < kFrames; ++s) {
      ASSERT_TRUE(std::isfinite(outLeft[s]) && std::isfinite(outRight[s])) << "sample " << s;
    }
    // The saved state loads back into the same state, byte for byte.
    const std::vector<uint8_t> saved = plugin.GetChunk(false);
    PluginInstance restored;
    ASSERT_EQ(restored.SetChunk(false, saved), 1);
    EXPECT_EQ(restored.GetChunk(false), saved);
    EXPECT_EQ(restored.NormalizedParams(), plugin.NormalizedParams());
  }
}

TEST_F(HostBoundary, TheHoldHoldsAgainAtOnceAfterAHostileRate) {
  // Wet only, without noise: the output is the held, clipped input.
  plugin.SetPercent(50, 50, 0, 0, 100);
  std::vector<float> outLeft, outRight;
  for (float hostile : {-1e32f, -kInfinity}) {
    // The hostile Rate goes first and a block runs with it; then Rate returns to 1.0, and the
    // second block is the one checked.
    plugin->setParameter(plugin.get(), 1, hostile);
    Process(Ramp(-0.5f, 0.5f), Ramp(-0.5f, 0.5f), outLeft, outRight);
    plugin->setParameter(plugin.get(), 1, 1.0f);
    Process(Ramp(-0.5f, 0.5f), Ramp(-0.5f, 0.5f), outLeft, outRight);
    // At 100 % the hold captures one channel-sample in twenty, so the output
    // repeats itself; a counter run away by the hostile value would capture
    // every sample for minutes, or for good.
    int repeats = 0;
    // Only left is checked: at holdStep 0.05 the shared hold changes once per twenty
    // channel-samples, ten frames, so about 25 of the 255 neighbouring pairs differ and well over
    // the required 64 repeat.
    for (int s = 1; s < kFrames; ++s) repeats += outLeft[s] == outLeft[s - 1] ? 1 : 0;
    EXPECT_GT(repeats, kFrames / 4) << hostile;
  }
}

TEST_F(HostBoundary, UnconnectedInputsReadSilenceInEveryCallback) {
  plugin.SetPercent(50, 50, 50, 50, 0);  // dry only: the output is the input, exactly
  std::vector<float> outLeft, outRight;
  Process(Ramp(0.5f, 0.5f), Ramp(0.5f, 0.5f), outLeft, outRight);  // both inputs heard once
  // One input connected and two outputs: input 1 is now unconnected.
  Arrange(1, 2);

  const std::vector<float> left = Ramp(0.25f, 0.25f), right = Ramp(0.9f, 0.9f);
  // Each callback must read the unconnected input as silence, not the buffer the host still
  // passes.
  for (const char* callback : {"process", "processReplacing", "processDoubleReplacing"}) {
    SCOPED_TRACE(callback);
    const std::string name = callback;
    if (name == "processDoubleReplacing") {
      std::vector<double> outL, outR;
      plugin.ProcessDouble(std::vector<double>(left.begin(), left.end()),
                           std::vector<double>(right.begin(), right.end()), outL, outR);
      // 0.25 is exact in float, so the widened double is exact too.
      EXPECT_EQ(outL, std::vector<double>(kFrames, 0.25f));
      EXPECT_EQ(outR, std::vector<double>(kFrames, 0.0));
      continue;
    }
    std::vector<float> inLeft = left, inRight = right;
    // The outputs start at zero so that the adding process callback gives the same sums as the
    // replacing one.
    std::vector<float> outL(kFrames, 0.0f), outR(kFrames, 0.0f);
    float* inputs[] = {inLeft.data(), inRight.data()};
    float* outputs[] = {outL.data(), outR.data()};
    if (name == "process") {
      plugin->process(plugin.get(), inputs, outputs, kFrames);
    } else {
      plugin->processReplacing(plugin.get(), inputs, outputs, kFrames);
    }
    // Dry only, so the left output is the left input exactly.
    EXPECT_EQ(outL, left);
    EXPECT_EQ(outR, std::vector<float>(kFrames, 0.0f));  // not the 0.5 heard before
  }
}

TEST_F(HostBoundary, UnconnectedOutputsAreWrittenWithSilence) {
  // Two inputs and one output: output 1 is unconnected.
  Arrange(2, 1);
  const std::vector<float> left = Ramp(-0.5f, 0.5f), right = Ramp(0.5f, -0.5f);
  for (const char* callback : {"process", "processReplacing", "processDoubleReplacing"}) {
    SCOPED_TRACE(callback);
    const std::string name = callback;
    if (name == "processDoubleReplacing") {
      std::vector<double> inL(left.begin(), left.end()), inR(right.begin(), right.end());
      std::vector<double> outL(kFrames, kCanary), outR(kFrames, kCanary);
      double* inputs[] = {inL.data(), inR.data()};
      double* outputs[] = {outL.data(), outR.data()};
      plugin->processDoubleReplacing(plugin.get(), inputs, outputs, kFrames);
      // The connected output must have been written, and the unconnected one must hold 0, not the
      // canary.
      EXPECT_NE(outL, std::vector<double>(kFrames, kCanary));
      EXPECT_EQ(outR, std::vector<double>(kFrames, 0.0));
      continue;
    }
    std::vector<float> inL = left, inR = right;
    std::vector<float> outL(kFrames, kCanary), outR(kFrames, kCanary);
    float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    if (name == "process") {
      // Adding into the host's buffers: the unconnected one gets silence added.
      plugin->process(plugin.get(), inputs, outputs, kFrames);
      EXPECT_NE(outL, std::vector<float>(kFrames, kCanary));
      EXPECT_EQ(outR, std::vector<float>(kFrames, kCanary));
    } else {
      plugin->processReplacing(plugin.get(), inputs, outputs, kFrames);
      EXPECT_NE(outL, std::vector<float>(kFrames, kCanary));
      // Replacing writes the silence itself, so the canary becomes 0.
      EXPECT_EQ(outR, std::vector<float>(kFrames, 0.0f));
    }
  }
}

TEST_F(HostBoundary, MissingInputBuffersReadAsSilence) {
  plugin.SetPercent(50, 50, 50, 50, 0);  // dry only
  std::vector<float> outLeft, outRight;
  Process(Ramp(0.5f, 0.5f), Ramp(0.5f, 0.5f), outLeft, outRight);

  std::vector<float> floatLeft(kFrames, kCanary), floatRight(kFrames, kCanary);
  // Null input pointers go to both the float and the double callbacks, after a block in which both
  // inputs were heard at 0.5.
  float* noFloatInputs[] = {nullptr, nullptr};
  float* floatOutputs[] = {floatLeft.data(), floatRight.data()};
  plugin->processReplacing(plugin.get(), noFloatInputs, floatOutputs, kFrames);
  // Dry only, so silent inputs give silent outputs, and the canaries must be overwritten with 0.
  EXPECT_EQ(floatLeft, std::vector<float>(kFrames, 0.0f));
  EXPECT_EQ(floatRight, std::vector<float>(kFrames, 0.0f));

  std::vector<double> doubleLeft(kFrames, kCanary), doubleRight(kFrames, kCanary);
  double* noDoubleInputs[] = {nullptr, nullptr};
  double* doubleOutputs[] = {doubleLeft.data(), doubleRight.data()};
  plugin->processDoubleReplacing(plugin.get(), noDoubleInputs, doubleOutputs, kFrames);
  EXPECT_EQ(doubleLeft, std::vector<double>(kFrames, 0.0));
  EXPECT_EQ(doubleRight, std::vector<double>(kFrames, 0.0));
}
