// grittbox-vst-bench: times any VST 2.4 library through its exported entry, as
// a host runs it: all parameters at 60 %, a stereo sine through
// processReplacing (or, with --double, processDoubleReplacing), block sizes
// 64, 512 and 4096. The same program is built for every target, so the
// Windows libraries are timed the same way under Wine. Prints one line per
// block size: the fastest and the median of the timed rounds, in nanoseconds
// per channel-sample.
//
// With --tiny-inputs it times processDoubleReplacing at block 512 instead,
// for the same sine at three amplitudes: 0.8, 1e-310 (denormal inputs) and
// 1e-158 (normal inputs whose squares underflow), then the ratio of each tiny
// amplitude's median to the normal tone's. Tiny numbers must not stall.
//
//   grittbox-vst-bench LIBRARY [--label NAME] [--rounds N] [--seconds S]
//                      [--double | --tiny-inputs]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/host/plugin_loader.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr float kSampleRate = 44100.0f;
constexpr float kParamValue = 0.6f;
constexpr int kBlockSizes[] = {64, 512, 4096};
constexpr int kTinyInputsBlock = 512;
constexpr double kToneAmplitude = 0.8;
constexpr double kDenormalAmplitude = 1e-310;
constexpr double kUnderflowAmplitude = 1e-158;

struct BenchOptions {
  std::string library;
  std::string label;
  int rounds = 15;
  double seconds = 0.1;     // per round
  bool doublePath = false;  // processDoubleReplacing instead of processReplacing
  bool tinyInputs = false;  // the double path with normal, denormal and underflowing inputs
};

bool ParseOptions(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--label" && hasValue) {
      options.label = argv[++i];
    } else if (arg == "--rounds" && hasValue) {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seconds" && hasValue) {
      options.seconds = std::max(0.001, std::atof(argv[++i]));
    } else if (arg == "--double") {
      options.doublePath = true;
    } else if (arg == "--tiny-inputs") {
      options.doublePath = true;
      options.tinyInputs = true;
    } else if (options.library.empty() && arg.rfind("--", 0) != 0) {
      options.library = arg;
    } else {
      return false;
    }
  }
  if (options.label.empty()) options.label = options.library;
  return !options.library.empty();
}

// One host block through the entry of the sample type's path.
void ProcessHostBlock(LoadedPlugin& plugin, float** inputs, float** outputs, int frames) {
  plugin.ProcessReplacing(inputs, outputs, frames);
}
void ProcessHostBlock(LoadedPlugin& plugin, double** inputs, double** outputs, int frames) {
  AEffect& effect = plugin.Effect();
  effect.processDoubleReplacing(&effect, inputs, outputs, frames);
}

// One instance, playing at one block size with every parameter at 60 %, and
// its buffers: a stereo sine of the given amplitude.
template <typename Sample>
class TimedInstance {
 public:
  TimedInstance(LoadedPlugin& plugin, int frames, double amplitude = kToneAmplitude)
      : plugin_(plugin), frames_(frames) {
    plugin_.Start(kSampleRate, frames);
    for (int i = 0; i < plugin_.ParamCount(); ++i) plugin_.SetParameter(i, kParamValue);
    const int inputs = std::max(plugin_.InputCount(), 0);
    const int outputs = std::max(plugin_.OutputCount(), 0);
    in_.assign(inputs, std::vector<Sample>(frames));
    out_.assign(outputs, std::vector<Sample>(frames));
    for (int c = 0; c < inputs; ++c) {
      for (int s = 0; s < frames; ++s) {
        in_[c][s] = static_cast<Sample>(amplitude * std::sin(0.013 * (c + 1) * s));
      }
      inPointers_.push_back(in_[c].data());
    }
    for (auto& channel : out_) outPointers_.push_back(channel.data());
  }
  ~TimedInstance() { plugin_.Stop(); }
  TimedInstance(const TimedInstance&) = delete;
  TimedInstance& operator=(const TimedInstance&) = delete;

  bool Usable() const { return !out_.empty(); }
  int ChannelSamplesPerBlock() const { return frames_ * static_cast<int>(out_.size()); }
  void ProcessBlock() {
    ProcessHostBlock(plugin_, inPointers_.data(), outPointers_.data(), frames_);
  }
  double Checksum() const { return out_.empty() ? 0.0 : static_cast<double>(out_[0][frames_ - 1]); }

 private:
  LoadedPlugin& plugin_;
  int frames_;
  std::vector<std::vector<Sample>> in_, out_;
  std::vector<Sample*> inPointers_, outPointers_;
};

