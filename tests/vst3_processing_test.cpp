// The VST 3 plug-in's buses and processing, against the VST 2.4 plug-in
// loaded beside it: for the same input, settings and noise state both must
// give the same samples, in every sample size and arrangement, with host
// automation applied at its sample offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/loaded_plugin.h"
#include "tests/vst3_host.h"
#include "vst2/plugin_vst.h"

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define TEST_HAS_MXCSR 1
#endif

using namespace host3;

namespace {
constexpr uint32_t kSeed = 0x5EED1234;
constexpr VstInt32 kRandomStateIndex = 0x47725364;  // the VST 2.4 plug-in's 'GrSd'
// The block size both plug-ins are started with. Renders are cut into process calls of at most
// this many frames.
constexpr int kBlock = 512;

// Values a float holds exactly, so both formats get the very same doubles.
const std::vector<double> kSettings = {75.0, 25.0, 37.5, 12.5, 87.5};

// Each channel is a slow sine plus a quieter, faster one whose rate grows with the channel,
// phase-shifted by the channel index, so the rows differ and peak below 0.95. Frame 0 gives 0 on
// channel 0 and 0.8·sin(1) ≈ 0.673 on channel 1.
std::vector<std::vector<double>> TestSignal(int channels, int frames) {
  std::vector<std::vector<double>> signal(static_cast<size_t>(channels),
                                          std::vector<double>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c) {
    for (int i = 0; i < frames; ++i) {
      signal[size_t(c)][size_t(i)] =
          0.8 * std::sin(0.031 * i + c) + 0.15 * std::sin(0.77 * i * (c + 1));
    }
  }
  return signal;
}

// Converts each channel element by element. For float this rounds once, and both plug-ins are
// given copies of the same converted data.
template <typename Sample>
std::vector<std::vector<Sample>> As(const std::vector<std::vector<double>>& signal) {
  std::vector<std::vector<Sample>> out;
  for (const auto& channel : signal) out.emplace_back(channel.begin(), channel.end());
  return out;
}

// Where two renders first differ, or "" when they are the same.
template <typename Sample>
std::string FirstDifference(const std::vector<std::vector<Sample>>& a,
                            const std::vector<std::vector<Sample>>& b) {
  // Exact equality is demanded, with no tolerance. Returning text lets EXPECT_EQ against "" print
  // where the renders first part.
  if (a.size() != b.size()) return "channel counts differ";
  for (size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return "lengths differ";
    for (size_t i = 0; i < a[c].size(); ++i) {
      // Written as a negated ==, so a NaN on either side counts as a difference.
      if (!(a[c][i] == b[c][i])) {
        return "channel " + std::to_string(c) + " frame " + std::to_string(i) + ": " +
               std::to_string(a[c][i]) + " vs " + std::to_string(b[c][i]);
      }
    }
  }
  return "";
}

// One process call of the host's buffers, from frame start, for frames.
template <typename Sample>
tresult ProcessRange(Vst3Plugin& plugin, std::vector<std::vector<Sample>>& in,
                     std::vector<std::vector<Sample>>& out, int start, int frames,
                     ParamChanges* changes) {
  // Pointers start at `start`, so the plug-in sees frames [start, start + frames) of each channel.
  // If `out` is `in`, the pointers alias and processing is in place.
  std::vector<Sample*> ins, outs;
  for (auto& channel : in) ins.push_back(channel.data() + start);
  for (auto& channel : out) outs.push_back(channel.data() + start);
  // Silence flags of 0 mark no input channel as silent.
  AudioBusBuffers inBus{int32_t(ins.size()), 0, ins.data()};
  AudioBusBuffers outBus{int32_t(outs.size()), 0, outs.data()};
  ProcessData data{};
  data.processMode = kRealtime;
  // An 8-byte Sample is double, so it is announced as 64-bit.
  data.symbolicSampleSize = sizeof(Sample) == 8 ? kSample64 : kSample32;
  data.numSamples = frames;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  // Only the calls given changes carry them; later blocks pass null, so a setting is delivered
  // once.
  data.inputParameterChanges = changes != nullptr ? changes->Changes() : nullptr;
  return plugin.Process(&data);
}

// The VST 2.4 plug-in in the same state: opened, seeded, set.
void PrepareVst2(PluginInstance& vst2, const std::vector<double>& percent) {
  // The same rate and maximum block as the VST 3 side.
  vst2.Open(44100.0f, kBlock);
  vst2.Dispatch(effVendorSpecific, kRandomStateIndex, VstIntPtr(kSeed));
  for (size_t i = 0; i < percent.size(); ++i) {
    // setParameter takes 0 to 1, so percent is divided by 100; 37.5 becomes 0.375, exact in a
    // float.
    vst2->setParameter(vst2.get(), VstInt32(i), float(percent[i] / 100.0));
  }
}

template <typename Sample>
void ProcessVst2(PluginInstance& vst2, std::vector<std::vector<Sample>>& in,
                 std::vector<std::vector<Sample>>& out, int start, int frames) {
  std::vector<Sample*> ins, outs;
  for (auto& channel : in) ins.push_back(channel.data() + start);
  for (auto& channel : out) outs.push_back(channel.data() + start);
  // A VST 2.4 host hands every call a buffer per declared pin, connected or not.
  std::vector<Sample> spareIn(static_cast<size_t>(frames));
  std::vector<Sample> spareOut(static_cast<size_t>(frames));
  while (ins.size() < 2) ins.push_back(spareIn.data());
  while (outs.size() < 2) outs.push_back(spareOut.data());
  // Chosen at compile time, so the double entry point only ever receives double pointers and the
  // float one float pointers.
  if constexpr (sizeof(Sample) == 8) {
    vst2->processDoubleReplacing(vst2.get(), ins.data(), outs.data(), frames);
  } else {
    vst2->processReplacing(vst2.get(), ins.data(), outs.data(), frames);
  }
}

class Vst3Processing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(plugin_.Ok());
  }
  // Seeds the noise and hands the settings to the processor in a block of no audio.
  void Prepare(const std::vector<double>& percent) {
    // These ASSERTs return from Prepare only. The calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_EQ(plugin_.SetRandomState(kSeed), kOk);
    ASSERT_EQ(SendSettings(plugin_, percent), kOk);
  }
  Vst3Plugin plugin_;
};
}  // namespace

