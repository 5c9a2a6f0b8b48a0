// The LV2 plug-ins as a host drives them: loaded from the built bundle,
// instantiated through lv2_descriptor, their ports connected and run. What
// they render is compared, sample for sample, with the VST 2.4 plug-in fed the
// same input, settings and noise state.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <xmmintrin.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "effect/grittbox.h"
#include "tests/loaded_plugin.h"
#include "tests/lv2_bundle.h"

namespace {
// The index the reference sends with effVendorSpecific, with the state as its value, so the VST
// 2.4 plug-in's noise can be started from the same state that SeedNoise gives the LV2 instance.
constexpr VstInt32 kVstRandomStateIndex = 0x47725364;  // 'GrSd'
constexpr uint32_t kNoiseState = 0x2468ACE1u;
// Used only as control values, to check that both plug-ins treat non-finite settings alike.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// These indices serve both kLv2Plugins and lv2_descriptor: descriptor 0 is the stereo plug-in and
// descriptor 1 the one whose URI ends in #mono.
constexpr int kStereo = 0;
constexpr int kMono = 1;

// Settings whose percentages divided by 100 are exact floats, so the VST 2.4
// plug-in (normalized floats) and LV2 (plain floats) carry the same values.
const std::vector<std::vector<float>> kExactSettings = {
    {75, 25, 50, 12.5, 62.5}, {100, 100, 100, 100, 100}, {50, 0, 25, 87.5, 100}, {0, 50, 0, 0, 50}};

// A signal with content on both channels, at levels the clip stage shapes.
std::vector<float> TestSignal(int frames, int channel) {
  std::vector<float> signal(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // Time in seconds at 44100 Hz, the rate both plug-ins are given. Channel 0 peaks near 0.9: a
    // 220 Hz sine at 0.8 plus a 0.1 sine advancing 0.37 radians per sample. Any channel other than
    // 0 gets the 331 Hz tone, so channels 2 and 3 repeat channel 1.
    const double t = i / 44100.0;
    signal[i] = channel == 0 ? float(0.8 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(0.37 * i))
                             : float(0.5 * std::sin(2 * M_PI * 331 * t + 1.0));
  }
  return signal;
}

// The VST 2.4 plug-in in the arrangement of one of the LV2 plug-ins.
class VstReference {
 public:
  // The calls go in this order: open, then rate and block size, then the arrangement, and only
  // then effMainsChanged with 1 to start processing.
  explicit VstReference(int channels) : channels_(channels) {
    plugin_.Dispatch(effOpen);
    plugin_.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    plugin_.Dispatch(effSetBlockSize, 0, 1024);
    // Only the mono layout changes the arrangement; the stereo reference keeps the one it opened
    // with.
    if (channels == 1) {
      VstSpeakerArrangement in{}, out{};
      in.type = out.type = kSpeakerArrMono;
      in.numChannels = out.numChannels = 1;
      plugin_.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    }
    plugin_.Dispatch(effMainsChanged, 0, 1);
  }
  // Construction ends in a null plug-in if the VST library failed to load.
  bool IsOpen() const { return plugin_.get() != nullptr; }
  void Seed(uint32_t state) { plugin_.Dispatch(effVendorSpecific, kVstRandomStateIndex, state); }
  // Percentages, as a VST 2.4 host hands them over: normalized floats.
  void Set(const std::vector<float>& percent) {
    for (size_t i = 0; i < percent.size(); ++i) {
      plugin_->setParameter(plugin_.get(), VstInt32(i), percent[i] / 100.0f);
    }
  }
  // The whole input goes through in one processReplacing call, always with two input and two
  // output buffers. For mono, resize pads the second input with zeros and the second output is
  // dropped afterwards. For example, one channel of 3000 frames comes back as one channel of 3000.
  std::vector<std::vector<float>> Process(const std::vector<std::vector<float>>& input) {
    const size_t frames = input[0].size();
    std::vector<std::vector<float>> in = input, out(2, std::vector<float>(frames));
    in.resize(2, std::vector<float>(frames));
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    plugin_->processReplacing(plugin_.get(), inputs, outputs, VstInt32(frames));
    out.resize(static_cast<size_t>(channels_));
    return out;
  }