// Nanoseconds per channel-sample of each timed round.
template <typename Sample>
std::vector<double> TimeRounds(TimedInstance<Sample>& instance, const BenchOptions& options) {
  // Settle caches, branch history and clocks before timing.
  for (int i = 0; i < 200; ++i) instance.ProcessBlock();
  // Blocks per round from a trial, so every round lasts about the same time.
  int blocks = 1;
  for (;;) {
    const auto start = Clock::now();
    for (int i = 0; i < blocks; ++i) instance.ProcessBlock();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (took >= options.seconds / 4 || blocks > (1 << 24)) {
      blocks = std::max(1, static_cast<int>(blocks * options.seconds / std::max(took, 1e-9)));
      break;
    }
    blocks *= 2;
  }
  std::vector<double> perChannelSample;
  for (int round = 0; round < options.rounds; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < blocks; ++i) instance.ProcessBlock();
    const double took = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    perChannelSample.push_back(took / (double(blocks) * instance.ChannelSamplesPerBlock()));
  }
  return perChannelSample;
}

// Times every block size on the sample type's path; prints a line for each.
// The exit code of main.
template <typename Sample>
int TimeBlockSizes(LoadedPlugin& plugin, const BenchOptions& options) {
  double checksum = 0.0;
  for (int frames : kBlockSizes) {
    TimedInstance<Sample> instance(plugin, frames);
    if (!instance.Usable()) {
      std::fprintf(stderr, "%s: the plug-in has no outputs\n", options.library.c_str());
      return 1;
    }
    std::vector<double> rounds = TimeRounds(instance, options);
    std::sort(rounds.begin(), rounds.end());
    std::printf("%-24s block %5d  ns/channel-sample  min %6.3f  median %6.3f\n",
                options.label.c_str(), frames, rounds.front(), rounds[rounds.size() / 2]);
    std::fflush(stdout);
    checksum += instance.Checksum();
  }
  // The output is used, so no compiler may drop the work.
  return std::isnan(checksum) ? 3 : 0;
}

// The double path at one block size for the three amplitudes; the ratios
// show whether tiny numbers stall processing. The exit code of main.
int TimeTinyInputs(LoadedPlugin& plugin, const BenchOptions& options) {
  const struct {
    const char* name;
    double amplitude;
  } inputs[] = {{"tone 0.8", kToneAmplitude},
                {"tone 1e-310", kDenormalAmplitude},
                {"tone 1e-158", kUnderflowAmplitude}};
  double medians[3] = {};
  double checksum = 0.0;
  for (int k = 0; k < 3; ++k) {
    TimedInstance<double> instance(plugin, kTinyInputsBlock, inputs[k].amplitude);
    if (!instance.Usable()) {
      std::fprintf(stderr, "%s: the plug-in has no outputs\n", options.library.c_str());
      return 1;
    }
    std::vector<double> rounds = TimeRounds(instance, options);
    std::sort(rounds.begin(), rounds.end());
    medians[k] = rounds[rounds.size() / 2];
    std::printf("%-24s double block %5d  %-12s ns/channel-sample  min %7.3f  median %7.3f\n",
                options.label.c_str(), kTinyInputsBlock, inputs[k].name, rounds.front(),
                medians[k]);
    std::fflush(stdout);
    checksum += instance.Checksum();
  }
  for (int k = 1; k < 3; ++k) {
    std::printf("%-24s double block %5d  %-12s / tone 0.8: %.2f\n", options.label.c_str(),
                kTinyInputsBlock, inputs[k].name, medians[0] > 0 ? medians[k] / medians[0] : 0.0);
  }
  return std::isnan(checksum) ? 3 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s LIBRARY [--label NAME] [--rounds N] [--seconds S]\n"
                 "          [--double | --tiny-inputs]\n"
                 "Times a VST 2.4 library's processReplacing (or processDoubleReplacing)\n"
                 "through its exported entry; with --tiny-inputs, processDoubleReplacing\n"
                 "with normal and tiny inputs.\n",
                 argv[0]);
    return 2;
  }
  LoadedPlugin::LoadResult loaded = LoadedPlugin::Load(options.library);
  if (!loaded.plugin) {
    std::fprintf(stderr, "%s\n", loaded.error.c_str());
    return 1;
  }
  if (!options.doublePath) return TimeBlockSizes<float>(*loaded.plugin, options);
  const AEffect& effect = loaded.plugin->Effect();
  if ((effect.flags & effFlagsCanDoubleReplacing) == 0 ||
      effect.processDoubleReplacing == nullptr) {
    std::fprintf(stderr, "%s: no processDoubleReplacing\n", options.library.c_str());
    return 1;
  }
  if (options.tinyInputs) return TimeTinyInputs(*loaded.plugin, options);
  return TimeBlockSizes<double>(*loaded.plugin, options);
}
