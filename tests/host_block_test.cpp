// How RenderHostBlock hands a host's block to the plug-in: a float block
// straight to its RenderFloat when the buffers allow it, else through the
// scratch buffers; a double block from copies of its inputs when an output
// would overwrite another channel's input first.
#include "core/host_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/test_plugin.h"

namespace {
// Records each piece the plug-in's own float pass is given, then renders it
// the default way.
class FloatRecordingPlugin : public TestPlugin {
 public:
  FloatRecordingPlugin() : TestPlugin(TestPlugin::Setup("1-1 2-2")) {}
  void RenderFloat(float** inputs, float** outputs, int frames, bool accumulate) override {
    pieces.push_back({inputs[0], inputs[1], outputs[0], outputs[1], frames});
    IPluginBase::RenderFloat(inputs, outputs, frames, accumulate);
  }
  struct Piece {
    const float* in0;
    const float* in1;
    float* out0;
    float* out1;
    int frames;
  };
  std::vector<Piece> pieces;
};

enum class Layout { kSeparate, kInPlace, kCrossed, kSharedOutput, kShifted, kMissingInput };
}  // namespace

TEST(HostBlock, FloatBlocksGoStraightToThePluginOnlyWhenTheBuffersAllowIt) {
  const struct {
    const char* name;
    int connected;  // ports of each direction, from the first
    Layout layout;
    int announced;
    int start;
    int frames;
    bool direct;
  } cases[] = {
      {"separate buffers", 2, Layout::kSeparate, 64, 0, 64, true},
      {"in place", 2, Layout::kInPlace, 64, 0, 64, true},
      {"longer than announced, from frame 5", 2, Layout::kSeparate, 16, 5, 50, true},
      {"mono", 1, Layout::kSeparate, 64, 0, 64, false},
      {"an output on the other channel's input", 2, Layout::kCrossed, 64, 0, 64, false},
      {"both outputs on one buffer", 2, Layout::kSharedOutput, 64, 0, 64, false},
      {"an output overlapping its input one sample on", 2, Layout::kShifted, 64, 0, 64, false},
      {"an input the host left out", 2, Layout::kMissingInput, 64, 0, 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FloatRecordingPlugin plugin;
    plugin.SetMaxBlockSize(c.announced);
    plugin.ConnectInputs(0, 2, false);
    plugin.ConnectOutputs(0, 2, false);
    plugin.ConnectInputs(0, c.connected, true);
    plugin.ConnectOutputs(0, c.connected, true);
    const int stride = c.start + c.frames + 1;  // room for the shifted output
    std::vector<float> memory(4 * stride, 0.5f);
    float* in[] = {memory.data(), memory.data() + stride};
    float* separate[] = {memory.data() + 2 * stride, memory.data() + 3 * stride};
    float* out[] = {separate[0], separate[1]};
    switch (c.layout) {
      case Layout::kInPlace:
        out[0] = in[0];
        out[1] = in[1];
        break;
      case Layout::kCrossed:
        out[0] = in[1];
        break;
      case Layout::kSharedOutput:
        out[1] = out[0];
        break;
      case Layout::kShifted:
        out[0] = in[0] + 1;
        break;
      case Layout::kMissingInput:
        in[1] = nullptr;
        break;
      case Layout::kSeparate:
        break;
    }
    ASSERT_TRUE(RenderHostBlock(plugin, in, out, c.start, c.frames, false));
    if (!c.direct) {
      EXPECT_TRUE(plugin.pieces.empty());
      continue;
    }
    int done = 0;
    for (const auto& piece : plugin.pieces) {
      const int at = c.start + done;
      EXPECT_LE(piece.frames, c.announced);
      EXPECT_EQ(piece.in0, in[0] + at);
      EXPECT_EQ(piece.in1, in[1] + at);
      EXPECT_EQ(piece.out0, out[0] + at);
      EXPECT_EQ(piece.out1, out[1] + at);
      done += piece.frames;
    }
    EXPECT_EQ(done, c.frames);
  }
}

TEST(HostBlock, DoubleOutputsOnTheOtherChannelsInputsGetTheirOwnChannel) {
  // The default render passes each input through to its output, channel by
  // channel: written straight, output 0 would overwrite input 1 before
  // channel 1 is read.
  const struct {
    const char* name;
    int outputOnInput[2];  // the input buffer each output is, or -1 for its own
  } cases[] = {{"crossed", {1, 0}}, {"one crossed", {1, -1}}, {"in place", {0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlugin plugin(TestPlugin::Setup());
    plugin.SetMaxBlockSize(16);
    plugin.ConnectInputs(0, 2, true);
    plugin.ConnectOutputs(0, 2, true);
    constexpr int kFrames = 40;  // pieces of 16: the copies are per piece
    std::vector<double> left(kFrames), right(kFrames), own[2];
    for (int i = 0; i < kFrames; ++i) {
      left[i] = 0.01 * i;
      right[i] = -0.02 * i;
    }
    const std::vector<double> original[] = {left, right};
    double* in[] = {left.data(), right.data()};
    double* out[2];
    for (int k = 0; k < 2; ++k) {
      own[k].assign(kFrames, 7.0);
      out[k] = c.outputOnInput[k] < 0 ? own[k].data() : in[c.outputOnInput[k]];
    }
    ASSERT_TRUE(RenderHostBlock(plugin, in, out, 0, kFrames));
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(std::vector<double>(out[k], out[k] + kFrames), original[k]) << "output " << k;
    }
  }
}