 private:
  // The number of output channels Process returns, 1 or 2.
  int channels_;
  PluginInstance plugin_;
};

// Runs a host's blocks of the given sizes through an LV2 instance, in place in
// its port buffers, and gathers the output.
std::vector<std::vector<float>> RunLv2(Lv2Instance& plugin,
                                       const std::vector<std::vector<float>>& input,
                                       const std::vector<int>& blocks) {
  // The output has one vector per input channel. The blocks must all be positive: a zero size
  // never advances done and never ends the loop. The instance's port buffers must hold the largest
  // block.
  std::vector<std::vector<float>> output(input.size());
  size_t done = 0;
  for (size_t b = 0; done < input[0].size(); ++b) {
    // Block sizes cycle and the last one is cut to what remains. For 12000 frames with {1, 64,
    // 1000, 5000, 7}, the first cycle covers 6072 frames. Then come 1, 64 and 1000, reaching 7137,
    // and a final 4863 instead of 5000.
    const size_t frames = std::min<size_t>(blocks[b % blocks.size()], input[0].size() - done);
    // SetInput copies from frame done onward, as far as the buffer reaches. Only the first frames
    // samples are run and gathered.
    for (size_t c = 0; c < input.size(); ++c) plugin.SetInput(int(c), input[c], done);
    plugin.Run(uint32_t(frames));
    for (size_t c = 0; c < input.size(); ++c) {
      output[c].insert(output[c].end(), plugin.Output(int(c)).begin(),
                       plugin.Output(int(c)).begin() + frames);
    }
    done += frames;
  }
  return output;
}

// Channel c is TestSignal's channel c, so stereo gets two different signals.
std::vector<std::vector<float>> Signal(int channels, int frames) {
  std::vector<std::vector<float>> signal;
  for (int c = 0; c < channels; ++c) signal.push_back(TestSignal(frames, c));
  return signal;
}

// Bit for bit, so NaNs and signed zeros count too.
bool SameSamples(const std::vector<float>& a, const std::vector<float>& b) {
  // The sizes are compared first, so memcmp never reads past the shorter vector.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class Lv2Plugin : public ::testing::Test {
 protected:
  // An assert in SetUp ends the test before its body. Each library is opened once per program, so
  // a load failure shows in every test.
  void SetUp() override {
    ASSERT_TRUE(Lv2Library::Dsp().IsOpen()) << Lv2Library::Dsp().Error();
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  }
};

TEST_F(Lv2Plugin, DescriptorsNameBothPluginsAndOurRandomStateExtension) {
  const Lv2Library& library = Lv2Library::Dsp();
  ASSERT_NE(library.Descriptor(0), nullptr);
  ASSERT_NE(library.Descriptor(1), nullptr);
  EXPECT_STREQ(library.Descriptor(0)->URI, "https://www.tarnfield-audio.com/plugins/grittbox");
  EXPECT_STREQ(library.Descriptor(1)->URI, "https://www.tarnfield-audio.com/plugins/grittbox#mono");
  // Any index past the second yields null, up to the largest index a host can pass.
  EXPECT_EQ(library.Descriptor(2), nullptr);
  EXPECT_EQ(library.Descriptor(UINT32_MAX), nullptr);
  for (uint32_t i = 0; i < 2; ++i) {
    const LV2_Descriptor& d = *library.Descriptor(i);
    for (const void* entry :
         {reinterpret_cast<const void*>(d.instantiate),
          reinterpret_cast<const void*>(d.connect_port), reinterpret_cast<const void*>(d.activate),
          reinterpret_cast<const void*>(d.run), reinterpret_cast<const void*>(d.deactivate),
          reinterpret_cast<const void*>(d.cleanup),
          reinterpret_cast<const void*>(d.extension_data)}) {
      EXPECT_NE(entry, nullptr) << d.URI;
    }
    const auto* randomState = static_cast<const GrittboxLv2RandomState*>(
        d.extension_data("https://www.tarnfield-audio.com/plugins/grittbox#random-state"));
    ASSERT_NE(randomState, nullptr);
    // With no instance, the random-state setter reports failure rather than touching anything.
    EXPECT_FALSE(randomState->set(nullptr, 1));
    // No state interface is offered, so hosts save only the control ports.
    EXPECT_EQ(d.extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
    EXPECT_EQ(d.extension_data(nullptr), nullptr);
  }
}

// The ports of one plug-in as the bundle's description lists them.
struct DescribedPort {
  // All fields start empty or NaN. A property missing from the description then fails its
  // comparison, since NaN equals nothing.
  std::string symbol, name, types;
  double defaultValue = NAN, minimum = NAN, maximum = NAN;
  std::string unit;
};

// Reads the plug-in's port blocks from the generated description, which
// writes one property per line.
std::map<int, DescribedPort> DescribedPorts(const std::string& text, const std::string& uri) {
  std::map<int, DescribedPort> ports;
  // A subject block starts at a line holding only <uri> and runs to the next blank line. With no
  // blank line after it, find gives npos and substr takes the rest of the text.
  const size_t start = text.find("\n<" + uri + ">\n");
  if (start == std::string::npos) return ports;
  const std::string subject = text.substr(start, text.find("\n\n", start + 1) - start);
  std::istringstream lines(subject);
  std::string line;
  DescribedPort port;
  int index = -1;
  // The key may stand anywhere in the line. What follows it loses trailing ';' and spaces, then a
  // surrounding pair of quotes. For example, lv2:symbol "mix" ; yields mix.
  auto value = [&](const char* key, std::string& out) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return false;
    out = line.substr(at + std::strlen(key));
    while (!out.empty() && (out.back() == ';' || out.back() == ' ')) out.pop_back();
    if (out.size() >= 2 && out.front() == '"') out = out.substr(1, out.size() - 2);
    return true;
  };
  while (std::getline(lines, line)) {
    std::string v;
    // A line starting with two tabs and "a " opens a new port and resets what was gathered. Its
    // type list is kept as written, such as lv2:InputPort , lv2:ControlPort.
    if (line.find("\t\ta ") == 0) {
      port = DescribedPort{};
      index = -1;
      value("\t\ta ", port.types);
    } else if (value("lv2:index ", v)) {
      // atoi gives 0 for text that is not a number.
      index = std::atoi(v.c_str());
    } else if (value("lv2:symbol ", v)) {
      port.symbol = v;
    } else if (value("lv2:name ", v)) {
      port.name = v;
    } else if (value("lv2:default ", v)) {
      port.defaultValue = std::atof(v.c_str());
    } else if (value("lv2:minimum ", v)) {
      port.minimum = std::atof(v.c_str());
    } else if (value("lv2:maximum ", v)) {
      port.maximum = std::atof(v.c_str());
    } else if (value("units:unit ", v)) {
      port.unit = v;
    }
    // This check runs after every line. A line starting with a tab and ] closes the port, which is
    // stored only if an index was read; a repeated index overwrites the earlier port.
    if (line.find("\t]") == 0 && index >= 0) ports[index] = port;
  }
  return ports;
}

TEST_F(Lv2Plugin, TheBundlesDescriptionListsThePortsTheLibraryRuns) {
  std::ifstream file(Lv2BundleFolder() + kGrittboxLv2DescriptionFile);
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  for (int p = 0; p < kLv2PluginCount; ++p) {
    const Lv2PluginLayout& layout = kLv2Plugins[p];
    const std::map<int, DescribedPort> ports = DescribedPorts(text.str(), layout.uri);
    // Equal counts mean the description lists no extra or missing indices.
    ASSERT_EQ(ports.size(), layout.PortCount()) << layout.uri;
    static const char* const kSymbols[] = {"clip", "rate", "fuzz", "static", "mix"};
    for (int i = 0; i < kGrittboxParamCount; ++i) {
      // The description's indices 0 to 4 must be the controls, in parameter order. at() throws for
      // a missing index, which gtest reports as a failure.
      const DescribedPort& port = ports.at(i);
      const GrittboxParamSpec& spec = kGrittboxParamSpecs[i];
      EXPECT_EQ(port.types, "lv2:InputPort , lv2:ControlPort") << i;
      EXPECT_EQ(port.symbol, kSymbols[i]);
      EXPECT_EQ(port.name, spec.name);
      EXPECT_EQ(port.defaultValue, 50.0) << port.symbol;
      EXPECT_EQ(port.minimum, 0.0) << port.symbol;
      EXPECT_EQ(port.maximum, 100.0) << port.symbol;
      EXPECT_EQ(port.unit, "units:pc") << port.symbol;
    }
    // Audio routed by the description's symbols: at Mix 0 each output is its input.
    Lv2Instance plugin(p, 512);
    ASSERT_NE(plugin.handle(), nullptr);
    std::map<std::string, std::vector<float>> audio;
    // The map is ordered by index, so the audio ports take TestSignal channels in index order.
    // Each port gets its own buffer, connected by its described index, in place of the instance's
    // own buffers.
    for (const auto& [index, port] : ports) {
      if (port.types.find("lv2:AudioPort") == std::string::npos) continue;
      audio[port.symbol] = TestSignal(512, int(audio.size()));
      plugin.Connect(uint32_t(index), audio[port.symbol].data());
    }
    plugin.Control(Grittbox::kMix) = 0.0f;
    plugin.Activate();
    plugin.Run(512);
    const std::vector<std::pair<std::string, std::string>> pairs =
        layout.channels == 2
            ? std::vector<std::pair<std::string, std::string>>{{"in_l", "out_l"}, {"in_r", "out_r"}}
            : std::vector<std::pair<std::string, std::string>>{{"in", "out"}};
    for (const auto& [in, out] : pairs) {
      // Both symbols must exist in the description before their buffers are compared.
      ASSERT_EQ(audio.count(in) + audio.count(out), 2u) << in << " " << out;
      EXPECT_TRUE(SameSamples(audio[in], audio[out])) << in << " -> " << out;
    }
  }
}

TEST_F(Lv2Plugin, RendersAsTheVst24PluginForTheSameInputSettingsAndNoiseState) {
  constexpr int kFrames = 12000;
  // A host's block sizes, one beyond the plug-in's scratch.
  const std::vector<int> blocks = {1, 64, 1000, 5000, 7};
  for (int p : {kStereo, kMono}) {
    for (const std::vector<float>& settings : kExactSettings) {
      // A fresh reference and a fresh instance for each setting, so no filter or noise state
      // carries over between runs.
      VstReference vst(kLv2Plugins[p].channels);
      ASSERT_TRUE(vst.IsOpen());
      Lv2Instance lv2(p, 5000);
      ASSERT_NE(lv2.handle(), nullptr);
      // The buffers hold 5000 frames, the largest block in the list.
      const auto input = Signal(lv2.channels(), kFrames);
      vst.Set(settings);
      lv2.SetControls(settings);
      // Both are seeded before activation and before any audio, so their noise sequences start
      // together.
      vst.Seed(kNoiseState);
      ASSERT_TRUE(lv2.SeedNoise(kNoiseState));
      lv2.Activate();
      // The reference renders all 12000 frames at once, so equal output shows that the host's
      // block splits leave no trace.
      const auto expected = vst.Process(input);
      const auto rendered = RunLv2(lv2, input, blocks);
      for (int c = 0; c < lv2.channels(); ++c) {
        EXPECT_TRUE(SameSamples(rendered[c], expected[c]))
            << kLv2Plugins[p].uri << " channel " << c << " clip " << settings[0];
      }
    }
  }
}

TEST_F(Lv2Plugin, RendersInPlaceWhenTheHostGivesOneBufferForInputAndOutput) {
  // LV2 hosts may do so unless a plug-in declares lv2:inPlaceBroken.
  constexpr int kFrames = 3000;
  for (int p : {kStereo, kMono}) {
    VstReference vst(kLv2Plugins[p].channels);
    // The one-frame buffers are never used, because the audio ports are rewired to the shared
    // vectors below.
    Lv2Instance lv2(p, 1);  // its own buffers unused
    ASSERT_NE(lv2.handle(), nullptr);
    auto shared = Signal(lv2.channels(), kFrames);
    vst.Set(kExactSettings[0]);
    lv2.SetControls(kExactSettings[0]);
    vst.Seed(kNoiseState);
    ASSERT_TRUE(lv2.SeedNoise(kNoiseState));
    // The reference works on a copy, so this must come before Run overwrites the shared vectors in
    // place.
    const auto expected = vst.Process(shared);
    for (int c = 0; c < lv2.channels(); ++c) {
      lv2.Connect(lv2.layout().FirstInputPort() + c, shared[c].data());
      lv2.Connect(lv2.layout().FirstOutputPort() + c, shared[c].data());
    }
    // A single direct run: RunLv2 would copy into the instance's one-frame buffers.
    lv2.Run(kFrames);
    for (int c = 0; c < lv2.channels(); ++c) {
      EXPECT_TRUE(SameSamples(shared[c], expected[c])) << kLv2Plugins[p].uri << " channel " << c;
    }
  }
}

TEST_F(Lv2Plugin, ControlChangesApplyFromTheNextRunsFirstFrame) {
  // Each step's controls are set before a run, as a host does, and reach the
  // effect as the VST 2.4 plug-in's setParameter values do, out-of-range and
  // NaN values included (held, and ignored).
  const std::vector<std::vector<float>> steps = {
      {75, 25, 50, 12.5, 62.5}, {75, 25, 50, 12.5, 62.5},  // unchanged
      {100, 0, 25, 0, 100},     {150, -20, kNaN, kInfinity, -kInfinity},
      {kNaN, 87.5, 0, 50, 75},
  };
  // Five steps of 700 frames make a 3500-frame input.
  constexpr int kBlock = 700;
  for (int p : {kStereo, kMono}) {
    VstReference vst(kLv2Plugins[p].channels);
    Lv2Instance lv2(p, kBlock);
    ASSERT_NE(lv2.handle(), nullptr);
    vst.Seed(kNoiseState);
    ASSERT_TRUE(lv2.SeedNoise(kNoiseState));
    lv2.Activate();
    const auto input = Signal(lv2.channels(), kBlock * int(steps.size()));
    for (size_t s = 0; s < steps.size(); ++s) {
      std::vector<std::vector<float>> block;
      for (const auto& channel : input) {
        // Step s takes frames s*700 up to (s+1)*700 of each channel.
        block.emplace_back(channel.begin() + s * kBlock, channel.begin() + (s + 1) * kBlock);
      }
      // Neither side is rebuilt between steps, so their state carries on. The reference receives
      // 1.5 for 150, and -0.2 for -20.
      vst.Set(steps[s]);
      lv2.SetControls(steps[s]);
      const auto expected = vst.Process(block);
      // One run per step, so each step's controls hold for a whole run.
      const auto rendered = RunLv2(lv2, block, {kBlock});
      for (int c = 0; c < lv2.channels(); ++c) {
        // Later steps start from this step's state, so the first difference ends the loop.
        ASSERT_TRUE(SameSamples(rendered[c], expected[c])) << "plug-in " << p << " step " << s;
      }
    }
  }
}

TEST_F(Lv2Plugin, RefusesToInstantiateForBadHostInput) {
  const LV2_Descriptor* descriptor = Lv2Library::Dsp().Descriptor(0);
  ASSERT_NE(descriptor, nullptr);
  const std::string bundle = Lv2BundleFolder();
  const struct {
    const char* what;
    double rate;
    const LV2_Feature* const* features;
  } cases[] = {
      {"null features", 44100.0, nullptr},
      {"rate 0", 0.0, Lv2Instance::kNoFeatures},
      {"negative rate", -48000.0, Lv2Instance::kNoFeatures},
      {"NaN rate", std::nan(""), Lv2Instance::kNoFeatures},
      {"infinite rate", HUGE_VAL, Lv2Instance::kNoFeatures},
  };
  for (const auto& c : cases) {
    // Every case must give null; no instance is made.
    EXPECT_EQ(descriptor->instantiate(descriptor, c.rate, bundle.c_str(), c.features), nullptr)
        << c.what;
  }
  // A descriptor that is not one of ours (a host mixing up its libraries).
  LV2_Descriptor foreign = *descriptor;
  // The copy is passed to the original's instantiate, so only the descriptor argument tells the
  // plug-in which URI it is asked for.
  foreign.URI = "urn:example:other";
  EXPECT_EQ(descriptor->instantiate(&foreign, 44100.0, bundle.c_str(), Lv2Instance::kNoFeatures),
            nullptr);
  EXPECT_EQ(descriptor->instantiate(nullptr, 44100.0, bundle.c_str(), Lv2Instance::kNoFeatures),
            nullptr);
  // The calls that take an instance pass over a null one.
  descriptor->connect_port(nullptr, 0, nullptr);
  descriptor->activate(nullptr);
  descriptor->run(nullptr, 64);
  descriptor->deactivate(nullptr);
  descriptor->cleanup(nullptr);
}

TEST_F(Lv2Plugin, UnconnectedPortsAreRefusedNeverReadOrWritten) {
  constexpr int kBlock = 256;
  for (int p : {kStereo, kMono}) {
    const Lv2PluginLayout& layout = kLv2Plugins[p];
    // An audio port left unconnected: nothing is rendered, and the connected
    // outputs are silenced rather than left with stale samples.
    for (uint32_t missing = layout.FirstInputPort(); missing < layout.PortCount(); ++missing) {
      Lv2Instance plugin(p, kBlock);
      ASSERT_NE(plugin.handle(), nullptr);
      plugin.Activate();
      for (int c = 0; c < plugin.channels(); ++c) {
        plugin.SetInput(c, TestSignal(kBlock, c));
        // Outputs are prefilled with 0.7, so any write, or its absence, shows.
        plugin.FillOutput(c, 0.7f);
      }
      plugin.Connect(missing, nullptr);
      plugin.Run(kBlock);
      for (int c = 0; c < plugin.channels(); ++c) {
        // The disconnected output's vector is no longer the plug-in's, so it must still hold 0.7.
        // Every connected output must be zero.
        if (layout.FirstOutputPort() + c == missing) {
          EXPECT_EQ(plugin.Output(c), std::vector<float>(kBlock, 0.7f)) << "disconnected";
        } else {
          EXPECT_EQ(plugin.Output(c), std::vector<float>(kBlock, 0.0f)) << p << " " << missing;
        }
      }
    }
    // A control port never connected keeps its parameter's default; ports past
    // the last are ignored.
    Lv2Instance partial(p, kBlock);
    Lv2Instance full(p, kBlock);
    ASSERT_NE(partial.handle(), nullptr);
    ASSERT_NE(full.handle(), nullptr);
    // Once disconnected, the control's buffer is never read, so changing it to 10 must change
    // nothing. The plug-in falls back to the default of 50, which the full instance holds in its
    // own buffer.
    partial.Connect(Lv2ControlPort(1), nullptr);
    partial.Control(1) = 10.0f;  // not connected: never read
    float stray = 0.0f;
    // The port count itself, 100 and the largest index all lie past the last port and must be
    // ignored.
    for (uint32_t port : {layout.PortCount(), 100u, UINT32_MAX}) partial.Connect(port, &stray);
    const auto input = Signal(partial.channels(), kBlock);
    ASSERT_TRUE(partial.SeedNoise(kNoiseState));
    const auto fromPartial = RunLv2(partial, input, {kBlock});
    ASSERT_TRUE(full.SeedNoise(kNoiseState));
    const auto fromFull = RunLv2(full, input, {kBlock});
    for (int c = 0; c < partial.channels(); ++c) {
      EXPECT_TRUE(SameSamples(fromPartial[c], fromFull[c])) << p;
    }
  }
}

TEST_F(Lv2Plugin, AnEmptyRunSettlesTheControlsAndWritesNothing) {
  Lv2Instance plugin(kStereo, 128);
  ASSERT_NE(plugin.handle(), nullptr);
  plugin.Activate();
  // At Mix 0 the output must equal the input.
  plugin.Control(Grittbox::kMix) = 0.0f;  // the dry signal only
  plugin.FillOutput(0, 0.7f);
  // A zero-frame run must leave the 0.7 in the output untouched.
  plugin.Run(0);
  EXPECT_EQ(plugin.Output(0), std::vector<float>(128, 0.7f));
  plugin.SetInput(0, TestSignal(128, 0));
  plugin.Run(128);
  // A bit-exact match needs Mix 0 in force from the first frame of this run. Any ramp from the
  // default of 50 would show here as differing samples.
  EXPECT_TRUE(SameSamples(plugin.Output(0), plugin.Input(0)));
}

// A host's URID map: every URI gets the next number.
struct UridMap {
  std::vector<std::string> uris;
  // The feature's handle is this object's address, so the map must stay where it is while an
  // instance may call it.
  LV2_URID_Map feature{this, &UridMap::Map};
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& self = *static_cast<UridMap*>(handle);
    // IDs start at 1, since LV2 reserves 0 for no URID. A URI seen before gets its old number
    // back.
    for (size_t i = 0; i < self.uris.size(); ++i) {
      if (self.uris[i] == uri) return LV2_URID(i + 1);
    }
    self.uris.emplace_back(uri);
    return LV2_URID(self.uris.size());
  }
};

