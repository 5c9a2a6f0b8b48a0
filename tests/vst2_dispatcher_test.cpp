// The dispatcher as a host drives it: through the loaded library's entry and
// the effect record only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/loaded_plugin.h"

namespace {
using Bytes = std::vector<uint8_t>;
// Filler for HostText. Any byte that differs from it afterwards was written by the plug-in.
constexpr char kCanary = 0x7F;
// The bit pattern hosts test for; negative where pointers are 32 bits wide.
constexpr VstIntPtr kVendorExtensions = static_cast<VstIntPtr>(0xBEEF0000u);

// Each test first requires the shared plug-in library to be open and reports its error text if
// not, so later failures are never loader failures.
class Vst2Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  }
};

// A host text buffer: canary bytes everywhere, so writes past a limit show.
struct HostText {
  // 300 bytes is well past the largest limit checked here, which is 64, so a write that runs over
  // its limit lands on canary bytes inside the array rather than outside it.
  char bytes[300];
  HostText() { std::memset(bytes, kCanary, sizeof bytes); }
  // Checks every byte from offset to the end. Offset 0 means the call wrote nothing at all; offset
  // N means the text and its terminator fit in the first N bytes.
  bool UntouchedFrom(int offset) const {
    for (size_t i = static_cast<size_t>(offset); i < sizeof bytes; ++i) {
      if (bytes[i] != kCanary) return false;
    }
    return true;
  }
};

// Raw bytes of a double, in the layout the chunk tests compare and load directly. Each parameter
// sits in a chunk as one such 8-byte value of its percent, so DoubleBytes(10) loads as normalized
// 0.1.
Bytes DoubleBytes(double v) {
  uint8_t image[sizeof v];
  std::memcpy(image, &v, sizeof v);  // every target is little-endian
  return Bytes(image, image + sizeof v);
}

// The eight bytes every chunk from GetChunk starts with. The header-less test shows that a chunk
// lacking them is still read.
const Bytes kHeader = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
const Bytes kFifty = {0, 0, 0, 0, 0, 0, 0x49, 0x40};

// Joins the parts in order, so expected chunks read as header, name part and values.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One entry per parameter, five in all, as a fresh instance stores them after the header.
Bytes FiveFifties() {
  return Concat({kFifty, kFifty, kFifty, kFifty, kFifty});
}

// Records the MIDI events the plug-in sends back to its host.
struct EventHost {
  std::vector<VstMidiEvent> midi;
  int otherEvents = 0;

  static EventHost* current;
  static VstIntPtr VSTCALLBACK Callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr,
                                        float) {
    // Any other host opcode, an unset recorder or a null list answers 0 and records nothing.
    if (opcode != audioMasterProcessEvents || current == nullptr || ptr == nullptr) return 0;
    const auto* list = static_cast<const VstEvents*>(ptr);
    for (VstInt32 i = 0; i < list->numEvents; ++i) {
      const VstEvent* event = list->events[i];
      if (event != nullptr && event->type == kVstMidiType) {
        // Copies the event by value, so later changes to the test's own event structs do not alter
        // what was recorded.
        current->midi.push_back(*reinterpret_cast<const VstMidiEvent*>(event));
      } else {
        // Counts null entries and non-MIDI events alike. A nonzero count means the plug-in passed
        // on something other than MIDI.
        ++current->otherEvents;
      }
    }
    return 1;
  }
};
EventHost* EventHost::current = nullptr;
}  // namespace