TEST_F(Vst3Processing, OneStereoAudioBusEachWayAndTheArrangementsItTakes) {
  EXPECT_EQ(plugin_.BusCount(kAudio, kInput), 1);
  EXPECT_EQ(plugin_.BusCount(kAudio, kOutput), 1);
  EXPECT_EQ(plugin_.BusCount(kEvent, kInput), 0);
  EXPECT_EQ(plugin_.BusCount(kEvent, kOutput), 0);
  for (int32_t dir : {kInput, kOutput}) {
    BusInfo info;
    // The 0x55 fill makes any field BusInfoOf leaves unwritten show as a mismatch instead of
    // passing as zero.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(plugin_.BusInfoOf(kAudio, dir, 0, info), kOk);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, dir);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(std::u16string(info.name), dir == kInput ? u"Input" : u"Output");
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, kDefaultActive);
    EXPECT_NE(plugin_.BusInfoOf(kAudio, dir, 1, info), kOk);
    EXPECT_NE(plugin_.BusInfoOf(kEvent, dir, 0, info), kOk);
    EXPECT_EQ(plugin_.ArrangementOf(dir), kStereo);
  }
  EXPECT_EQ(plugin_.CanProcess(kSample32), kOk);
  EXPECT_EQ(plugin_.CanProcess(kSample64), kOk);
  // A symbolic size other than the two defined ones is refused.
  EXPECT_NE(plugin_.CanProcess(2), kOk);
  EXPECT_EQ(Invoke<uint32_t()>(plugin_.processor, slot::kGetLatencySamples), 0u);
  EXPECT_EQ(Invoke<uint32_t()>(plugin_.processor, slot::kGetTailSamples), 0u);
  void* requirements = Query(plugin_.component, kIProcessContextRequirements);
  ASSERT_NE(requirements, nullptr);
  // The test expects no process-context requirement flags, so the plug-in asks the host for no
  // transport or tempo fields.
  EXPECT_EQ(Invoke<uint32_t()>(requirements, slot::kGetProcessContextRequirements), 0u);
  Release(requirements);

  // Each request in turn; a refused one leaves stereo, the nearest pair.
  const struct {
    Arrangement in, out;
    int32_t ins, outs;
    bool accepted;
    Arrangement after;
  } cases[] = {
      {kMono, kMono, 1, 1, true, kMono},
      {kStereo, kStereo, 1, 1, true, kStereo},
      {kMono, kMono, 1, 1, true, kMono},
      {kMono, kStereo, 1, 1, false, kStereo},
      {kStereo, kMono, 1, 1, false, kStereo},
      {kFiveOne, kFiveOne, 1, 1, false, kStereo},
      {0, 0, 1, 1, false, kStereo},
      {kMono, kMono, 2, 1, false, kStereo},
      {kStereo, kStereo, 1, 0, false, kStereo},
  };
  // Cases run in order on one plug-in, each on what the last left. Row four follows a mono row and
  // still expects stereo after its refusal, so a refused request always ends in stereo, not in the
  // previous pair.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " -> " + std::to_string(c.out));
    // Besides the arrangements, one bus each way is required: two inputs or no outputs are
    // refused.
    EXPECT_EQ(plugin_.SetArrangements(c.in, c.out, c.ins, c.outs) == kOk, c.accepted);
    for (int32_t dir : {kInput, kOutput}) {
      EXPECT_EQ(plugin_.ArrangementOf(dir), c.after);
      BusInfo info{};
      ASSERT_EQ(plugin_.BusInfoOf(kAudio, dir, 0, info), kOk);
      // Mono reports one channel. Every other accepted arrangement here reports two.
      EXPECT_EQ(info.channelCount, c.after == kMono ? 1 : 2);
    }
  }
  // Buses switch while inactive only.
  EXPECT_EQ(plugin_.ActivateBus(kAudio, kInput, 0, true), kOk);
  // Only audio bus 0 exists to switch. Event buses are refused.
  EXPECT_NE(plugin_.ActivateBus(kAudio, kInput, 1, true), kOk);
  EXPECT_NE(plugin_.ActivateBus(kEvent, kInput, 0, true), kOk);
  ASSERT_TRUE(plugin_.Start());
  // Once started, bus switching is refused.
  EXPECT_NE(plugin_.ActivateBus(kAudio, kOutput, 0, false), kOk);
}

