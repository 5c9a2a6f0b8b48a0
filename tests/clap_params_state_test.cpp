// Grittbox.clap's parameters, texts and saved state as a CLAP host uses them,
// the state's bytes shared with the VST 2.4 plug-in, and the sheet's thread
// rules held against a host that breaks them.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/clap_test_host.h"
#include "tests/loaded_plugin.h"

using namespace hostclap;

namespace {
// Parameter names by id, in the order get_info must report them.
const char* const kNames[] = {"Clip", "Rate", "Fuzz", "Static", "Mix"};

class ClapParams : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so no test runs against a plug-in library that did
  // not load or an instance that is not ready.
  void SetUp() override {
    ASSERT_NE(Library::Instance().Factory(), nullptr) << Library::Instance().Error();
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    ASSERT_TRUE(plugin_.Ready());
  }
  // Sets every parameter from the host while inactive, as a host restoring a project does.
  void SetAll(const std::vector<double>& values) {
    InputEvents events;
    // Each id from 0 to values.size() - 1 gets a value event at time 0, in id order.
    for (uint32_t id = 0; id < values.size(); ++id) events.Value(0, id, values[id]);
    OutputEvents none;
    plugin_.params->flush(plugin_.get(), events.List(), none.List());
  }
  // Reads all five parameters through the instance, in id order.
  std::vector<double> Values() const {
    std::vector<double> values;
    for (uint32_t id = 0; id < 5; ++id) values.push_back(plugin_.Value(id));
    return values;
  }
  // maxPerCall caps the bytes the stream takes per write; the default SIZE_MAX lets the plug-in
  // write everything in one call.
  std::vector<uint8_t> Saved(size_t maxPerCall = SIZE_MAX) {
    MemoryOut out;
    out.maxPerCall = maxPerCall;
    // EXPECT rather than ASSERT, so the bytes written so far are still returned for the caller's
    // comparison.
    EXPECT_TRUE(plugin_.state->save(plugin_.get(), out.Stream()));
    return out.bytes;
  }

  // host_ is declared before plugin_, so it is built first and outlives the instance that holds a
  // reference to it.
  TestHost host_;
  Instance plugin_{host_};
};
}  // namespace

TEST_F(ClapParams, FiveAutomatableParametersWithTheirRangesInOrder) {
  ASSERT_EQ(plugin_.params->count(plugin_.get()), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    param_info info;
    // Fills the record with a nonzero pattern, so any field get_info leaves unset fails the checks
    // below.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_TRUE(plugin_.params->get_info(plugin_.get(), i, &info));
    EXPECT_EQ(info.id, i);
    EXPECT_EQ(info.flags, kParamAutomatable);
    EXPECT_EQ(info.cookie, nullptr);
    EXPECT_STREQ(info.name, kNames[i]);
    EXPECT_STREQ(info.module, "");
    EXPECT_EQ(info.min_value, 0.0);
    EXPECT_EQ(info.max_value, 100.0);
    EXPECT_EQ(info.default_value, 50.0);
    EXPECT_EQ(plugin_.Value(i), 50.0);
  }
  param_info info{};
  double value = 0;
  // Index 5 is one past the last parameter; these calls, and those with null outputs, must return
  // false.
  EXPECT_FALSE(plugin_.params->get_info(plugin_.get(), 5, &info));
  EXPECT_FALSE(plugin_.params->get_info(plugin_.get(), 0, nullptr));
  EXPECT_FALSE(plugin_.params->get_value(plugin_.get(), 5, &value));
  EXPECT_FALSE(plugin_.params->get_value(plugin_.get(), 0xFFFFFFFFu, &value));
  EXPECT_FALSE(plugin_.params->get_value(plugin_.get(), 0, nullptr));
}

