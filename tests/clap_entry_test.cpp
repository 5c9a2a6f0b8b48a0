// Grittbox.clap as a CLAP host finds it: the entry and factory, the one
// descriptor, the instance's life stages and ports, and the refusal of every
// call a careless host gets wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/clap_test_host.h"
#include "tests/loaded_plugin.h"

using namespace hostclap;

namespace {
// SetUp stops each test unless the shared library loaded and yielded a factory, printing the
// loader's error. entry() and factory() dereference without a check and rely on that.
class ClapEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library::Instance().Factory(), nullptr) << Library::Instance().Error();
  }
  const plugin_entry& entry() const { return *Library::Instance().Entry(); }
  const plugin_factory& factory() const { return *Library::Instance().Factory(); }
};
}  // namespace

// The entry must report CLAP major 1 with minor 2 or later. Only the plugin factory id is
// answered: a null id or any other factory id gives null. The single descriptor sits at index 0,
// so index 1 is refused.
TEST_F(ClapEntry, EntryFactoryAndTheOneDescriptor) {
  EXPECT_EQ(entry().clap_version.major, 1u);
  EXPECT_GE(entry().clap_version.minor, 2u);
  EXPECT_EQ(entry().get_factory("clap.preset-discovery-factory"), nullptr);
  EXPECT_EQ(entry().get_factory(nullptr), nullptr);
  EXPECT_EQ(entry().get_factory("clap.plugin-factory"), &factory());

  ASSERT_EQ(factory().get_plugin_count(&factory()), 1u);
  EXPECT_EQ(factory().get_plugin_descriptor(&factory(), 1), nullptr);
  const plugin_descriptor* d = factory().get_plugin_descriptor(&factory(), 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_STREQ(d->id, kPluginId);
  EXPECT_STREQ(d->name, "Grittbox");
  EXPECT_STREQ(d->vendor, "Tarnfield Audio, LLC");
  EXPECT_STREQ(d->url, "https://www.tarnfield-audio.com/");
  EXPECT_STREQ(d->version_text, "1.0.0");
  ASSERT_NE(d->manual_url, nullptr);
  ASSERT_NE(d->support_url, nullptr);
  ASSERT_NE(d->description, nullptr);
  // The features array is read up to its null terminator; a null array leaves the list empty and
  // fails the comparison.
  std::vector<std::string> features;
  for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f)
    features.push_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo", "mono"}));
}

// Two inits and two deinits in a row must leave the factory reachable. An init with a null path is
// refused, and a new instance must still become ready afterwards.
TEST_F(ClapEntry, NestedInitAndDeinitKeepTheLibraryReady) {
  // A wrapper and a host in one process: the library lives until the last deinit.
  ASSERT_TRUE(entry().init(Library::Instance().Path().c_str()));
  ASSERT_TRUE(entry().init(Library::Instance().Path().c_str()));
  entry().deinit();
  entry().deinit();
  EXPECT_EQ(entry().get_factory("clap.plugin-factory"), &factory());
  EXPECT_FALSE(entry().init(nullptr));
  TestHost host;
  Instance plugin(host);
  EXPECT_TRUE(plugin.Ready());
}

// Creation must fail for an unknown id, a null id, a null host, or a host that reports major
// version 0. A host that reports 1.1, older than the entry's own minor, is still accepted.
TEST_F(ClapEntry, CreationRefusesWhatDoesNotFit) {
  TestHost host;
  EXPECT_EQ(factory().create_plugin(&factory(), host.Record(), "com.tarnfield-audio.other"),
            nullptr);
  EXPECT_EQ(factory().create_plugin(&factory(), host.Record(), nullptr), nullptr);
  EXPECT_EQ(factory().create_plugin(&factory(), nullptr, kPluginId), nullptr);
  hostclap::host clapZero = *host.Record();
  clapZero.clap_version = {0, 19, 0};  // a draft's host
  EXPECT_EQ(factory().create_plugin(&factory(), &clapZero, kPluginId), nullptr);
  hostclap::host older = *host.Record();
  older.clap_version = {1, 1, 6};  // as Qtractor reports
  const plugin* accepted = factory().create_plugin(&factory(), &older, kPluginId);
  ASSERT_NE(accepted, nullptr);
  accepted->destroy(accepted);

  // Creation asks the host nothing; init asks.
  const plugin* created = factory().create_plugin(&factory(), host.Record(), kPluginId);
  ASSERT_NE(created, nullptr);
  // The host's counter of extension queries is still 0 after creation and only rises once init
  // runs.
  EXPECT_EQ(host.extensionQueries.load(), 0);
  EXPECT_NE(created->desc, nullptr);
  EXPECT_STREQ(created->desc->id, kPluginId);
  ASSERT_TRUE(created->init(created));
  EXPECT_GT(host.extensionQueries.load(), 0);
  EXPECT_FALSE(created->init(created));  // once only
  created->destroy(created);
}

