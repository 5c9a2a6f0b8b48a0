// Grittbox.clap's processing against the VST 2.4 plug-in's: the same input,
// settings and noise state give the same samples, whether the CLAP host sends
// 32- or 64-bit buffers, mono or stereo, in place or not, with parameter
// changes at sample offsets inside its blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/denormal_guard.h"
#include "tests/clap_test_host.h"
#include "tests/loaded_plugin.h"

using namespace hostclap;

namespace {
constexpr VstInt32 kRandomStateIndex = 0x47725364;  // the VST 2.4 plug-in's 'GrSd'
constexpr uint32_t kSeed = 0x2468ACE1u;
constexpr int kParams = 5;

// A parameter set to a plain value from a frame on.
struct Change {
  uint32_t frame;
  uint32_t param;
  double plain;
};
// Percentages whose hundredths are exact in a float, so both formats hold the same doubles.
using Settings = std::vector<double>;

template <typename Sample>
Channels<Sample> Signal(int channels, int frames) {
  Channels<Sample> in(static_cast<size_t>(channels),
                      std::vector<Sample>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c) {
    for (int i = 0; i < frames; ++i) {
      in[c][i] = Sample(1.3 * std::sin(0.013 * i * (c + 1)) + 0.2 * std::cos(0.0007 * i * i));
    }
  }
  return in;
}

// The VST 2.4 plug-in's output: the settings, then the signal in pieces split
// at each change, as one host's automation would reach it.
template <typename Sample>
Channels<Sample> RenderVst(const Settings& settings, const Channels<Sample>& in,
                           const std::vector<Change>& changes) {
  PluginInstance vst;
  vst.Open(44100.0f, 4096);
  if (in.size() == 1) {
    VstSpeakerArrangement mono{};
    mono.type = kSpeakerArrMono;
    mono.numChannels = 1;
    vst.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono);
  }
  for (int i = 0; i < kParams; ++i) {
    vst->setParameter(vst.get(), i, static_cast<float>(settings[i] / 100));
  }
  EXPECT_EQ(vst.Dispatch(effVendorSpecific, kRandomStateIndex, kSeed), 0xBEEF);
  const int frames = int(in[0].size());
  Channels<Sample> source = in, out(2, std::vector<Sample>(size_t(frames)));
  source.resize(2, std::vector<Sample>(size_t(frames)));  // a mono host still hands two
  size_t next = 0;
  for (int done = 0; done < frames;) {
    while (next < changes.size() && int(changes[next].frame) <= done) {
      const Change& c = changes[next++];
      vst->setParameter(vst.get(), int(c.param), static_cast<float>(c.plain / 100));
    }
    const int end =
        next < changes.size() ? std::min<int>(int(changes[next].frame), frames) : frames;
    Sample* inputs[] = {source[0].data() + done, source[1].data() + done};
    Sample* outputs[] = {out[0].data() + done, out[1].data() + done};
    if constexpr (sizeof(Sample) == 4) {
      vst->processReplacing(vst.get(), inputs, outputs, end - done);
    } else {
      vst->processDoubleReplacing(vst.get(), inputs, outputs, end - done);
    }
    done = end;
  }
  out.resize(in.size());
  return out;
}

// The CLAP plug-in's output: the settings through a flush while inactive,
// then blocks of blockFrames with each change as an event at its offset.
template <typename Sample>
Channels<Sample> RenderClap(const Settings& settings, const Channels<Sample>& in,
                            const std::vector<Change>& changes, uint32_t blockFrames,
                            bool inPlace) {
  TestHost host;
  Instance plugin(host);
  EXPECT_TRUE(plugin.Ready());
  InputEvents initial;
  for (int i = 0; i < kParams; ++i) initial.Value(0, uint32_t(i), settings[i]);
  OutputEvents none;
  plugin.params->flush(plugin.get(), initial.List(), none.List());
  EXPECT_TRUE(none.seen.empty());
  EXPECT_TRUE(plugin.Activate(44100.0, blockFrames));
  EXPECT_TRUE(plugin.Seed(kSeed));
  const size_t frames = in[0].size();
  Channels<Sample> out(in.size(), std::vector<Sample>(frames));
  size_t next = 0;
  for (size_t start = 0; start < frames; start += blockFrames) {
    const size_t n = std::min<size_t>(blockFrames, frames - start);
    InputEvents events;
    while (next < changes.size() && changes[next].frame < start + n) {
      events.Value(uint32_t(changes[next].frame - start), changes[next].param, changes[next].plain);
      ++next;
    }
    Channels<Sample> blockIn(in.size()), blockOut(in.size(), std::vector<Sample>(n));
    for (size_t c = 0; c < in.size(); ++c) {
      blockIn[c].assign(in[c].begin() + long(start), in[c].begin() + long(start + n));
    }
    EXPECT_EQ(Process(plugin, blockIn, inPlace ? nullptr : &blockOut, events.List()),
              kProcessContinue);
    for (size_t c = 0; c < in.size(); ++c) {
      const auto& result = inPlace ? blockIn[c] : blockOut[c];
      std::copy(result.begin(), result.end(), out[c].begin() + long(start));
    }
  }
  Settings last = settings;
  for (const Change& c : changes) last[c.param] = c.plain;
  for (uint32_t id = 0; id < kParams; ++id) EXPECT_EQ(plugin.Value(id), last[id]) << id;
  return out;
}