TEST_F(Vst3Processing, GivesTheVst24PluginsSamplesInEverySampleSizeInPlaceOrNot) {
  for (bool doubles : {false, true}) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(doubles ? "64-bit" : "32-bit") + (inPlace ? " in place" : ""));
      // A fresh plug-in for each of the four combinations, so noise and settings from one cannot
      // leak into the next.
      Vst3Plugin plugin;
      ASSERT_TRUE(plugin.Start(doubles ? kSample64 : kSample32, kBlock));
      ASSERT_EQ(plugin.SetRandomState(kSeed), kOk);
      PluginInstance vst2;
      PrepareVst2(vst2, kSettings);

      // 3 × 512 − 100 = 1436 frames, cut as 512, 512 and 412, so the last call is shorter than a
      // block.
      constexpr int kFrames = 3 * kBlock - 100;
      const auto signal = TestSignal(2, kFrames);
      // A generic lambda. Its argument only carries the type: 0.0 selects double, 0.0f selects
      // float.
      auto run = [&](auto sample) {
        using Sample = decltype(sample);
        auto in3 = As<Sample>(signal), in2 = As<Sample>(signal);
        // Outputs start at 9, so a frame neither side writes still shows as a difference.
        std::vector<std::vector<Sample>> out3(2, std::vector<Sample>(kFrames, Sample(9)));
        auto out2 = out3;
        ParamChanges settings;
        AddSettings(settings, kSettings);
        for (int start = 0; start < kFrames; start += kBlock) {
          const int n = std::min(kBlock, kFrames - start);
          // In place, the VST 3 side processes `in3` onto itself. The VST 2.4 side always writes
          // to `out2`.
          auto& target = inPlace ? in3 : out3;
          ASSERT_EQ(ProcessRange(plugin, in3, target, start, n, start == 0 ? &settings : nullptr),
                    kOk);
          ProcessVst2(vst2, in2, out2, start, n);
        }
        // In place, the result is in `in3`.
        EXPECT_EQ(FirstDifference(inPlace ? in3 : out3, out2), "");
      };
      if (doubles) {
        run(0.0);
      } else {
        run(0.0f);
      }
    }
  }
}