// A host that offers no extensions must still get a ready instance with 5 parameters that
// activates and processes a 64-frame stereo block.
TEST_F(ClapEntry, AScanningHostThatOffersNothing) {
  TestHost host;
  host.OfferNothing();
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  EXPECT_EQ(plugin.params->count(plugin.get()), 5u);
  ASSERT_TRUE(plugin.Activate());
  Channels<float> in(2, std::vector<float>(64, 0.25f)), out(2, std::vector<float>(64));
  EXPECT_EQ(Process(plugin, in, &out), kProcessContinue);
}

TEST_F(ClapEntry, ExtensionsAnsweredAndNot) {
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
#if defined(_WIN32)
  EXPECT_EQ(plugin.fd, nullptr);  // Windows hosts deliver window messages themselves
#else
  EXPECT_NE(plugin.fd, nullptr);
#endif
  // Each unsupported id gets null, including the empty string and a draft id next to the released
  // parameter id.
  for (const char* id : {"clap.note-ports", "clap.render", "clap.tail", "clap.audio-ports-config",
                         "clap.voice-info", "", "clap.params.draft"}) {
    EXPECT_EQ(plugin->get_extension(plugin.get(), id), nullptr) << id;
  }
  EXPECT_EQ(plugin->get_extension(plugin.get(), nullptr), nullptr);
}

// Each direction has exactly one stereo main port with id 0 that supports 64-bit samples. An index
// of 1 or a null info pointer is refused, and latency is 0.
TEST_F(ClapEntry, PortsAndLatency) {
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  for (bool isInput : {true, false}) {
    ASSERT_EQ(plugin.ports->count(plugin.get(), isInput), 1u);
    audio_port_info info{};
    ASSERT_TRUE(plugin.ports->get(plugin.get(), 0, isInput, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, isInput ? "Input" : "Output");
    EXPECT_EQ(info.flags & (kPortIsMain | kPortSupports64), kPortIsMain | kPortSupports64);
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, "stereo");
    // in_place_pair holds the other direction's port id, which is also 0.
    EXPECT_EQ(info.in_place_pair, 0u);  // the other side's port
    EXPECT_FALSE(plugin.ports->get(plugin.get(), 1, isInput, &info));
    EXPECT_FALSE(plugin.ports->get(plugin.get(), 0, isInput, nullptr));
  }
  EXPECT_EQ(plugin.latency->get(plugin.get()), 0u);
}

TEST_F(ClapEntry, LifeStagesRefuseCallsOutOfOrder) {
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  Channels<float> in(2, std::vector<float>(32, 0.5f)), out(2, std::vector<float>(32, 9.0f));
  // Before activate, process must fail and leave the output at its 9.0 sentinel. start_processing
  // is refused, and reset, stop and deactivate do nothing.
  EXPECT_EQ(Process(plugin, in, &out), kProcessError);  // before activate
  EXPECT_EQ(out[0][0], 9.0f);
  EXPECT_FALSE(plugin->start_processing(plugin.get()));
  plugin->reset(plugin.get());
  plugin->stop_processing(plugin.get());
  plugin->deactivate(plugin.get());  // not active: nothing to do

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row breaks one activate rule: the rate must be finite and positive, and the maximum frame
  // count must be nonzero, at least the minimum (600 over 512 fails) and below 0x80000000.
  const struct {
    double rate;
    uint32_t minFrames, maxFrames;
  } refused[] = {{0.0, 1, 512},
                 {-44100.0, 1, 512},
                 {nan, 1, 512},
                 {std::numeric_limits<double>::infinity(), 1, 512},
                 {44100.0, 1, 0},
                 {44100.0, 600, 512},
                 {44100.0, 1, 0x80000000u}};
  for (const auto& r : refused) {
    EXPECT_FALSE(plugin->activate(plugin.get(), r.rate, r.minFrames, r.maxFrames))
        << r.rate << " " << r.minFrames << " " << r.maxFrames;
  }
  ASSERT_TRUE(plugin->activate(plugin.get(), 48000.0, 1, 2048));
  EXPECT_FALSE(plugin->activate(plugin.get(), 48000.0, 1, 2048));  // a second activate
  EXPECT_EQ(Process(plugin, in, &out), kProcessContinue);  // no start_processing, as some hosts
  ASSERT_TRUE(plugin->start_processing(plugin.get()));
  plugin->reset(plugin.get());
  EXPECT_EQ(Process(plugin, in, &out), kProcessContinue);
  plugin->deactivate(plugin.get());  // without stop_processing, as Qtractor does
  EXPECT_EQ(Process(plugin, in, &out), kProcessError);
  // After a deactivate, activating again with another rate and a fixed 32-frame block must
  // succeed.
  ASSERT_TRUE(plugin->activate(plugin.get(), 44100.0, 32, 32));
  EXPECT_EQ(Process(plugin, in, &out), kProcessContinue);
  // The instance is destroyed while active: it deactivates itself first.
}

