// The VST 3 edit controller: the five parameters as hosts list them, their
// texts (the VST 2.4 plug-in's), typed entries, and the controller's own
// values, which follow the host and the component's state but never write
// into the processor.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/loaded_plugin.h"
#include "tests/vst3_host.h"

using namespace host3;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each UTF-16 unit below 0x80 becomes the same char and any other becomes '?'. ASCII texts then
// compare directly with the VST 2.4 plug-in's char texts, while a non-ASCII unit shows up rather
// than passing as a letter.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
  return out;
}

// The dispatcher writes into a zeroed 64-byte buffer, so a call that writes nothing yields an
// empty string.
std::string Vst2Text(PluginInstance& vst2, VstInt32 opcode, VstInt32 index) {
  char text[64] = {};
  vst2.Dispatch(opcode, index, 0, text);
  return text;
}

class Vst3Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    ASSERT_TRUE(plugin_.Ok());
  }
  Vst3Plugin plugin_;
};
}  // namespace

TEST_F(Vst3Controller, ListsTheFiveAutomatableParametersAsTheVst24PluginNamesThem) {
  PluginInstance vst2;
  vst2.Open();
  ASSERT_EQ(plugin_.ParameterCount(), 5);
  for (int i = 0; i < 5; ++i) {
    ParameterInfo info;
    // Filling the struct with 0x55 first shows that ParameterInfoOf writes every checked field,
    // since a skipped field would keep the pattern.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(plugin_.ParameterInfoOf(i, info), kOk);
    EXPECT_EQ(info.id, ParamID(i));
    EXPECT_EQ(Narrow(info.title), Vst2Text(vst2, effGetParamName, i));
    EXPECT_EQ(Narrow(info.shortTitle), Vst2Text(vst2, effGetParamName, i));
    EXPECT_EQ(Narrow(info.units), "%");
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, kCanAutomate);
  }
  EXPECT_EQ(Narrow(u"Clip"), Vst2Text(vst2, effGetParamName, 0));
  ParameterInfo info{};
  // Ids just past either end, and a null out-pointer passed through the raw slot, must all be
  // refused.
  EXPECT_NE(plugin_.ParameterInfoOf(5, info), kOk);
  EXPECT_NE(plugin_.ParameterInfoOf(-1, info), kOk);
  EXPECT_NE(Invoke<tresult(int32_t, ParameterInfo*)>(plugin_.controller, slot::kGetParameterInfo, 0,
                                                     nullptr),
            kOk);
}

TEST_F(Vst3Controller, ShowsValuesAsTheVst24PluginDoes) {
  PluginInstance vst2;
  vst2.Open();
  // Values a float holds exactly, and ones out of range, held as VST 2.4 holds them.
  const struct {
    double normalized;
    float vst2Value;
    const char* text;
  } cases[] = {{0.0, 0.0f, "0.00"},
               {0.5, 0.5f, "50.00"},
               {1.0, 1.0f, "100.00"},
               {0.125, 0.125f, "12.50"},
               {0.99609375, 0.99609375f, "99.61"},
               {1.5, 1.0f, "100.00"},
               {-3.0, 0.0f, "0.00"}};
  for (const auto& c : cases) {
    for (ParamID id = 0; id < 5; ++id) {
      SCOPED_TRACE(std::to_string(c.normalized) + " for " + std::to_string(id));
      std::u16string text;
      ASSERT_EQ(plugin_.StringByValue(id, c.normalized, text), kOk);
      EXPECT_EQ(Narrow(text), c.text);
      // setParameter clamps 1.5 and -3.0 itself, which is why each case lists the float VST 2.4
      // ends up holding. For example, 0.99609375 must display as 99.61 in both plug-ins.
      vst2->setParameter(vst2.get(), VstInt32(id), c.vst2Value);
      EXPECT_EQ(Narrow(text), Vst2Text(vst2, effGetParamDisplay, VstInt32(id)));
    }
  }
  std::u16string text;
  // NaN has no text, and id 5 is past the last parameter, so both calls fail instead of giving a
  // string.
  EXPECT_NE(plugin_.StringByValue(0, kNaN, text), kOk);
  EXPECT_NE(plugin_.StringByValue(5, 0.5, text), kOk);
}