TEST_F(Vst3Processing, MonoAsTheVst24PluginProcessesItAndTwoChannelsAfterAMonoRequest) {
  constexpr int kFrames = 700;
  const auto signal = TestSignal(2, kFrames);
  for (int channels : {1, 2}) {
    SCOPED_TRACE(std::to_string(channels) + " channel(s) passed after kMono");
    Vst3Plugin plugin;
    // The mono request is made before Start, while the plug-in is inactive.
    ASSERT_EQ(plugin.SetArrangements(kMono, kMono), kOk);
    ASSERT_TRUE(plugin.Start(kSample32, kBlock));
    ASSERT_EQ(plugin.SetRandomState(kSeed), kOk);
    PluginInstance vst2;
    // Only the one-channel run tells the VST 2.4 plug-in mono both ways; a result of 1 means it
    // accepted. With two channels it keeps its default.
    if (channels == 1) {
      VstSpeakerArrangement in{}, out{};
      FillSpeakerArrangement(in, 1);
      FillSpeakerArrangement(out, 1);
      ASSERT_EQ(vst2.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
                1);
    }
    PrepareVst2(vst2, kSettings);
    // Ardour asks for mono and may still pass both pins: the call's count rules.
    auto in3 = As<float>(signal), in2 = As<float>(signal);
    // Keeps the first channel, or both, of the stereo test signal.
    in3.resize(size_t(channels));
    in2.resize(size_t(channels));
    auto out3 = in3, out2 = in2;
    ParamChanges settings;
    AddSettings(settings, kSettings);
    // The first call carries the settings over 512 frames; the second covers the remaining 700 −
    // 512 = 188.
    ASSERT_EQ(ProcessRange(plugin, in3, out3, 0, kBlock, &settings), kOk);
    ASSERT_EQ(ProcessRange(plugin, in3, out3, kBlock, kFrames - kBlock, nullptr), kOk);
    ProcessVst2(vst2, in2, out2, 0, kBlock);
    ProcessVst2(vst2, in2, out2, kBlock, kFrames - kBlock);
    EXPECT_EQ(FirstDifference(out3, out2), "");
  }
}

TEST_F(Vst3Processing, AutomationPointsTakeEffectAtTheirOffsets) {
  ASSERT_TRUE(plugin_.Start(kSample32, kBlock));
  Prepare(kSettings);
  PluginInstance vst2;
  PrepareVst2(vst2, kSettings);

  // Rate jumps (two points a sample apart) and moves on; Mix changes twice;
  // Clip gets NaN (ignored) and 1.5 (held to 1); Fuzz's point before the
  // block counts from its start, and Static's past the end holds from the
  // next block on.
  ParamChanges changes;
  // Each Add gives a parameter id and its points as (offset, normalized value).
  changes.Add(1, {{100, 0.25}, {101, 0.75}, {300, 0.5}});
  changes.Add(4, {{37, 0.25}, {400, 1.0}});
  changes.Add(0, {{50, std::numeric_limits<double>::quiet_NaN()}, {200, 1.5}});
  changes.Add(2, {{-5, 0.125}});
  changes.Add(3, {{kBlock + 20, 0.75}});
  changes.Add(77, {{10, 0.5}});  // no such parameter
  // What the VST 2.4 host does at each offset.
  const struct {
    int offset;
    VstInt32 index;
    float value;
  } steps[] = {{0, 2, 0.125f}, {37, 4, 0.25f}, {100, 1, 0.25f}, {101, 1, 0.75f},
               {200, 0, 1.0f}, {300, 1, 0.5f}, {400, 4, 1.0f},  {kBlock, 3, 0.75f}};

  const auto signal = TestSignal(2, 2 * kBlock);
  auto in3 = As<float>(signal), in2 = As<float>(signal);
  auto out3 = in3, out2 = in2;
  ASSERT_EQ(ProcessRange(plugin_, in3, out3, 0, kBlock, &changes), kOk);
  ASSERT_EQ(ProcessRange(plugin_, in3, out3, kBlock, kBlock, nullptr), kOk);
  // `done` counts frames already rendered. Each step renders up to its offset, then sets the
  // value. Example: offset 0 renders nothing; offset 37 renders frames 0–36 first; the step at 512
  // renders 400–511. The last call covers 512–1023.
  int done = 0;
  for (const auto& step : steps) {
    if (step.offset > done) ProcessVst2(vst2, in2, out2, done, step.offset - done);
    // Offsets are ascending; max only keeps `done` from moving backward.
    done = std::max(done, step.offset);
    vst2->setParameter(vst2.get(), step.index, step.value);
  }
  // The NaN point and parameter 77 have no step, since the VST 3 side must ignore them.
  ProcessVst2(vst2, in2, out2, done, 2 * kBlock - done);
  EXPECT_EQ(FirstDifference(out3, out2), "");
  // The processor's values are what the host set last.
  MemoryStream state3;
  ASSERT_EQ(plugin_.GetState(state3), kOk);
  // The VST 3 state and the VST 2.4 program chunk hold the same bytes once the same values are
  // set.
  EXPECT_EQ(state3.bytes, vst2.GetChunk(false));
}