class ClapProcessing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library::Instance().Factory(), nullptr) << Library::Instance().Error();
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  }
};

const Settings kLoud = {62.5, 37.5, 75, 12.5, 87.5};
const Settings kSoft = {25, 87.5, 12.5, 62.5, 50};
const std::vector<Change> kAutomation = {
    {0, 0, 25},     {100, 1, 75}, {100, 4, 87.5}, {333, 2, 12.5},
    {700, 3, 62.5}, {1535, 4, 0}, {1536, 0, 100}, {2000, 1, 12.5},
};
}  // namespace

TEST_F(ClapProcessing, TheSameSamplesAsTheVst2PluginInEveryLayout) {
  const struct {
    const char* what;
    bool doubles;
    int channels;
    bool inPlace;
    uint32_t block;
    const Settings& settings;
    const std::vector<Change>& changes;
  } cases[] = {
      {"float stereo", false, 2, false, 512, kLoud, {}},
      {"double stereo", true, 2, false, 300, kSoft, {}},
      {"float stereo in place", false, 2, true, 1024, kLoud, {}},
      {"double mono", true, 1, false, 256, kLoud, {}},
      {"float mono in place", false, 1, true, 128, kSoft, {}},
      {"float stereo automated", false, 2, false, 512, kSoft, kAutomation},
      {"double stereo automated in place", true, 2, true, 700, kLoud, kAutomation},
      {"float mono automated", false, 1, false, 4096, kLoud, kAutomation},
  };
  constexpr int kFrames = 2600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.doubles) {
      const Channels<double> in = Signal<double>(c.channels, kFrames);
      const Channels<double> vst = RenderVst(c.settings, in, c.changes);
      const Channels<double> clap = RenderClap(c.settings, in, c.changes, c.block, c.inPlace);
      ASSERT_EQ(clap.size(), vst.size());
      for (size_t ch = 0; ch < vst.size(); ++ch) EXPECT_EQ(clap[ch], vst[ch]) << "channel " << ch;
      EXPECT_NE(clap[0], in[0]);  // the effect did something
    } else {
      const Channels<float> in = Signal<float>(c.channels, kFrames);
      const Channels<float> vst = RenderVst(c.settings, in, c.changes);
      const Channels<float> clap = RenderClap(c.settings, in, c.changes, c.block, c.inPlace);
      ASSERT_EQ(clap.size(), vst.size());
      for (size_t ch = 0; ch < vst.size(); ++ch) EXPECT_EQ(clap[ch], vst[ch]) << "channel " << ch;
      EXPECT_NE(clap[0], in[0]);
    }
  }
}

TEST_F(ClapProcessing, EventsAreReadAsTheSheetSaysAndTheRestSkipped) {
  // One block of 512: what a host may put beside its value events.
  const Channels<float> in = Signal<float>(2, 512);
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  ASSERT_TRUE(plugin.Activate(44100.0, 512));
  InputEvents events;
  events.Value(10, 0, 80).Last().header.type = kEventNoteOn;      // a note: no note ports, skipped
  events.Value(20, 0, 80).Last().header.space_id = 1;             // another space
  events.Value(30, 0, 80).Last().header.size = 40;                // shorter than a value event
  events.Value(40, 9, 80);                                        // no such parameter
  events.Value(45, 0, 80).Last().header.type = kEventParamMod;    // not modulatable
  events.Value(50, 0, std::numeric_limits<double>::quiet_NaN());  // ignored
  events.Value(200, 1, -5);                                       // held to 0
  events.Value(400, 4, 250);                                      // held to 100
  events.Value(100, 2, 12.5);  // out of order: at the next frame still to come, 400
  events.Value(9999, 3, 0);    // beyond the block: after its last frame
  ASSERT_TRUE(plugin.Seed(kSeed));
  Channels<float> source = in, out(2, std::vector<float>(512));
  ASSERT_EQ(Process(plugin, source, &out, events.List()), kProcessContinue);

  const std::vector<Change> expected = {{200, 1, 0}, {400, 4, 100}, {400, 2, 12.5}, {512, 3, 0}};
  const Channels<float> vst = RenderVst(Settings(5, 50.0), in, expected);
  EXPECT_EQ(out[0], vst[0]);
  EXPECT_EQ(out[1], vst[1]);
  const double values[] = {50, 0, 12.5, 0, 100};
  for (uint32_t id = 0; id < 5; ++id) EXPECT_EQ(plugin.Value(id), values[id]) << id;
}

