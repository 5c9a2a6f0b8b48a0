// grittbox-vst-bench: times any VST 2.4 library through its exported entry, as
// a host runs it: all parameters at 60 %, a stereo sine through
// processReplacing, block sizes 64, 512 and 4096. The same program is built
// for every target, so the Windows libraries are timed the same way under
// Wine. Prints one line per block size: the fastest and the median of the
// timed rounds, in nanoseconds per channel-sample.
//
//   grittbox-vst-bench LIBRARY [--label NAME] [--rounds N] [--seconds S]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "vst2/vst2_abi.h"

namespace {
using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
using Clock = std::chrono::steady_clock;

constexpr float kSampleRate = 44100.0f;
constexpr float kParamValue = 0.6f;
constexpr int kBlockSizes[] = {64, 512, 4096};

// The little a plug-in may ask of its host while it is timed.
VstIntPtr VSTCALLBACK BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct BenchOptions {
  std::string library;
  std::string label;
  int rounds = 15;
  double seconds = 0.1;  // per round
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
    } else if (options.library.empty() && arg.rfind("--", 0) != 0) {
      options.library = arg;
    } else {
      return false;
    }
  }
  if (options.label.empty()) options.label = options.library;
  return !options.library.empty();
}

// One instance, opened and playing at one block size, with its buffers.
class TimedInstance {
 public:
  TimedInstance(Entry entry, int frames) : frames_(frames) {
    effect_ = entry(BenchHost);
    if (effect_ == nullptr) return;
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, kSampleRate);
    Dispatch(effSetBlockSize, 0, frames);
    Dispatch(effMainsChanged, 0, 1);
    for (int i = 0; i < effect_->numParams; ++i) effect_->setParameter(effect_, i, kParamValue);
    const int inputs = std::max(effect_->numInputs, 0);
    const int outputs = std::max(effect_->numOutputs, 0);
    in_.assign(inputs, std::vector<float>(frames));
    out_.assign(outputs, std::vector<float>(frames));
    for (int c = 0; c < inputs; ++c) {
      for (int s = 0; s < frames; ++s) in_[c][s] = 0.8f * std::sin(0.013f * (c + 1) * s);
      inPointers_.push_back(in_[c].data());
    }
    for (auto& channel : out_) outPointers_.push_back(channel.data());
  }
  ~TimedInstance() {
    if (effect_ == nullptr) return;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }
  TimedInstance(const TimedInstance&) = delete;
  TimedInstance& operator=(const TimedInstance&) = delete;

  bool Usable() const {
    return effect_ != nullptr && effect_->processReplacing != nullptr && !out_.empty();
  }
  int ChannelSamplesPerBlock() const { return frames_ * static_cast<int>(out_.size()); }
  void ProcessBlock() {
    effect_->processReplacing(effect_, inPointers_.data(), outPointers_.data(), frames_);
  }
  float Checksum() const { return out_.empty() ? 0.0f : out_[0][frames_ - 1]; }

 private:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  AEffect* effect_ = nullptr;
  int frames_;
  std::vector<std::vector<float>> in_, out_;
  std::vector<float*> inPointers_, outPointers_;
};

// Nanoseconds per channel-sample of each timed round.
std::vector<double> TimeRounds(TimedInstance& instance, const BenchOptions& options) {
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
}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s LIBRARY [--label NAME] [--rounds N] [--seconds S]\n"
                 "Times a VST 2.4 library's processReplacing through its exported entry.\n",
                 argv[0]);
    return 2;
  }
  SharedLibrary library;
  if (!library.Open(options.library)) {
    std::fprintf(stderr, "%s: %s\n", options.library.c_str(), library.Error().c_str());
    return 1;
  }
  auto entry = reinterpret_cast<Entry>(library.Symbol("VSTPluginMain"));
  if (entry == nullptr) entry = reinterpret_cast<Entry>(library.Symbol("main"));
  if (entry == nullptr) {
    std::fprintf(stderr, "%s: no VSTPluginMain or main entry\n", options.library.c_str());
    return 1;
  }
  float checksum = 0.0f;
  for (int frames : kBlockSizes) {
    TimedInstance instance(entry, frames);
    if (!instance.Usable()) {
      std::fprintf(stderr, "%s: no instance that processes\n", options.library.c_str());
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