// One instance answers every opcode in turn. Unknown opcodes such as -1, 70 and 1000 answer 0.
// effCanBeAutomated answers 1 for any index, even -1 or 99, without checking the range.
TEST_F(Vst2Dispatcher, SimpleAnswers) {
  const struct {
    VstInt32 opcode, index;
    VstIntPtr expected;
  } cases[] = {
      {effGetVstVersion, 0, 2400},
      {effIdentify, 0, 0x4E764566},
      {effGetPlugCategory, 0, 1},
      {effGetTailSize, 0, 0},
      {effGetVendorVersion, 0, 10000},
      {effCanBeAutomated, 0, 1},
      {effCanBeAutomated, 4, 1},
      {effCanBeAutomated, 99, 1},
      {effCanBeAutomated, -1, 1},
      {effGetProgram, 0, 0},
      {effEditIdle, 0, 0},  // without an open window there is nothing to do
      {effIdle, 0, 0},
      {effProcessVarIo, 0, 0},
      {-1, 0, 0},
      {effGetVu, 0, 0},
      {effSetBypass, 0, 0},
      {70, 0, 0},
      {1000, 0, 0},
  };
  PluginInstance plugin;
  ASSERT_NE(plugin.get(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
    // A fresh canary buffer each round, so a write by any one opcode is seen at that opcode.
    HostText buffer;  // none of these writes anything through ptr
    EXPECT_EQ(plugin.Dispatch(c.opcode, c.index, 0, buffer.bytes), c.expected);
    EXPECT_TRUE(buffer.UntouchedFrom(0));
  }
}

TEST_F(Vst2Dispatcher, EditorCallsWithoutAWindow) {
  PluginInstance plugin;
  ASSERT_NE(plugin.get(), nullptr);
  ERect* rect = nullptr;
  // ptr is where the plug-in stores a pointer to its own rectangle. The caller reads the rectangle
  // and does not own it. A null ptr gets 0 and nothing is written.
  EXPECT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 104);
  EXPECT_EQ(rect->right, 360);
  EXPECT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
  // No parent window: nothing can be opened, and closing what is not open is harmless.
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, nullptr), 0);
  // Close answers 1 even though nothing was opened.
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_EQ(plugin.Dispatch(effEditIdle), 0);
}

// The match is exact and case-sensitive. A lower-case spelling or a string one letter short
// answers 0, as do an empty string and a null pointer. Both vendor strings answer the pattern
// value instead of 1.
TEST_F(Vst2Dispatcher, CanDo) {
  const struct {
    const char* text;
    VstIntPtr expected;
  } cases[] = {
      {"receiveVstTimeInfo", 1},
      {"receiveVstMidiEvent", 0},  // this effect does not want MIDI
      {"sendVstEvents", 0},
      {"hasVendorExtensions", kVendorExtensions},
      {"hasVendorViewAsConfig", kVendorExtensions},
      {"hasvendorviewasconfig", 0},
      {"receiveVstTimeInf", 0},
      {"", 0},
      {nullptr, 0},
  };
  PluginInstance plugin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(plugin.Dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.expected);
  }
}

// Each text must end within the host's limit: 24 for a program name, 32 for the effect name, 64
// for vendor and product, and 8 for parameter texts. The return value differs by opcode: program
// and parameter texts answer 0 even though they write, while names answer 1.
TEST_F(Vst2Dispatcher, TextsStayWithinTheHostLimits) {
  const struct {
    VstInt32 opcode, index;
    const char* expected;
    int limit;
    VstIntPtr result;
  } cases[] = {
      {effGetProgramName, 0, "-", 24, 0},
      {effGetEffectName, 0, "Grittbox", 32, 1},
      {effGetVendorString, 0, "Tarnfield Audio, LLC", 64, 1},
      {effGetProductString, 0, "", 64, 1},
      {effGetParamName, 0, "Clip", 8, 0},
      {effGetParamName, 3, "Static", 8, 0},
      {effGetParamLabel, 4, "%", 8, 0},
      {effGetParamDisplay, 2, "50.00", 8, 0},
  };
  PluginInstance plugin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    HostText text;
    EXPECT_EQ(plugin.Dispatch(c.opcode, c.index, 0, text.bytes), c.result);
    EXPECT_STREQ(text.bytes, c.expected);
    EXPECT_TRUE(text.UntouchedFrom(c.limit));
  }
  for (VstInt32 opcode :
       {effGetEffectName, effGetVendorString, effGetProductString, effGetProgramName}) {
    // Without a buffer these four answer 0 rather than their usual result.
    EXPECT_EQ(plugin.Dispatch(opcode, 0, 0, nullptr), 0) << opcode;
  }
}