TEST_F(ClapProcessing, OutputMasksAndChannelsBeyondTheEffectsTwo) {
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  ASSERT_TRUE(plugin.Activate(44100.0, 256));
  // Silence marked constant on the way in is still read; the output is marked
  // constant nowhere; a third output channel gets silence.
  Channels<float> in(2, std::vector<float>(256, 0.0f)), out(3, std::vector<float>(256, 5.0f));
  std::vector<float*> inPointers = {in[0].data(), in[1].data()};
  std::vector<float*> outPointers = {out[0].data(), out[1].data(), out[2].data()};
  audio_buffer inBuffer{inPointers.data(), nullptr, 2, 0, 0x3};
  audio_buffer outBuffer{outPointers.data(), nullptr, 3, 0, 0x7};
  InputEvents events;
  OutputEvents sent;
  process_data data{};
  data.frames_count = 256;
  data.audio_inputs = &inBuffer;
  data.audio_outputs = &outBuffer;
  data.audio_inputs_count = data.audio_outputs_count = 1;
  data.in_events = events.List();
  data.out_events = sent.List();
  ASSERT_TRUE(plugin.Seed(kSeed));
  ASSERT_EQ(plugin->process(plugin.get(), &data), kProcessContinue);
  EXPECT_EQ(outBuffer.constant_mask, 0u);
  EXPECT_EQ(out[2], std::vector<float>(256, 0.0f));
  const Channels<float> vst = RenderVst(Settings(5, 50.0), in, {});
  EXPECT_EQ(out[0], vst[0]);
  EXPECT_EQ(out[1], vst[1]);
  EXPECT_TRUE(sent.seen.empty());
}

#if defined(GRITTBOX_HAS_MXCSR)
TEST_F(ClapProcessing, TheHostsFloatingPointModeSurvivesAndDenormalsCountAsZero) {
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  const unsigned original = _mm_getcsr();
  // Round toward zero, flush-to-zero and denormals-are-zero off: a mode no
  // call may leave changed.
  const unsigned distinctive = (original & ~0x8040u & ~0x6000u) | 0x6000u;
  _mm_setcsr(distinctive);
  const bool activated = plugin->activate(plugin.get(), 44100.0, 1, 128);
  const unsigned afterActivate = _mm_getcsr();
  Channels<float> in32 = Signal<float>(2, 128), out32(2, std::vector<float>(128));
  Channels<double> in64 = Signal<double>(2, 128), out64(2, std::vector<double>(128));
  InputEvents events;
  events.Value(64, 0, 25);
  Process(plugin, in32, &out32, events.List());
  const unsigned afterFloat = _mm_getcsr();
  Process(plugin, in64, &out64, events.List());
  const unsigned afterDouble = _mm_getcsr();
  process_data refused{};  // an early return holds the guard too
  plugin->process(plugin.get(), &refused);
  const unsigned afterRefused = _mm_getcsr();
  OutputEvents sent;
  plugin.params->flush(plugin.get(), events.List(), sent.List());
  const unsigned afterFlush = _mm_getcsr();
  plugin->reset(plugin.get());
  const unsigned afterReset = _mm_getcsr();
  _mm_setcsr(original);
  ASSERT_TRUE(activated);
  EXPECT_EQ(afterActivate, distinctive);
  EXPECT_EQ(afterFloat, distinctive);
  EXPECT_EQ(afterDouble, distinctive);
  EXPECT_EQ(afterRefused, distinctive);
  EXPECT_EQ(afterFlush, distinctive);
  EXPECT_EQ(afterReset, distinctive);

  // Denormal input is heard as silence, at no extra cost: each render on a
  // fresh instance, from the same noise state.
  auto render = [&](double sample) {
    TestHost renderHost;
    Instance fresh(renderHost);
    EXPECT_TRUE(fresh.Activate(44100.0, 128));
    Channels<double> in(2, std::vector<double>(128, sample)), out(2, std::vector<double>(128));
    EXPECT_TRUE(fresh.Seed(kSeed));
    EXPECT_EQ(Process(fresh, in, &out), kProcessContinue);
    return out;
  };
  const double denormal = std::numeric_limits<double>::denorm_min() * 4096;
  ASSERT_TRUE(std::fpclassify(denormal) == FP_SUBNORMAL);
  const Channels<double> heard = render(denormal);
  EXPECT_EQ(heard, render(0.0));
  EXPECT_NE(heard, render(1e-3));  // the effect is not silent: the comparison says something
  EXPECT_EQ(_mm_getcsr(), original);
}
#endif