TEST_F(ClapParams, TextsAreTheVst2PluginsDisplayAndLabel) {
  PluginInstance vst;
  vst.Open();
  for (const double percent : {0.0, 12.5, 33.0, 50.0, 99.99, 100.0}) {
    for (uint32_t id = 0; id < 5; ++id) {
      vst->setParameter(vst.get(), VstInt32(id), float(percent / 100));
      char display[64] = "", label[64] = "";
      vst.Dispatch(effGetParamDisplay, VstInt32(id), 0, display);
      vst.Dispatch(effGetParamLabel, VstInt32(id), 0, label);
      // Reads the value back, since the float setParameter may not hold the percentage exactly;
      // the CLAP text is asked for the value the VST 2.4 plug-in actually shows.
      const double shown = vst->getParameter(vst.get(), VstInt32(id)) * 100.0;
      EXPECT_EQ(plugin_.Text(id, shown), std::string(display) + " " + label) << percent;
    }
  }
  EXPECT_EQ(plugin_.Text(2, 25), "25.00 %");
  EXPECT_EQ(plugin_.Text(2, 250), "100.00 %");  // held to the range
  EXPECT_EQ(plugin_.Text(2, -1), "0.00 %");
  EXPECT_EQ(plugin_.Text(2, std::numeric_limits<double>::quiet_NaN()), "(refused)");
  EXPECT_EQ(plugin_.Text(5, 25), "(refused)");
  char tiny[4] = "xyz";
  ASSERT_TRUE(plugin_.params->value_to_text(plugin_.get(), 0, 25, tiny, sizeof tiny));
  // A capacity of 4 leaves room for three characters and the terminator.
  EXPECT_STREQ(tiny, "25.");  // cut to the capacity, terminated
  EXPECT_FALSE(plugin_.params->value_to_text(plugin_.get(), 0, 25, nullptr, 16));
  EXPECT_FALSE(plugin_.params->value_to_text(plugin_.get(), 0, 25, tiny, 0));
}