// There are five parameters, indexed 0 to 4, so 5 is the first index past the end and -1 the first
// below it. All three parameter texts answer 0 and leave byte 0 as canary.
TEST_F(Vst2Dispatcher, ParameterTextsForAnIndexOutsideLeavePtrUntouched) {
  PluginInstance plugin;
  for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
    for (VstInt32 index : {5, -1}) {
      SCOPED_TRACE(testing::Message() << "opcode " << opcode << " index " << index);
      HostText text;
      EXPECT_EQ(plugin.Dispatch(opcode, index, 0, text.bytes), 0);
      EXPECT_TRUE(text.UntouchedFrom(0));
    }
  }
}

// Only slot 0 exists, named "-" by default, and it answers 1. Any other index writes an empty
// string, answers 0 and still keeps within 24 bytes.
TEST_F(Vst2Dispatcher, ProgramNameIndexed) {
  const struct {
    VstInt32 index;
    const char* expected;
    VstIntPtr result;
  } cases[] = {{0, "-", 1}, {1, "", 0}, {-1, "", 0}};
  PluginInstance plugin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    HostText text;
    EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, c.index, 0, text.bytes), c.result);
    EXPECT_STREQ(text.bytes, c.expected);
    EXPECT_TRUE(text.UntouchedFrom(24));
  }
  EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 0);
}

// The record is filled with 0x5A, so any field the plug-in writes shows up in the final memcmp.
// Indexes 0 and 1 answer 1 with the flags and label given here. Indexes 2 and -1 answer 0 with the
// record unchanged.
TEST_F(Vst2Dispatcher, PinProperties) {
  const struct {
    VstInt32 opcode, index;
    VstIntPtr result;
    VstInt32 flags;
    const char* label;
  } cases[] = {
      {effGetInputProperties, 0, 1, 3, "Input 1"},   {effGetInputProperties, 1, 1, 1, "Input 2"},
      {effGetInputProperties, 2, 0, 0, nullptr},     {effGetInputProperties, -1, 0, 0, nullptr},
      {effGetOutputProperties, 0, 1, 3, "Output 1"}, {effGetOutputProperties, 1, 1, 1, "Output 2"},
      {effGetOutputProperties, 2, 0, 0, nullptr},    {effGetOutputProperties, -1, 0, 0, nullptr},
  };
  PluginInstance plugin;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
    VstPinProperties pin;
    std::memset(&pin, 0x5A, sizeof pin);
    // The expected record: the original fill, into which the answered label and flags are patched.
    VstPinProperties passed = pin;
    EXPECT_EQ(plugin.Dispatch(c.opcode, c.index, 0, &pin), c.result);
    if (c.label != nullptr) {
      EXPECT_EQ(pin.flags, c.flags);
      EXPECT_STREQ(pin.label, c.label);
      // Only the label and the flags are answered.
      std::memcpy(passed.label, pin.label, sizeof pin.label);
      passed.flags = pin.flags;
    }
    EXPECT_EQ(std::memcmp(&pin, &passed, sizeof pin), 0);
  }
  EXPECT_EQ(plugin.Dispatch(effGetInputProperties, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(effGetOutputProperties, 0, 0, nullptr), 0);
}