TEST_F(Vst3Controller, ReadsTypedEntriesAsTheVst24PluginDoes) {
  PluginInstance vst2;
  vst2.Open();
  // Entries are read as percent. "75" gives 0.75, and "1e1" reads as 10 percent, so 0.1.
  // Out-of-range entries clamp, so 250 gives 1.0 and -3 gives 0.0. Text with no number, "nan" and
  // the empty string give 0.0. Leading spaces and a trailing "%" are accepted.
  const struct {
    std::u16string typed;
    double normalized;
  } cases[] = {{u"75", 0.75}, {u"12.5", 0.125}, {u"  40 %", 0.4}, {u"abc", 0.0}, {u"250", 1.0},
               {u"-3", 0.0},  {u"nan", 0.0},    {u"", 0.0},       {u"1e1", 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    double normalized = -1.0;
    ASSERT_EQ(plugin_.ValueByString(2, c.typed, normalized), kOk);
    EXPECT_DOUBLE_EQ(normalized, c.normalized);
    std::string narrow = Narrow(c.typed);
    // The same text goes through effString2Parameter on parameter 2, and the stored float must
    // equal the VST 3 result narrowed.
    ASSERT_EQ(vst2.Dispatch(effString2Parameter, 2, 0, narrow.data()), 1);
    EXPECT_FLOAT_EQ(vst2->getParameter(vst2.get(), 2), float(normalized));
  }
  double normalized = 0.0;
  EXPECT_NE(plugin_.ValueByString(9, u"50", normalized), kOk);
  // A null string pointer, sent through the raw slot, must be refused.
  EXPECT_NE(Invoke<tresult(ParamID, char16_t*, double*)>(
                plugin_.controller, slot::kGetParamValueByString, 0, nullptr, &normalized),
            kOk);
}

// The mapping to 0..100 percent is linear and clamps both ways: 0.3 gives 30, 1.5 gives 100, and
// -5 percent gives 0. The round trip returns each in-range value.
TEST_F(Vst3Controller, ConvertsBetweenNormalizedAndPercent) {
  for (ParamID id = 0; id < 5; ++id) {
    EXPECT_DOUBLE_EQ(plugin_.ToPlain(id, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(plugin_.ToPlain(id, 0.3), 30.0);
    EXPECT_DOUBLE_EQ(plugin_.ToPlain(id, 1.0), 100.0);
    EXPECT_DOUBLE_EQ(plugin_.ToPlain(id, 1.5), 100.0);
    EXPECT_DOUBLE_EQ(plugin_.ToNormalized(id, 30.0), 0.3);
    EXPECT_DOUBLE_EQ(plugin_.ToNormalized(id, 150.0), 1.0);
    EXPECT_DOUBLE_EQ(plugin_.ToNormalized(id, -5.0), 0.0);
    for (double v : {0.0, 0.125, 0.7, 1.0}) {
      EXPECT_DOUBLE_EQ(plugin_.ToNormalized(id, plugin_.ToPlain(id, v)), v);
    }
  }
}

TEST_F(Vst3Controller, HostValuesAreHeldAndKeptButNeverReachTheProcessor) {
  // The processor's state bytes are captured before any controller edit, so they can be compared
  // after rendering.
  ASSERT_TRUE(plugin_.Start());
  const std::vector<uint8_t> processor = plugin_.State();
  for (ParamID id = 0; id < 5; ++id) EXPECT_EQ(plugin_.Normalized(id), 0.5);
  // A finite value is accepted and clamped into 0..1, so 1.7 keeps 1.0 and -2.0 keeps 0.0. NaN is
  // refused and leaves what the previous case kept, which is why its expected value is 0.0.
  const struct {
    double set;
    bool accepted;
    double kept;
  } cases[] = {{0.3, true, 0.3},
               {1.7, true, 1.0},
               {-2.0, true, 0.0},
               {kNaN, false, 0.0},
               {0.625, true, 0.625}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(plugin_.SetNormalized(1, c.set) == kOk, c.accepted);
    EXPECT_EQ(plugin_.Normalized(1), c.kept);
  }
  EXPECT_NE(plugin_.SetNormalized(5, 0.5), kOk);
  EXPECT_EQ(plugin_.Normalized(0), 0.5);
  // The processor hears values only through its queues.
  std::vector<std::vector<float>> block(2, std::vector<float>(64, 0.1f));
  ASSERT_EQ(plugin_.Render32(block), kOk);
  EXPECT_EQ(plugin_.State(), processor);
  // Nothing went back to the host.
  EXPECT_TRUE(plugin_.handler.Edits().empty());
}

TEST_F(Vst3Controller, FollowsTheComponentsStateAndRefusesAnythingElse) {
  PluginInstance vst2;
  vst2.Open();
  // The VST 2.4 chunk at these percentages serves as the component state, and the controller reads
  // its five values from it, so 12.5 percent arrives as 0.125.
  vst2.SetPercent(75, 25, 12.5, 100, 0);
  MemoryStream chunk(vst2.GetChunk(false));
  ASSERT_EQ(plugin_.SetComponentState(chunk), kOk);
  const double expected[] = {0.75, 0.25, 0.125, 1.0, 0.0};
  for (ParamID id = 0; id < 5; ++id) EXPECT_EQ(plugin_.Normalized(id), expected[id]) << id;
  // The processor did not follow: that is setState's work.
  MemoryStream state;
  ASSERT_EQ(plugin_.GetState(state), kOk);
  EXPECT_NE(state.bytes, chunk.bytes);

  // A NaN double is written at byte 16 of an otherwise valid chunk, and badMagic flips the chunk's
  // first byte.
  std::vector<uint8_t> nanValue = chunk.bytes;
  const double nan = kNaN;
  std::memcpy(nanValue.data() + 16, &nan, sizeof nan);
  std::vector<uint8_t> badMagic = chunk.bytes;
  badMagic[0] ^= 0xFF;
  // An empty chunk, one a byte short, the NaN one and the wrong-magic one must each be refused.
  // Each must leave all five values as the good chunk set them.
  const std::vector<std::vector<uint8_t>> refused = {
      {}, std::vector<uint8_t>(chunk.bytes.begin(), chunk.bytes.end() - 1), nanValue, badMagic};
  for (const auto& bytes : refused) {
    SCOPED_TRACE(bytes.size());
    MemoryStream stream(bytes);
    EXPECT_NE(plugin_.SetComponentState(stream), kOk);
    for (ParamID id = 0; id < 5; ++id) EXPECT_EQ(plugin_.Normalized(id), expected[id]);
  }
  // A null stream pointer must be refused too.
  EXPECT_NE(Invoke<tresult(void*)>(plugin_.controller, slot::kSetComponentState, nullptr), kOk);

  // The controller's own state is nothing, and any chunk of it is fine.
  MemoryStream own;
  EXPECT_EQ(Invoke<tresult(void*)>(plugin_.controller, slot::kGetControllerState, own.Stream()),
            kOk);
  EXPECT_TRUE(own.bytes.empty());
  MemoryStream other({1, 2, 3});
  EXPECT_EQ(Invoke<tresult(void*)>(plugin_.controller, slot::kSetControllerState, own.Stream()),
            kOk);
  EXPECT_EQ(Invoke<tresult(void*)>(plugin_.controller, slot::kSetControllerState, other.Stream()),
            kOk);
  // After the calls, each stream is back to a single reference, so the controller kept hold of
  // neither.
  EXPECT_EQ(own.References(), 1u);
  EXPECT_EQ(other.References(), 1u);
}