TEST_F(Lv2Plugin, HostFeatureListsAreReadSafelyWhateverTheyHold) {
  // Options can be read only with the URID map; without it, or malformed,
  // they are passed over and blocks of any length are still rendered whole.
  UridMap map;
  // The map is fresh, so these three become 1, 2 and 3.
  const LV2_URID maxBlock = UridMap::Map(&map, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID atomInt = UridMap::Map(&map, LV2_ATOM__Int);
  const LV2_URID atomFloat = UridMap::Map(&map, LV2_ATOM__Float);
  const int32_t small = 256, huge = 1 << 30, negative = -5;
  // Each list holds the maxBlockLength option followed by the all-zero entry that ends an LV2
  // options list.
  auto options = [&](LV2_URID type, uint32_t size, const int32_t* value) {
    return std::vector<LV2_Options_Option>{{LV2_OPTIONS_INSTANCE, 0, maxBlock, size, type, value},
                                           {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  };
  // In order, the lists hold 256, then 1073741824, then -5; then a Float type over an int payload,
  // a size of 8, and a null value.
  const std::vector<std::vector<LV2_Options_Option>> optionLists = {
      options(atomInt, 4, &small),   options(atomInt, 4, &huge),  options(atomInt, 4, &negative),
      options(atomFloat, 4, &small), options(atomInt, 8, &small), options(atomInt, 4, nullptr)};
  struct Case {
    std::string what;
    bool withMap;
    const LV2_Options_Option* options;
  };
  std::vector<Case> cases = {{"map alone", true, nullptr}};
  for (size_t i = 0; i < optionLists.size(); ++i) {
    cases.push_back({"options " + std::to_string(i) + " with map", true, optionLists[i].data()});
  }
  cases.push_back({"options without map", false, optionLists[0].data()});
  cases.push_back({"null options", true, nullptr});

  // Every case renders 10000 frames in one run, longer than the 256 that some lists advertise.
  constexpr int kFrames = 10000;
  const auto input = Signal(2, kFrames);
  VstReference vst(2);
  vst.Set(kExactSettings[0]);
  vst.Seed(kNoiseState);
  // The reference output is rendered once and reused for every case.
  const auto expected = vst.Process(input);
  for (const Case& c : cases) {
    LV2_Feature mapFeature{LV2_URID__map, &map.feature};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(c.options)};
    // Every feature list starts with an entry whose URI is null, which the plug-in must step over.
    LV2_Feature nameless{nullptr, nullptr};
    std::vector<const LV2_Feature*> features = {&nameless};
    if (c.withMap) features.push_back(&mapFeature);
    // For "null options" the options feature is present but its data is null.
    if (c.options != nullptr || c.what == "null options") features.push_back(&optionsFeature);
    features.push_back(nullptr);
    Lv2Instance plugin(kStereo, kFrames, features.data());
    ASSERT_NE(plugin.handle(), nullptr) << c.what;
    plugin.SetControls(kExactSettings[0]);
    ASSERT_TRUE(plugin.SeedNoise(kNoiseState));
    const auto rendered = RunLv2(plugin, input, {kFrames});
    for (int ch = 0; ch < 2; ++ch) EXPECT_TRUE(SameSamples(rendered[ch], expected[ch])) << c.what;
  }
}

TEST_F(Lv2Plugin, RunGivesTheHostItsMxcsrBackAndTreatsDenormalsAsZero) {
  // The program's own word is kept so that it can be restored after each check.
  const unsigned original = _mm_getcsr();
  // Distinctive control words: every flag set, rounding toward zero, both.
  for (unsigned host : {0x1F80u | 0x3Fu, 0x1F80u | 0x6000u, 0x1F80u | 0x6000u | 0x3Fu}) {
    Lv2Instance plugin(kStereo, 512);
    ASSERT_NE(plugin.handle(), nullptr);
    plugin.SetInput(0, TestSignal(512, 0));
    // The host's word is set just before the run and read back just after. It is restored before
    // the expectation, so a failure never leaves the program with unusual rounding.
    _mm_setcsr(host);
    plugin.Run(512);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(original);
    EXPECT_EQ(after, host) << std::hex << host;
  }
  // A denormal input sounds as silence does.
  std::vector<float> outputs[2];
  // 1000 times the smallest denormal is about 1.4e-42, still below FLT_MIN of about 1.18e-38, so
  // it stays denormal.
  for (float level : {0.0f, std::numeric_limits<float>::denorm_min() * 1000}) {
    Lv2Instance plugin(kStereo, 512);
    ASSERT_NE(plugin.handle(), nullptr);
    plugin.SetControls({100, 50, 50, 50, 50});
    for (int c = 0; c < 2; ++c) plugin.FillInput(c, level);
    ASSERT_TRUE(plugin.SeedNoise(kNoiseState));
    plugin.Run(512);
    // The silent run's channel 0 goes in slot 0 and the denormal run's in slot 1.
    outputs[level == 0.0f ? 0 : 1] = plugin.Output(0);
  }
  EXPECT_TRUE(SameSamples(outputs[0], outputs[1]));
}

// Hosts run instances on several threads at once; under ThreadSanitizer this
// reports no race in creation, running or cleanup.
TEST_F(Lv2Plugin, InstancesOnSeveralThreadsAtOnce) {
  // Counts the blocks whose channel 0 output is entirely finite. The counter is the only thing the
  // threads share, and each has its own instance and buffers.
  std::atomic<int> finiteBlocks{0};
  auto host = [&](int p) {
    for (int round = 0; round < 3; ++round) {
      Lv2Instance plugin(p, 256);
      // A failed instantiation returns early, leaves its blocks uncounted, and so fails the total
      // below.
      if (plugin.handle() == nullptr) return;
      plugin.Activate();
      plugin.SetInput(0, TestSignal(256, 0));
      for (int block = 0; block < 50; ++block) {
        // The control index cycles through 0 to 4, and the value through 0 to 100; for block 20,
        // control 0 is set to 140 mod 101, that is 39.
        plugin.Control(block % 5) = float(block * 7 % 101);
        plugin.Run(256);
        bool finite = true;
        for (float sample : plugin.Output(0)) finite = finite && std::isfinite(sample);
        finiteBlocks += finite ? 1 : 0;
      }
      plugin.Deactivate();
    }
  };
  std::thread a(host, kStereo), b(host, kMono), c(host, kStereo);
  a.join();
  b.join();
  c.join();
  // Three threads, each running three rounds of 50 blocks, give 450.
  EXPECT_EQ(finiteBlocks.load(), 3 * 3 * 50);
}
}  // namespace
