// The VST 3 component's state: the VST 2.4 program chunk's bytes, read and
// written at the stream's position, loaded into the sound, moved between
// the formats, and refused (changing nothing) when it is not ours. Also the
// host's threads at once, for the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "tests/loaded_plugin.h"
#include "tests/vst3_host.h"

using namespace host3;

namespace {
constexpr uint32_t kSeed = 77;
constexpr size_t kStateSize = 48;

std::vector<std::vector<float>> Ramp(int frames) {
  std::vector<std::vector<float>> block(2, std::vector<float>(size_t(frames)));
  for (int i = 0; i < frames; ++i) {
    block[0][size_t(i)] = -0.9f + 1.8f * float(i) / float(frames);
    block[1][size_t(i)] = 0.5f * block[0][size_t(i)];
  }
  return block;
}

class Vst3State : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    ASSERT_TRUE(plugin_.Ok());
    ASSERT_TRUE(plugin_.Start());
  }
  Vst3Plugin plugin_;
};
}  // namespace

TEST_F(Vst3State, ALoadedStateSoundsAsTheInstanceThatSavedIt) {
  ASSERT_EQ(SendSettings(plugin_, {90, 10, 40, 70, 60}), kOk);
  MemoryStream saved;
  ASSERT_EQ(plugin_.GetState(saved), kOk);
  ASSERT_EQ(saved.bytes.size(), kStateSize);
  EXPECT_EQ(saved.position, int64_t(kStateSize));

  Vst3Plugin other;
  ASSERT_TRUE(other.Start());
  saved.position = 0;
  ASSERT_EQ(other.SetState(saved), kOk);
  EXPECT_EQ(other.State(), saved.bytes);
  // The same settings, so the same samples for the same input and noise.
  auto a = Ramp(300), b = Ramp(300);
  ASSERT_EQ(plugin_.SetRandomState(kSeed), kOk);
  ASSERT_EQ(plugin_.Render32(a), kOk);
  ASSERT_EQ(other.SetRandomState(kSeed), kOk);
  ASSERT_EQ(other.Render32(b), kOk);
  EXPECT_EQ(a, b);
  // The controller follows when the host hands it the same bytes.
  saved.position = 0;
  ASSERT_EQ(other.SetComponentState(saved), kOk);
  EXPECT_DOUBLE_EQ(other.Normalized(0), 0.9);
  EXPECT_DOUBLE_EQ(other.Normalized(4), 0.6);
}

TEST_F(Vst3State, MovesBetweenTheVst24ProgramChunkAndTheVst3State) {
  PluginInstance vst2;
  vst2.Open();
  vst2.SetPercent(12.5, 87.5, 50, 25, 100);
  const std::vector<uint8_t> chunk = vst2.GetChunk(false);
  ASSERT_EQ(chunk.size(), kStateSize);
  MemoryStream stream(chunk);
  ASSERT_EQ(plugin_.SetState(stream), kOk);
  EXPECT_EQ(plugin_.State(), chunk);

  ASSERT_EQ(SendSettings(plugin_, {75, 25, 37.5, 0, 50}), kOk);
  const std::vector<uint8_t> state = plugin_.State();
  ASSERT_EQ(vst2.SetChunk(false, state), 1);
  EXPECT_EQ(vst2.GetChunk(false), state);
  const std::vector<float> expected = {0.75f, 0.25f, 0.375f, 0.0f, 0.5f};
  EXPECT_EQ(vst2.NormalizedParams(), expected);
}