// Text is read as a percent and divided by 100, then clamped to 0..1. So "12.5 %" gives 0.125,
// "150" gives 1.0 and "-5" gives 0.0. A null text answers 1 but changes nothing, and an index
// outside 0..4 answers 0.
TEST_F(Vst2Dispatcher, StringToParameter) {
  const struct {
    VstInt32 index;
    const char* text;
    VstIntPtr result;
    std::vector<float> normalized;
  } cases[] = {
      {0, "150", 1, {1.0f, 0.5f, 0.5f, 0.5f, 0.5f}},  // limited to the maximum
      {1, "-5", 1, {0.5f, 0.0f, 0.5f, 0.5f, 0.5f}},
      {2, "abc", 1, {0.5f, 0.5f, 0.0f, 0.5f, 0.5f}},  // no number reads as 0
      {3, "12.5 %", 1, {0.5f, 0.5f, 0.5f, 0.125f, 0.5f}},
      {4, nullptr, 1, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {5, "30", 0, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {-1, "30", 0, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << (c.text != nullptr ? c.text : "(null)"));
    // A fresh instance for each case, so the other four parameters stay at the default 0.5 and
    // only the indexed one may move.
    PluginInstance plugin;
    EXPECT_EQ(plugin.Dispatch(effString2Parameter, c.index, 0, const_cast<char*>(c.text)),
              c.result);
    EXPECT_EQ(plugin.NormalizedParams(), c.normalized);
  }

  PluginInstance plugin;
  // 100 percent displays as "100.00": six characters plus the terminator still fit the 8-byte
  // limit.
  plugin.Dispatch(effString2Parameter, 2, 0, const_cast<char*>("100"));
  HostText text;
  plugin.Dispatch(effGetParamDisplay, 2, 0, text.bytes);
  EXPECT_STREQ(text.bytes, "100.00");
  EXPECT_TRUE(text.UntouchedFrom(8));
}

// Index 7 formats the value given in opt, in percent, for the parameter named by value. It answers
// 0xBEEF whenever a buffer is given, and writes text only for a parameter in 0..4: 0.25 becomes
// "25.00". Without a buffer it answers 0. Index 8 answers 0 in every case here, as do other
// indexes.
TEST_F(Vst2Dispatcher, VendorExtensionQueries) {
  const struct {
    const char* what;
    VstInt32 index;
    VstIntPtr value;
    bool withPtr;
    float opt;
    VstIntPtr result;
    const char* text;  // null: the buffer stays untouched
  } cases[] = {
      {"display of a parameter outside", 7, 99, true, 0.25f, 0xBEEF, nullptr},
      {"display of a negative parameter", 7, -1, true, 0.25f, 0xBEEF, nullptr},
      {"display of a normalized value", 7, 0, true, 0.25f, 0xBEEF, "25.00"},
      {"display of the maximum", 7, 4, true, 1.0f, 0xBEEF, "100.00"},
      {"display without a buffer", 7, 0, false, 0.25f, 0, nullptr},
      {"continuous parameters are not stepped", 8, 0, false, 0, 0, nullptr},
      {"stepped query outside", 8, 99, false, 0, 0, nullptr},
      {"other index", 0, 0, true, 0.25f, 0, nullptr},
      {"other index", 9, 0, true, 0.25f, 0, nullptr},
  };
  PluginInstance plugin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostText text;
    EXPECT_EQ(plugin.Dispatch(effVendorSpecific, c.index, c.value, c.withPtr ? text.bytes : nullptr,
                              c.opt),
              c.result);
    if (c.text != nullptr) {
      EXPECT_STREQ(text.bytes, c.text);
      EXPECT_TRUE(text.UntouchedFrom(8));
    } else {
      EXPECT_TRUE(text.UntouchedFrom(0));
    }
  }
}

TEST_F(Vst2Dispatcher, ChunksOfAFreshInstance) {
  PluginInstance plugin;
  // A program chunk is the header plus the five values. A bank chunk puts a name part between
  // them: a 4-byte little-endian length (1 here), the name's bytes ("-"), and one further byte.
  EXPECT_EQ(plugin.GetChunk(false), Concat({kHeader, FiveFifties()}));
  EXPECT_EQ(plugin.GetChunk(true), Concat({kHeader, {1, 0, 0, 0, '-', 1}, FiveFifties()}));
  // Index 0 asks for a bank and 1 for a program. Either one needs ptr to receive the data pointer,
  // or it answers 0.
  EXPECT_EQ(plugin.Dispatch(effGetChunk, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin.Dispatch(effGetChunk, 1, 0, nullptr), 0);
}

TEST_F(Vst2Dispatcher, ChunkRoundTrip) {
  for (bool bank : {false, true}) {
    SCOPED_TRACE(bank ? "bank" : "program");
    PluginInstance source;
    source.Dispatch(effSetProgramName, 0, 0, const_cast<char*>("Warm"));
    // The name is set first, so the bank's stored slot already holds it. The values set afterwards
    // are the live ones, and a bank takes those rather than the slot's.
    source.SetPercent(10, 20, 30, 40, 60);  // after the name: a bank takes the current values
    const Bytes chunk = source.GetChunk(bank);
    ASSERT_FALSE(chunk.empty());

    PluginInstance target;
    EXPECT_EQ(target.SetChunk(bank, chunk), 1);
    EXPECT_EQ(target.NormalizedParams(), source.NormalizedParams());
    EXPECT_EQ(target.GetChunk(bank), chunk);
    HostText name;
    target.Dispatch(effGetProgramName, 0, 0, name.bytes);
    // A program chunk carries no name, so the target keeps its default "-".
    EXPECT_STREQ(name.bytes, bank ? "Warm" : "-");  // only a bank carries names
  }
}

TEST_F(Vst2Dispatcher, ChunkHandedStraightBackLoads) {
  // Some hosts pass effGetChunk's own pointer straight back to effSetChunk:
  // those bytes live in the plug-in and must survive being loaded.
  for (bool bank : {false, true}) {
    SCOPED_TRACE(bank ? "bank" : "program");
    PluginInstance plugin;
    plugin.SetPercent(10, 20, 30, 40, 60);
    const std::vector<float> saved = plugin.NormalizedParams();
    void* data = nullptr;
    // bank selects index 0, otherwise 1. The pointer stays owned by the plug-in and is handed
    // straight back unchanged.
    const VstIntPtr size = plugin.Dispatch(effGetChunk, bank ? 0 : 1, 0, &data);
    ASSERT_GT(size, 0);
    plugin.SetPercent(90, 90, 90, 90, 90);
    EXPECT_EQ(plugin.Dispatch(effSetChunk, bank ? 0 : 1, size, data), 1);
    EXPECT_EQ(plugin.NormalizedParams(), saved);
    // Claiming more than was lent is refused.
    plugin.Dispatch(effGetChunk, bank ? 0 : 1, 0, &data);
    // A fresh pointer is fetched because loading may replace the earlier buffer. A count 100 bytes
    // past what was lent answers 0.
    EXPECT_EQ(plugin.Dispatch(effSetChunk, bank ? 0 : 1, size + 100, data), 0);
  }
}

// Without the header, the five doubles are read from byte 0. Percents 10, 20, 30, 40 and 60 become
// 0.1 to 0.6, in both program and bank form.
TEST_F(Vst2Dispatcher, ChunkWithoutHeaderIsReadAsValuesFromTheStart) {
  const Bytes values =
      Concat({DoubleBytes(10), DoubleBytes(20), DoubleBytes(30), DoubleBytes(40), DoubleBytes(60)});
  for (bool bank : {false, true}) {
    SCOPED_TRACE(bank ? "bank" : "program");
    PluginInstance plugin;
    EXPECT_EQ(plugin.SetChunk(bank, values), 1);
    EXPECT_EQ(plugin.NormalizedParams(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.6f}));
  }
}

TEST_F(Vst2Dispatcher, ShortProgramChunkKeepsWhatWasReadInTheCurrentSlot) {
  PluginInstance plugin;
  plugin.SetPercent(50, 50, 70, 80, 90);
  // 8 header bytes, one full double, then 4 stray bytes: too short for a second value.
  const Bytes chunk = Concat({kHeader, DoubleBytes(30), {1, 2, 3, 4}});
  ASSERT_EQ(chunk.size(), 20u);
  EXPECT_EQ(plugin.SetChunk(false, chunk), 0);
  // The first value was read (30 gives 0.3), the second shows 0.0, and the last three keep what
  // SetPercent gave, even though the call answered 0.
  const std::vector<float> expected = {0.3f, 0.0f, 0.7f, 0.8f, 0.9f};
  EXPECT_EQ(plugin.NormalizedParams(), expected);

  // A bank refused at its first name ends by loading the current slot: the
  // parameters then show what the slot holds, without it being stored anew.
  plugin->setParameter(plugin.get(), 2, 0.1f);
  // A name length of 0xFFFFFFFF cannot fit in the chunk, so the bank is refused at its first name.
  EXPECT_EQ(plugin.SetChunk(true, Concat({kHeader, {0xFF, 0xFF, 0xFF, 0xFF}})), 0);
  EXPECT_EQ(plugin.NormalizedParams(), expected);

  const Bytes bank = plugin.GetChunk(true);
  // 54 = 8 header + 4 length + 1 name byte + 1 byte + 5 × 8 values. The slot's values start at
  // byte 14, so bytes 14..30 hold its first two: 30 and 0 from the short program load.
  ASSERT_EQ(bank.size(), 54u);
  EXPECT_EQ(Bytes(bank.begin() + 14, bank.begin() + 30), Concat({DoubleBytes(30), DoubleBytes(0)}));
}

TEST_F(Vst2Dispatcher, SetChunkWithoutDataChangesNothing) {
  PluginInstance other;
  other.SetPercent(1, 2, 3, 4, 5);
  Bytes data = other.GetChunk(false);
  const struct {
    const char* what;
    void* ptr;
    VstIntPtr count;
  } cases[] = {
      {"null ptr", nullptr, 48},
      {"negative count", data.data(), -1},
      {"most negative count", data.data(), INTPTR_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PluginInstance plugin;
    plugin.SetPercent(10, 20, 30, 40, 60);
    const Bytes before = plugin.GetChunk(false);
    for (VstInt32 index : {0, 1}) {
      EXPECT_EQ(plugin.Dispatch(effSetChunk, index, c.count, c.ptr), 0);
    }
    EXPECT_EQ(plugin.GetChunk(false), before);
  }
}

TEST_F(Vst2Dispatcher, LongProgramNameIsCut) {
  PluginInstance plugin;
  std::string name(300, 'x');
  // A 300-character name answers 0. The display form is cut to 23 characters plus the terminator,
  // within 24.
  EXPECT_EQ(plugin.Dispatch(effSetProgramName, 0, 0, &name[0]), 0);
  HostText text;
  plugin.Dispatch(effGetProgramName, 0, 0, text.bytes);
  EXPECT_EQ(std::string(text.bytes), std::string(23, 'x'));
  EXPECT_TRUE(text.UntouchedFrom(24));

  const Bytes bank = plugin.GetChunk(true);
  const Bytes stored(255, 'x');
  // The bank keeps up to 255 characters of the name, with its length byte 0xFF, so the stored name
  // is longer than the one shown.
  EXPECT_EQ(bank, Concat({kHeader, {0xFF, 0, 0, 0}, stored, {1}, FiveFifties()}));
  EXPECT_EQ(plugin.Dispatch(effSetProgramName, 0, 0, nullptr), 0);
}

// Program 0, 5 and -1 all answer 0 and the current program stays 0. The live values are stored
// into the slot before it is reloaded, so they come back unchanged.
TEST_F(Vst2Dispatcher, SetProgramStoresTheCurrentStateFirst) {
  const VstIntPtr programs[] = {0, 5, -1};
  for (VstIntPtr program : programs) {
    SCOPED_TRACE(program);
    PluginInstance plugin;
    plugin.SetPercent(10, 20, 30, 40, 60);
    EXPECT_EQ(plugin.Dispatch(effSetProgram, 0, program), 0);
    EXPECT_EQ(plugin.Dispatch(effGetProgram), 0);
    EXPECT_EQ(plugin.NormalizedParams(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.6f}));
  }
}

TEST_F(Vst2Dispatcher, ProcessEventsEchoesMidiToTheHost) {
  EventHost host;
  EventHost::current = &host;
  PluginInstance plugin(&EventHost::Callback);

  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = sizeof note;
  note.deltaFrames = 17;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  VstEvent unknown{};
  unknown.type = 99;
  unknown.byteSize = sizeof unknown;
  char dump[] = {static_cast<char>(0xF0), 1, 2, static_cast<char>(0xF7)};
  VstMidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = 32;
  sysex.dumpBytes = sizeof dump;
  sysex.sysexDump = dump;

  // Without a list the call answers 0, and nothing reaches the host.
  EXPECT_EQ(plugin.Dispatch(effProcessEvents, 0, 0, nullptr), 0);

  VstEvents list{};
  list.numEvents = 2;
  list.events[0] = reinterpret_cast<VstEvent*>(&note);
  // A null entry within numEvents must be skipped, not dereferenced.
  list.events[1] = nullptr;
  EXPECT_EQ(plugin.Dispatch(effProcessEvents, 0, 0, &list), 1);
  ASSERT_EQ(host.midi.size(), 1u);
  EXPECT_EQ(host.midi[0].deltaFrames, 17);
  EXPECT_EQ(static_cast<uint8_t>(host.midi[0].midiData[0]), 0x90);
  EXPECT_EQ(host.midi[0].midiData[1], 60);
  EXPECT_EQ(host.midi[0].midiData[2], 100);

  // Neither an unknown type nor SysEx is passed on: after these calls the host saw one MIDI event
  // and nothing else.
  list.events[0] = &unknown;
  list.events[1] = reinterpret_cast<VstEvent*>(&sysex);
  EXPECT_EQ(plugin.Dispatch(effProcessEvents, 0, 0, &list), 1);
  list.numEvents = 0;
  // An empty list still answers 1.
  EXPECT_EQ(plugin.Dispatch(effProcessEvents, 0, 0, &list), 1);
  EXPECT_EQ(host.midi.size(), 1u);
  EXPECT_EQ(host.otherEvents, 0);
  // Cleared so that a later plug-in calling back cannot write into this finished test's host.
  EventHost::current = nullptr;
}

TEST_F(Vst2Dispatcher, MidiKeyNameIsEmpty) {
  PluginInstance plugin;
  EXPECT_EQ(plugin.Dispatch(effGetMidiKeyName, 0, 0, nullptr), 0);
  // The 'A' fill makes it visible that the call clears the first byte of keyName, while
  // thisKeyNumber is left alone. The call still answers 0.
  MidiKeyName key;
  std::memset(&key, 'A', sizeof key);
  key.thisKeyNumber = 60;
  EXPECT_EQ(plugin.Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_EQ(key.keyName[0], 0);
  EXPECT_EQ(key.thisKeyNumber, 60);
}

TEST_F(Vst2Dispatcher, GetSpeakerArrangementGivesStereoRecords) {
  PluginInstance plugin;
  VstSpeakerArrangement* input = nullptr;
  VstSpeakerArrangement* output = nullptr;
  // value carries the address of the input pointer and ptr that of the output pointer. The plug-in
  // fills both with its own stereo records.
  EXPECT_EQ(
      plugin.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output),
      1);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  for (const VstSpeakerArrangement* arrangement : {input, output}) {
    EXPECT_EQ(arrangement->numChannels, 2);
    EXPECT_EQ(arrangement->type, kSpeakerArrStereo);
  }
  // Without places to write, the call still answers 1.
  EXPECT_EQ(plugin.Dispatch(effGetSpeakerArrangement), 1);
}

TEST_F(Vst2Dispatcher, SetSpeakerArrangementConnectsTheFirstChannels) {
  // On the dry path an output shows its input, or silence for an unconnected
  // input; an output that is not connected is written with silence too.
  enum Expect { kInput, kSilence };
  const struct {
    VstInt32 inputs, outputs;
    Expect left, right;
  } cases[] = {
      {1, 2, kInput, kSilence},     {2, 1, kInput, kSilence},    {-5, 2, kSilence, kSilence},
      {1000, 1000, kInput, kInput}, {2, -5, kSilence, kSilence},
  };
  // The last parameter at 0 selects the dry path, so each output should be exactly its input or
  // 0.0.
  constexpr int kFrames = 64;
  // Prefilled so that any output sample the plug-in fails to write keeps 7.0 and fails the exact
  // comparison.
  constexpr double kHostBytes = 7.0;  // what the host left in its buffers
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inputs << " in, " << c.outputs << " out");
    PluginInstance plugin;
    plugin.Open();
    // Counts are clamped to the two channels: 1 in, 2 out connects only the left input, so right
    // outputs silence. 1000 connects both. A negative count connects nothing on that side.
    plugin.SetPercent(50, 50, 50, 50, 0);
    VstSpeakerArrangement in{}, out{};
    in.numChannels = c.inputs;
    out.numChannels = c.outputs;
    EXPECT_EQ(plugin.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
              1);

    std::vector<double> inLeft(kFrames), inRight(kFrames);
    for (int i = 0; i < kFrames; ++i) {
      inLeft[i] = 0.01 * (i + 1);
      inRight[i] = -0.02 * (i + 1);
    }
    std::vector<double> outLeft(kFrames, kHostBytes), outRight(kFrames, kHostBytes);
    double* inputs[] = {inLeft.data(), inRight.data()};
    double* outputs[] = {outLeft.data(), outRight.data()};
    // Called through the record directly, as a host's audio thread would.
    plugin->processDoubleReplacing(plugin.get(), inputs, outputs, kFrames);

    const struct {
      Expect expect;
      const std::vector<double>& in;
      const std::vector<double>& out;
    } sides[] = {{c.left, inLeft, outLeft}, {c.right, inRight, outRight}};
    for (const auto& side : sides) {
      for (int i = 0; i < kFrames; ++i) {
        const double expected = side.expect == kInput ? side.in[i] : 0.0;
        ASSERT_EQ(side.out[i], expected) << "frame " << i;
      }
    }
  }
}

