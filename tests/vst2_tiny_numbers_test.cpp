// Tiny numbers through the built plug-in's processing entries: the host's
// floating-point control word survives every call, denormal inputs act as
// silence, and inputs whose squares underflow give the chain's exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/denormal_guard.h"
#include "tests/loaded_plugin.h"

#if defined(GRITTBOX_HAS_MXCSR)
namespace {
constexpr VstInt32 kRandomStateIndex = 0x47725364;  // 'GrSd'
constexpr VstIntPtr kVendorYes = 0xBEEF;
constexpr int kFrames = 300;

// Words a host might run with: rounding down with every exception masked, and
// rounding toward zero with flushing already on and a sticky flag raised.
constexpr unsigned kHostControlWords[] = {0x3F80, 0xFFC1};

class TinyNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  }
};

enum class Entry { kProcess, kReplacing, kDoubleReplacing };

// Buffers for one call of each entry, made before the host's word is set so
// that nothing but the call runs under it.
struct CallBuffers {
  std::vector<float> floats = std::vector<float>(4 * 64, 0.25f);
  std::vector<double> doubles = std::vector<double>(4 * 64, 0.25);
  float* floatIn[2] = {&floats[0], &floats[64]};
  float* floatOut[2] = {&floats[128], &floats[192]};
  double* doubleIn[2] = {&doubles[0], &doubles[64]};
  double* doubleOut[2] = {&doubles[128], &doubles[192]};
};

// One call of an entry; frames and buffers may be anything a careless host passes.
void Call(const PluginInstance& plugin, Entry entry, CallBuffers& b, bool withBuffers,
          VstInt32 frames) {
  AEffect* e = plugin.get();
  switch (entry) {
    case Entry::kProcess:
      e->process(e, withBuffers ? b.floatIn : nullptr, withBuffers ? b.floatOut : nullptr, frames);
      break;
    case Entry::kReplacing:
      e->processReplacing(e, withBuffers ? b.floatIn : nullptr, withBuffers ? b.floatOut : nullptr,
                          frames);
      break;
    case Entry::kDoubleReplacing:
      e->processDoubleReplacing(e, withBuffers ? b.doubleIn : nullptr,
                                withBuffers ? b.doubleOut : nullptr, frames);
      break;
  }
}

// Renders a stereo signal through processDoubleReplacing from a given noise
// state, with every parameter at the given percentages.
std::vector<double> RenderDouble(const std::vector<double>& input, const double percent[5],
                                 uint32_t noiseState) {
  PluginInstance plugin;
  plugin.Open(44100.0f, 128);
  plugin.SetPercent(percent[0], percent[1], percent[2], percent[3], percent[4]);
  EXPECT_EQ(plugin.Dispatch(effVendorSpecific, kRandomStateIndex, noiseState), kVendorYes);
  std::vector<double> left = input, right(input.size());
  for (size_t i = 0; i < input.size(); ++i) right[i] = -0.5 * input[i];
  std::vector<double> outLeft, outRight;
  plugin.ProcessDouble(left, right, outLeft, outRight);
  outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
  return outLeft;
}

std::vector<double> Tone(double amplitude) {
  std::vector<double> tone(kFrames);
  for (int i = 0; i < kFrames; ++i) tone[i] = amplitude * std::sin(0.07 * i + 0.3);
  return tone;
}

struct Settings {
  const char* name;
  double percent[5];  // Clip, Rate, Fuzz, Static, Mix
};
}  // namespace

TEST_F(TinyNumbers, TheHostsControlWordSurvivesEveryProcessingCall) {
  PluginInstance plugin;
  plugin.Open(44100.0f, 64);
  plugin.SetPercent(60, 60, 60, 60, 60);
  const struct {
    bool withBuffers;
    VstInt32 frames;
  } calls[] = {{true, 64}, {true, 0}, {true, -5}, {false, 64}};
  const unsigned before = _mm_getcsr();
  for (unsigned word : kHostControlWords) {
    for (Entry entry : {Entry::kProcess, Entry::kReplacing, Entry::kDoubleReplacing}) {
      for (const auto& call : calls) {
        CallBuffers buffers;
        _mm_setcsr(word);
        Call(plugin, entry, buffers, call.withBuffers, call.frames);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(before);
        EXPECT_EQ(after, word) << "entry " << int(entry) << ", frames " << call.frames
                               << (call.withBuffers ? "" : ", no buffers");
      }
    }
  }
  // A record without an instance behind it returns at once, and restores too.
  AEffect orphan = *plugin.get();
  orphan.object = nullptr;
  std::vector<float> data(64, 0.5f);
  float* buffers[] = {data.data(), data.data()};
  _mm_setcsr(kHostControlWords[0]);
  plugin->processReplacing(&orphan, buffers, buffers, 64);
  const unsigned after = _mm_getcsr();
  _mm_setcsr(before);
  EXPECT_EQ(after, kHostControlWords[0]);
}

