/*
 * Checks that a plug-in's parameter values save into a state chunk and load back from it, and that
 * a load refuses malformed bytes without touching any value. The fixture declares five parameters
 * and sets them to 10 through 50. Saved copies the chunk out as bytes, PutDouble overwrites one
 * eight-byte value in them, and Values reads the parameters back for comparison.
 */
#include "core/program_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "tests/test_plugin.h"

namespace {
// Five parameters as the effect declares them, set away from their defaults.
class ProgramState : public ::testing::Test {
 protected:
  ProgramState() : plugin(TestPlugin::Setup()) {
    for (int i = 0; i < 5; ++i) {
      plugin.ParamAt(i)->DeclareDouble("P", 50, 0, 100, 0.01, "%");
      plugin.ParamAt(i)->value = 10.0 * (i + 1);
    }
  }
  std::vector<uint8_t> Saved() {
    IStateChunk chunk;
    EXPECT_TRUE(SaveProgramState(plugin, chunk));
    return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Size());
  }
  std::vector<double> Values() const {
    std::vector<double> values;
    for (int i = 0; i < 5; ++i) values.push_back(plugin.ParamAt(i)->value);
    return values;
  }
  static void PutDouble(std::vector<uint8_t>& bytes, size_t at, double value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);  // little-endian on every target
  }
  TestPlugin plugin;
};
}  // namespace

TEST_F(ProgramState, SavesTheProgramChunkAndLoadsItBack) {
  std::vector<uint8_t> bytes = Saved();
  // The chunk is an eight-byte header followed by one double per parameter: 8 + 5 × 8 = 48 bytes.
  ASSERT_EQ(bytes.size(), 48u);
  const uint8_t header[8] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);

  // Offset 8 + 2 × 8 = 24 holds the third parameter's value and 8 + 4 × 8 = 40 the fifth's. 250
  // lies above the declared maximum of 100, so the load is expected to give 100.
  PutDouble(bytes, 8 + 2 * 8, 77.5);
  PutDouble(bytes, 8 + 4 * 8, 250.0);  // held to the range, as every format's host values are
  plugin.changed.clear();
  ASSERT_TRUE(LoadProgramState(plugin, bytes.data(), bytes.size()));
  EXPECT_EQ(Values(), (std::vector<double>{10, 20, 77.5, 40, 100}));
  EXPECT_EQ(plugin.changed.size(), 5u);  // the effect follows every parameter
}

TEST_F(ProgramState, RefusesWhatIsNotOneProgramAndChangesNothing) {
  const std::vector<uint8_t> good = Saved();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"header only", {good.begin(), good.begin() + 8}},
      {"cut in a value", {good.begin(), good.end() - 3}},
      {"one byte too many", good},
      {"another header", good},
      {"not a number", good},
      {"infinite", good},
  };
  // Cases are altered by index after the list is built, so these indices must follow the list's
  // order. The NaN lands on the first value and minus infinity on the second.
  cases[3].bytes.push_back(0);
  cases[4].bytes[0] = 'X';
  PutDouble(cases[5].bytes, 8, std::numeric_limits<double>::quiet_NaN());
  PutDouble(cases[6].bytes, 8 + 8, -std::numeric_limits<double>::infinity());

  // Every value is set to 3.0 after saving, so a load that wrote even one value before refusing
  // would show in Values.
  for (int i = 0; i < 5; ++i) plugin.ParamAt(i)->value = 3.0;
  plugin.changed.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(LoadProgramState(plugin, c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(Values(), std::vector<double>(5, 3.0));
  }
  EXPECT_FALSE(LoadProgramState(plugin, nullptr, 48));
  EXPECT_TRUE(plugin.changed.empty());
}