TEST_F(Vst2Dispatcher, RecordWithoutObjectAnswersNothing) {
  PluginInstance plugin;
  // A copy of the record whose object is null: the dispatcher answers 0 for every opcode, effClose
  // included, and never reaches the real instance.
  AEffect copy = *plugin.get();
  copy.object = nullptr;
  EXPECT_EQ(copy.dispatcher(&copy, effGetVstVersion, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(copy.dispatcher(&copy, effClose, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(plugin.Dispatch(effGetVstVersion), 2400);  // the instance is still alive
}

// Our vendor call restarts the noise sequence: the same state gives the same
// render, in another instance too, and renders without it keep drawing on.
TEST(VST2Dispatcher, RandomStateCallRepeatsARender) {
  constexpr VstInt32 kRandomStateIndex = 0x47725364;  // 'GrSd'
  const std::vector<double> left(256, 0.3), right(256, -0.2);
  // Optionally seeds first, then renders a fixed stereo input and returns left followed by right
  // for a single comparison.
  auto render = [&](PluginInstance& plugin, bool seed) {
    if (seed) EXPECT_EQ(plugin.Dispatch(effVendorSpecific, kRandomStateIndex, 1234), 0xBEEF);
    std::vector<double> outLeft, outRight;
    plugin.ProcessDouble(left, right, outLeft, outRight);
    outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
    return outLeft;
  };
  PluginInstance first, second;
  first.Open();
  second.Open();
  first.SetPercent(60, 30, 40, 50, 70);
  second.SetPercent(60, 30, 40, 50, 70);
  const std::vector<double> seeded = render(first, true);
  // Unseeded, the second render of the same instance continues the noise sequence and so differs
  // from the first.
  EXPECT_NE(render(first, false), seeded);  // the sequence went on
  // A separate instance given the same seed and settings reproduces the first render exactly.
  EXPECT_EQ(render(second, true), seeded);  // a fresh instance seeded alike renders alike
}