// With denormals read as zero, a denormal input is silence to every stage:
// the output is the one silence gives from the same noise state, sample for
// sample, whatever the settings.
TEST_F(TinyNumbers, DenormalInputsGiveWhatSilenceGives) {
  const Settings settings[] = {
      {"all at 60", {60, 60, 60, 60, 60}},
      {"mix 0, dry only", {50, 50, 50, 50, 0}},
      {"static 100", {100, 0, 50, 100, 100}},
      {"clip 0, fuzz 100", {0, 100, 100, 30, 70}},
  };
  std::vector<double> denormal = Tone(1e-310);
  denormal[0] = 4.9e-324;  // the smallest there is
  denormal[1] = -2.2e-308;
  ASSERT_TRUE(std::fpclassify(denormal[1]) == FP_SUBNORMAL);
  const std::vector<double> silence(kFrames, 0.0);
  for (const Settings& s : settings) {
    const std::vector<double> fromDenormal = RenderDouble(denormal, s.percent, 1234);
    const std::vector<double> fromSilence = RenderDouble(silence, s.percent, 1234);
    ASSERT_EQ(fromDenormal.size(), fromSilence.size());
    for (size_t i = 0; i < fromDenormal.size(); ++i) {
      ASSERT_TRUE(std::isfinite(fromDenormal[i])) << s.name << ", sample " << i;
      ASSERT_EQ(fromDenormal[i], fromSilence[i]) << s.name << ", sample " << i;
    }
  }
  // The 32-bit paths: a denormal float is silence too.
  PluginInstance plugin;
  plugin.Open(44100.0f, 128);
  plugin.SetPercent(60, 60, 60, 60, 60);
  std::vector<float> left(kFrames, 1e-40f), right(kFrames, -3e-39f), outLeft(kFrames, 9.0f),
      outRight(kFrames, 9.0f);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  plugin->processReplacing(plugin.get(), inputs, outputs, kFrames);
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(outLeft[i], 0.0f) << i;
    ASSERT_EQ(outRight[i], 0.0f) << i;
  }
}

// At 1e-158 the drive stage's square underflows; 1 + y²/4 is 1 all the same,
// so every stage stays exact, and scaling by a power of two commutes with the
// chain: the output is the output of the input 2^400 times larger, scaled
// back, bit for bit. (At "Static" 100 a burst's shrinking level is the output
// itself and would cross the underflow, so it stays below 100.)
TEST_F(TinyNumbers, InputsWhoseSquaresUnderflowGiveTheChainsExactValues) {
  const Settings settings[] = {
      {"all at 60", {60, 60, 60, 60, 60}},
      {"clip curve only", {100, 0, 0, 0, 100}},
      {"mix 0, dry only", {50, 50, 50, 50, 0}},
      {"clip 0, fuzz 100", {0, 100, 100, 90, 70}},
  };
  const double scale = std::ldexp(1.0, 400);
  const std::vector<double> tiny = Tone(1e-158);
  std::vector<double> larger(tiny.size());
  for (size_t i = 0; i < tiny.size(); ++i) larger[i] = tiny[i] * scale;
  for (const Settings& s : settings) {
    const std::vector<double> fromTiny = RenderDouble(tiny, s.percent, 99);
    const std::vector<double> fromLarger = RenderDouble(larger, s.percent, 99);
    int nonZero = 0;
    for (size_t i = 0; i < fromTiny.size(); ++i) {
      ASSERT_TRUE(std::isfinite(fromTiny[i])) << s.name << ", sample " << i;
      ASSERT_EQ(fromTiny[i], fromLarger[i] / scale) << s.name << ", sample " << i;
      nonZero += fromTiny[i] != 0.0 ? 1 : 0;
    }
    EXPECT_GT(nonZero, kFrames) << s.name;  // the signal is there, not flushed away
  }
}
#endif  // GRITTBOX_HAS_MXCSR