// Every broken case must return an error and leave outLeft[0] at its 7.0 sentinel, which shows
// that nothing was written before the refusal.
TEST_F(ClapEntry, BrokenBlocksAreRefused) {
  TestHost host;
  Instance plugin(host);
  ASSERT_TRUE(plugin.Ready());
  ASSERT_TRUE(plugin.Activate(44100.0, 64));
  std::vector<float> left(64, 0.5f), right(64, 0.5f), outLeft(64, 7.0f), outRight(64, 7.0f);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  double* doubles[] = {nullptr, nullptr};
  audio_buffer in{inputs, nullptr, 2, 0, 0}, out{outputs, nullptr, 2, 0, 0};
  // in64 offers only 64-bit channel arrays while out offers 32-bit ones, which is the mixed-sizes
  // case.
  audio_buffer in64{nullptr, doubles, 2, 0, 0};
  audio_buffer noChannels{outputs, nullptr, 0, 0, 0};
  // noArrays declares 2 channels but has neither a 32-bit nor a 64-bit array.
  audio_buffer noArrays{nullptr, nullptr, 2, 0, 0};
  InputEvents events;
  OutputEvents sent;
  const struct {
    const char* what;
    const audio_buffer* in;
    audio_buffer* out;
    uint32_t inCount, outCount, frames;
  } cases[] = {
      {"no input ports", nullptr, &out, 0, 1, 64},
      {"no output ports", &in, nullptr, 1, 0, 64},
      {"no output channels", &in, &noChannels, 1, 1, 64},
      {"no channel arrays", &in, &noArrays, 1, 1, 64},
      {"mixed sample sizes", &in64, &out, 1, 1, 64},
      {"more frames than a block can have", &in, &out, 1, 1, 0x80000000u},
  };
  for (const auto& c : cases) {
    process_data data{};
    data.frames_count = c.frames;
    data.audio_inputs = c.in;
    data.audio_outputs = c.out;
    data.audio_inputs_count = c.inCount;
    data.audio_outputs_count = c.outCount;
    data.in_events = events.List();
    data.out_events = sent.List();
    EXPECT_EQ(plugin->process(plugin.get(), &data), kProcessError) << c.what;
    EXPECT_EQ(outLeft[0], 7.0f) << c.what;
  }
  // A null process_data, and a null plugin pointer as well, must give an error rather than a
  // dereference.
  EXPECT_EQ(plugin->process(plugin.get(), nullptr), kProcessError);
  EXPECT_EQ(plugin->process(nullptr, nullptr), kProcessError);

  // Missing event lists and an empty block are no fault.
  process_data data{};
  data.frames_count = 0;
  data.audio_inputs = &in;
  data.audio_outputs = &out;
  data.audio_inputs_count = data.audio_outputs_count = 1;
  // A block of zero frames with no event lists returns continue.
  EXPECT_EQ(plugin->process(plugin.get(), &data), kProcessContinue);
  data.frames_count = 64;
  // With 64 frames and still no event lists the block is processed, so the output moves off its
  // 7.0 sentinel.
  EXPECT_EQ(plugin->process(plugin.get(), &data), kProcessContinue);
  EXPECT_NE(outLeft[0], 7.0f);
}

// The VST2 build of the same effect must report the same name and vendor. Its integer version is
// split into dotted text, so for example 10203 becomes 1, then 10203 / 100 % 100 = 2, then 10203 %
// 100 = 3, giving "1.2.3".
TEST_F(ClapEntry, TheDescriptorNamesWhatTheVst2PluginNames) {
  ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  PluginInstance vst;
  char name[64] = "", vendor[64] = "";
  vst.Dispatch(effGetEffectName, 0, 0, name);
  vst.Dispatch(effGetVendorString, 0, 0, vendor);
  const VstIntPtr version =
      vst.Dispatch(effGetVendorVersion);  // major * 10000 + minor * 100 + patch
  const plugin_descriptor* d = factory().get_plugin_descriptor(&factory(), 0);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, name);
  EXPECT_STREQ(d->vendor, vendor);
  EXPECT_EQ(std::string(d->version_text), std::to_string(version / 10000) + "." +
                                              std::to_string(version / 100 % 100) + "." +
                                              std::to_string(version % 100));
}