TEST_F(ClapParams, TypedTextBecomesAValueAsInTheVst2Plugin) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"25", 25}, {"42.5 %", 42.5}, {"  7.25", 7.25}, {"150", 100}, {"-3", 0},
      {"abc", 0}, {"", 0},          {"nan", 0},       {"inf", 100}, {"1e1", 10},
  };
  // Each text, unreadable ones included, is accepted and clamped to 0..100: "abc" and "nan" give
  // 0, "inf" and "150" give 100.
  for (const auto& c : cases) {
    double value = -1;
    ASSERT_TRUE(plugin_.params->text_to_value(plugin_.get(), 1, c.text, &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  double value = -1;
  EXPECT_FALSE(plugin_.params->text_to_value(plugin_.get(), 5, "25", &value));
  EXPECT_FALSE(plugin_.params->text_to_value(plugin_.get(), 1, nullptr, &value));
  EXPECT_FALSE(plugin_.params->text_to_value(plugin_.get(), 1, "25", nullptr));
  EXPECT_EQ(plugin_.Value(1), 50.0);  // parsing changes nothing
}

TEST_F(ClapParams, FlushAppliesHostValuesWithTheVst2PluginsTreatment) {
  InputEvents events;
  events.Value(0, 0, 12.5).Value(0, 1, 250).Value(0, 2, -40).Value(0, 3, 75);
  events.Value(0, 4, std::numeric_limits<double>::quiet_NaN());
  events.Value(0, 17, 10);
  OutputEvents out;
  plugin_.params->flush(plugin_.get(), events.List(), out.List());
  // 12.5 is kept, 250 and -40 are clamped to 100 and 0, the NaN leaves Mix at its default 50, and
  // id 17 is ignored.
  EXPECT_EQ(Values(), (std::vector<double>{12.5, 100, 0, 75, 50}));
  EXPECT_TRUE(out.seen.empty());                           // nothing of the editor's waits
  plugin_.params->flush(plugin_.get(), nullptr, nullptr);  // a host with no lists
}

TEST_F(ClapParams, StateRoundTripInThePieceSizesHostsUse) {
  SetAll({12.5, 87.5, 30, 0, 100});
  const std::vector<uint8_t> whole = Saved();
  // 48 bytes; at five bytes a call the plug-in must make ten writes, nine of five and one of
  // three.
  ASSERT_EQ(whole.size(), 48u);
  EXPECT_EQ(Saved(5), whole);  // a host taking five bytes a call gets the same

  TestHost otherHost;
  Instance other(otherHost);
  ASSERT_TRUE(other.Ready());
  ASSERT_TRUE(other.Activate());  // a host may load while active
  MemoryIn in(whole);
  // At three bytes a read, loading the 48 bytes takes sixteen reads.
  in.maxPerCall = 3;
  ASSERT_TRUE(other.state->load(other.get(), in.Stream()));
  for (uint32_t id = 0; id < 5; ++id) EXPECT_EQ(other.Value(id), Values()[id]) << id;
  // Loading on the other instance makes exactly one rescan call, with only the values flag.
  EXPECT_EQ(otherHost.Rescans(), std::vector<uint32_t>{kRescanValues});
}

TEST_F(ClapParams, StateIsTheVst2ProgramChunkBothWays) {
  PluginInstance vst;
  vst.Open();
  vst.SetPercent(10, 20, 30, 40, 60);
  const std::vector<uint8_t> vstChunk = vst.GetChunk(false);
  MemoryIn in(vstChunk);
  ASSERT_TRUE(plugin_.state->load(plugin_.get(), in.Stream()));
  const std::vector<float> normalized = vst.NormalizedParams();
  for (uint32_t id = 0; id < 5; ++id) {
    EXPECT_NEAR(plugin_.Value(id), normalized[id] * 100.0, 1e-4) << id;
  }
  // After loading the VST 2.4 chunk, saving gives back the same bytes.
  EXPECT_EQ(Saved(), vstChunk);

  SetAll({0, 25, 50, 75, 100});
  PluginInstance fresh;
  fresh.Open();
  ASSERT_EQ(fresh.SetChunk(false, Saved()), 1);
  EXPECT_EQ(fresh.NormalizedParams(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ClapParams, CorruptShortAndForeignStreamsAreRefusedAndChangeNothing) {
  SetAll({12.5, 87.5, 30, 0, 100});
  const std::vector<double> before = Values();
  const std::vector<uint8_t> good = Saved();
  PluginInstance vst;
  vst.Open();
  // A copy of the good state with one byte replaced.
  auto with = [&](size_t at, uint8_t byte) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  std::vector<uint8_t> nanValue = good;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Puts a double NaN at byte 24 of the saved state, where this test treats a parameter value as
  // stored.
  std::memcpy(nanValue.data() + 8 + 16, &nan, sizeof nan);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool fail;
  } cases[] = {
      {"empty", {}, false},
      {"short", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
      {"long",
       [&] {
         auto b = good;
         b.push_back(0);
         return b;
       }(),
       false},
      {"foreign header", with(0, good[0] ^ 0xFF), false},
      {"a value that is no number", nanValue, false},
      {"the VST 2.4 bank", vst.GetChunk(true), false},
      {"far too long", std::vector<uint8_t>(100000, 0x41), false},
      {"a failing stream", good, true},
  };
  for (const auto& c : cases) {
    // Clearing first ties the error check below to this case alone.
    host_.ClearLogs();
    MemoryIn in(c.bytes);
    in.fail = c.fail;
    EXPECT_FALSE(plugin_.state->load(plugin_.get(), in.Stream())) << c.what;
    EXPECT_EQ(Values(), before) << c.what;
    EXPECT_TRUE(host_.Logged(kLogError)) << c.what;
  }
  // No refused load may tell the host to rescan.
  EXPECT_TRUE(host_.Rescans().empty());
  EXPECT_FALSE(plugin_.state->load(plugin_.get(), nullptr));

  MemoryOut failing;
  failing.fail = true;
  EXPECT_FALSE(plugin_.state->save(plugin_.get(), failing.Stream()));
  MemoryOut stuck;
  // Each write takes zero bytes, so save must give up instead of retrying forever.
  stuck.maxPerCall = 0;  // takes nothing, ever: no endless loop
  EXPECT_FALSE(plugin_.state->save(plugin_.get(), stuck.Stream()));
  EXPECT_FALSE(plugin_.state->save(plugin_.get(), nullptr));
}

TEST_F(ClapParams, TheSheetsThreadRulesAreHeldAgainstTheHost) {
  ASSERT_TRUE(plugin_.Activate(44100.0, 64));
  std::thread audio;
  std::atomic<bool> audioStarted{false};
  // A default-constructed id belongs to no thread, so until the audio thread names itself no
  // caller counts as the audio thread.
  host_.SetAudioThread(std::thread::id());  // the audio thread is none of the test's
  // Main-thread calls from another thread are refused and logged.
  std::thread other([&] {
    MemoryOut out;
    EXPECT_FALSE(plugin_.state->save(plugin_.get(), out.Stream()));
    double value = 0;
    EXPECT_FALSE(plugin_.params->get_value(plugin_.get(), 0, &value));
    // From a thread that is not the main thread, count answers 0.
    EXPECT_EQ(plugin_.params->count(plugin_.get()), 0u);
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(plugin_.gui->get_size(plugin_.get(), &w, &h));
  });
  other.join();
  EXPECT_TRUE(host_.Logged(kLogHostMisbehaving));
  // Audio-thread calls from the main thread: process and, while active, flush.
  Channels<float> in(2, std::vector<float>(64, 0.1f)), out(2, std::vector<float>(64, 3.0f));
  EXPECT_EQ(Process(plugin_, in, &out), kProcessError);
  EXPECT_EQ(out[0][0], 3.0f);
  InputEvents events;
  events.Value(0, 0, 10);
  // Sent from the main thread while active, this flush must be ignored, leaving parameter 0 at its
  // default 50.
  plugin_.params->flush(plugin_.get(), events.List(), nullptr);
  EXPECT_EQ(plugin_.Value(0), 50.0);
  // From the audio thread both run.
  audio = std::thread([&] {
    // The thread names itself the audio thread before calling, so the same process and flush are
    // now accepted.
    host_.SetAudioThread(std::this_thread::get_id());
    audioStarted = true;
    EXPECT_EQ(Process(plugin_, in, &out), kProcessContinue);
    plugin_.params->flush(plugin_.get(), events.List(), nullptr);
  });
  audio.join();
  EXPECT_TRUE(audioStarted);
  EXPECT_NE(out[0][0], 3.0f);
  EXPECT_EQ(plugin_.Value(0), 10.0);
}

TEST_F(ClapParams, StateAndQueriesOnTheMainThreadWhileAudioRuns) {
  ASSERT_TRUE(plugin_.Activate(44100.0, 256));
  std::atomic<bool> done{false};
  std::thread audio([&] {
    host_.SetAudioThread(std::this_thread::get_id());
    Channels<float> in(2, std::vector<float>(256, 0.2f)), out(2, std::vector<float>(256));
    for (uint32_t block = 0; !done.load(); ++block) {
      InputEvents events;
      // The event's frame is block % 256, always inside the 256-frame block; it cycles through the
      // five ids with values 0 to 99.
      events.Value(block % 256, block % 5, double(block % 100));
      EXPECT_EQ(Process(plugin_, in, &out, events.List()), kProcessContinue);
    }
  });
  TestHost otherHost;
  Instance other(otherHost);
  // Saves and loads on the main thread race with the audio thread's blocks; each load must succeed
  // and every value must stay within 0..100.
  for (int round = 0; round < 200; ++round) {
    const std::vector<uint8_t> saved = Saved();
    MemoryIn in(saved);
    EXPECT_TRUE(other.state->load(other.get(), in.Stream()));
    MemoryIn back(saved);
    EXPECT_TRUE(plugin_.state->load(plugin_.get(), back.Stream()));
    EXPECT_FALSE(plugin_.Text(uint32_t(round % 5), round).empty());
    for (double v : Values()) EXPECT_TRUE(v >= 0.0 && v <= 100.0);
  }
  done = true;
  audio.join();
}