TEST_F(Vst3State, ReadsAndWritesAtTheStreamsPositionAndNoFurther) {
  ASSERT_EQ(SendSettings(plugin_, {10, 20, 30, 40, 50}), kOk);
  const std::vector<uint8_t> state = plugin_.State();
  // Written after what the stream already holds.
  MemoryStream shared({9, 9, 9, 9, 9});
  shared.position = 5;
  ASSERT_EQ(plugin_.GetState(shared), kOk);
  ASSERT_EQ(shared.bytes.size(), 5 + kStateSize);
  EXPECT_EQ(std::vector<uint8_t>(shared.bytes.begin(), shared.bytes.begin() + 5),
            std::vector<uint8_t>(5, 9));
  EXPECT_EQ(std::vector<uint8_t>(shared.bytes.begin() + 5, shared.bytes.end()), state);
  // Read from there, in pieces, leaving what follows (the controller's chunk).
  Vst3Plugin other;
  ASSERT_TRUE(other.Start());
  shared.bytes.insert(shared.bytes.end(), {1, 2, 3, 4});
  shared.position = 5;
  shared.readLimit = 7;
  ASSERT_EQ(other.SetState(shared), kOk);
  EXPECT_EQ(shared.position, int64_t(5 + kStateSize));
  EXPECT_EQ(other.State(), state);
  // A stream that takes nothing is an error, not a silent loss.
  MemoryStream full;
  full.refuseWrites = true;
  EXPECT_NE(plugin_.GetState(full), kOk);
  EXPECT_NE(Invoke<tresult(void*)>(plugin_.component, slot::kGetState, nullptr), kOk);
  EXPECT_EQ(shared.References(), 1u);
  EXPECT_EQ(full.References(), 1u);
}

TEST_F(Vst3State, RefusesStreamsThatAreNotOneOfItsStatesAndKeepsItsOwn) {
  ASSERT_EQ(SendSettings(plugin_, {60, 40, 20, 80, 30}), kOk);
  const std::vector<uint8_t> kept = plugin_.State();
  ASSERT_EQ(kept.size(), kStateSize);

  auto withDouble = [&](size_t at, double value) {
    std::vector<uint8_t> bytes = kept;
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
  };
  auto withByte = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = kept;
    bytes[at] = value;
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte short", std::vector<uint8_t>(kept.begin(), kept.end() - 1)},
      {"header only", std::vector<uint8_t>(kept.begin(), kept.begin() + 8)},
      {"another plug-in's magic", withByte(0, 'X')},
      {"a version of none", withByte(6, 0)},
      {"not a number", withDouble(8, std::numeric_limits<double>::quiet_NaN())},
      {"infinity", withDouble(40, std::numeric_limits<double>::infinity())},
      {"zeros", std::vector<uint8_t>(kStateSize, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStream stream(c.bytes);
    EXPECT_NE(plugin_.SetState(stream), kOk);
    EXPECT_EQ(plugin_.State(), kept);
  }
  EXPECT_NE(Invoke<tresult(void*)>(plugin_.component, slot::kSetState, nullptr), kOk);
  EXPECT_EQ(plugin_.State(), kept);
  // Values merely out of range are the program chunk's to hold, as VST 2.4 does.
  MemoryStream high(withDouble(8, 250.0));
  EXPECT_EQ(plugin_.SetState(high), kOk);
  EXPECT_EQ(plugin_.State(), withDouble(8, 100.0));
}

// The host's threads at once: process on one, state, values, texts and
// activation-free controller calls on another. Under the thread sanitizer
// this reports no race; anywhere it must not crash or refuse.
TEST_F(Vst3State, AudioAndUserInterfaceThreadsMeetSafely) {
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::thread audio([&] {
    auto block = Ramp(128);
    for (int round = 0; !done.load(); ++round) {
      ParamChanges changes;
      changes.Add(ParamID(round % 5), {{round % 128, (round % 101) / 100.0}});
      if (plugin_.Render32(block, &changes) != kOk) ++failures;
    }
  });
  const std::vector<uint8_t> state = plugin_.State();
  for (int i = 0; i < 300; ++i) {
    MemoryStream stream(state);
    if (plugin_.SetState(stream) != kOk) ++failures;
    if (plugin_.State().size() != kStateSize) ++failures;
    if (plugin_.SetNormalized(ParamID(i % 5), (i % 11) / 10.0) != kOk) ++failures;
    std::u16string text;
    if (plugin_.StringByValue(ParamID(i % 5), 0.5, text) != kOk) ++failures;
    if (plugin_.SetRandomState(uint32_t(i)) != kOk) ++failures;
  }
  done = true;
  audio.join();
  EXPECT_EQ(failures.load(), 0);
}