TEST_F(Vst3Processing, ABlockOfNoSamplesDeliversValuesAndTouchesNoAudio) {
  ASSERT_TRUE(plugin_.Start());
  const std::vector<uint8_t> before = plugin_.State();
  ParamChanges changes;
  changes.Add(4, {{0, 0.25}});
  // One float serves as every input and output channel, so any sample write would change it.
  float canary = 3.0f;
  float* channels[] = {&canary, &canary};
  AudioBusBuffers bus{2, 0, channels};
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 0;
  data.numInputs = data.numOutputs = 1;
  data.inputs = data.outputs = &bus;
  data.inputParameterChanges = changes.Changes();
  ASSERT_EQ(plugin_.Process(&data), kOk);
  EXPECT_EQ(canary, 3.0f);
  // A changed state shows the value at offset 0 was applied although there was no audio.
  EXPECT_NE(plugin_.State(), before);
  // No buffers at all, as hosts send pure parameter blocks.
  data.numInputs = data.numOutputs = 0;
  data.inputs = data.outputs = nullptr;
  data.numSamples = 16;
  EXPECT_EQ(plugin_.Process(&data), kOk);
}

TEST_F(Vst3Processing, SilenceFlagsTellWhichOutputChannelsHoldOnlyZeros) {
  ASSERT_TRUE(plugin_.Start());
  // A fresh instance holds nothing yet: silence in gives silence out.
  std::vector<std::vector<float>> block(2, std::vector<float>(256, 0.0f));
  std::vector<float*> pointers = {block[0].data(), block[1].data()};
  AudioBusBuffers bus{2, 0, pointers.data()};
  // Output flags start with every bit set, so the expected 0x3 (bit per channel, two channels)
  // must come from the plug-in.
  AudioBusBuffers out{2, ~uint64_t{0}, pointers.data()};
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 256;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &bus;
  data.outputs = &out;
  ASSERT_EQ(plugin_.Process(&data), kOk);
  EXPECT_EQ(out.silenceFlags, 0x3u);
  // Sound in one channel: the hold the channels share carries it into both.
  block[0].assign(256, 0.5f);
  // Reset to both bits, so a result of 0 shows the plug-in cleared them.
  out.silenceFlags = 0x3;
  ASSERT_EQ(plugin_.Process(&data), kOk);
  EXPECT_EQ(out.silenceFlags, 0u);
}

#if defined(TEST_HAS_MXCSR)
TEST_F(Vst3Processing, KeepsTheHostsMxcsrAndTreatsDenormalsAsZeros) {
  ASSERT_TRUE(plugin_.Start(kSample64, 256));
  // A second instance renders true zeros with the same settings and seed, as the reference the
  // denormal render must equal exactly.
  Vst3Plugin zeros;
  ASSERT_TRUE(zeros.Start(kSample64, 256));
  const unsigned saved = _mm_getcsr();
  // Round toward zero, every exception masked, no flush: a host's own choice.
  const unsigned hostControl = (saved & ~0xE040u) | 0x6000u;
  // 4.9e-322 is below the smallest normal double, a denormal that should act as zero.
  std::vector<std::vector<double>> denormal(2, std::vector<double>(256, 4.9e-322));
  std::vector<std::vector<double>> zero(2, std::vector<double>(256, 0.0));
  for (int block = 0; block < 3; ++block) {
    ParamChanges settings, settings2;
    if (block == 0) {
      AddSettings(settings, {100.0, 10.0, 80.0, 60.0, 100.0});
      AddSettings(settings2, {100.0, 10.0, 80.0, 60.0, 100.0});
    }
    // Both instances are reseeded each block so their noise stays in step.
    ASSERT_EQ(plugin_.SetRandomState(kSeed), kOk);
    _mm_setcsr(hostControl);
    // Render64 overwrites the buffers with its output; they are refilled at the end of each block.
    const tresult result = plugin_.Render64(denormal, &settings);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    ASSERT_EQ(result, kOk);
    // 0xFFC0 keeps the control bits and drops the six exception flags, which arithmetic may set.
    EXPECT_EQ(after & 0xFFC0u, hostControl & 0xFFC0u) << "the control word changed";
    ASSERT_EQ(zeros.SetRandomState(kSeed), kOk);
    _mm_setcsr(hostControl);  // the same rounding for both
    const tresult reference = zeros.Render64(zero, &settings2);
    _mm_setcsr(saved);
    ASSERT_EQ(reference, kOk);
    EXPECT_EQ(FirstDifference(denormal, zero), "") << "block " << block;
    for (auto& channel : denormal) channel.assign(256, 4.9e-322);
    for (auto& channel : zero) channel.assign(256, 0.0);
  }
}
#endif
