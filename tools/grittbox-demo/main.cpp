// grittbox-demo: synthesizes a short phrase, renders it through the Grittbox
// plug-in loaded at run time, and writes both files, their levels and a
// picture of both waveforms.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/grittbox-demo/demo_signal.h"
#include "tools/grittbox-demo/signal_stats.h"
#include "tools/grittbox-demo/waveform_image.h"
#include "tools/host/audio_file.h"
#include "tools/host/block_processor.h"
#include "tools/host/grittbox_settings.h"
#include "tools/host/plugin_loader.h"
#include "tools/host/png_writer.h"

namespace {
constexpr const char* kProgram = "grittbox-demo";
// Frames per block, given to the plug-in at Start and the most frames any single Process call
// receives.
constexpr int kBlockFrames = 512;
constexpr int kImageWidth = 1200;
constexpr int kImageHeight = 480;

// error set means parsing stopped at the first bad argument; main checks help before error, so "-h
// --bogus" still prints the usage.
struct DemoOptions {
  std::string outDir = "out";
  std::string pluginPath;  // empty: the default plug-in
  bool help = false;
  std::string error;
};

// --out and --plugin take the next argument only when there is one and it is not empty, so a
// trailing "--out" or "--out ''" is an error; a repeated option keeps its last value.
DemoOptions ParseDemoOptions(int argc, char** argv) {
  DemoOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if ((arg == "--out" || arg == "--plugin") && i + 1 < argc && argv[i + 1][0] != 0) {
      (arg == "--out" ? options.outDir : options.pluginPath) = argv[++i];
    } else if (arg == "--out" || arg == "--plugin") {
      options.error = arg + " needs a value";
    } else {
      options.error = "unexpected argument " + arg;
    }
    if (!options.error.empty()) break;
  }
  return options;
}

// "Clip 60 %  ·  Rate 30 %  ·  ...", as the picture shows the settings.
std::string SettingsText(const GrittboxSettings& settings) {
  std::string text;
  for (int i = 0; i < kGrittboxParams; ++i) {
    std::string name = kGrittboxParamNames[i];
    // Shifts the first letter from the lower-case to the upper-case ASCII range, so "clip" becomes
    // "Clip".
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    char value[32];
    // %g drops trailing zeros, so 60 prints as " 60 %" and 12.5 as " 12.5 %".
    std::snprintf(value, sizeof value, " %g %%", settings.percent[i]);
    text += (i > 0 ? "  \u00B7  " : "") + name + value;
  }
  return text;
}

// Returns exit status 1 so callers can write return Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

// Renders the whole signal through the plug-in, block by block as a host does.
std::string RenderThroughPlugin(const std::string& pluginPath, const std::vector<float>& dry,
                                std::vector<float>& processed) {
  LoadedPlugin::LoadResult loaded = LoadedPlugin::Load(pluginPath);
  if (!loaded.plugin) return loaded.error;
  LoadedPlugin& plugin = *loaded.plugin;
  const std::string unfit = BlockProcessor::CheckChannels(plugin, kDemoChannels);
  if (!unfit.empty()) return pluginPath + ": " + unfit;
  // Fewer parameters than the settings hold is rejected; more are accepted.
  if (plugin.ParamCount() < kGrittboxParams) {
    return pluginPath + " has " + std::to_string(plugin.ParamCount()) + " parameters, not " +
           std::to_string(kGrittboxParams);
  }
  std::printf("plug-in: %s (%s)\n", plugin.EffectName().c_str(), pluginPath.c_str());

  // Started with the same block size the processor uses, before any setting or processing.
  plugin.Start(static_cast<float>(kDemoSampleRate), kBlockFrames);
  ApplySettings(plugin, kDemoSettings);
  // The seed is set after the settings and before the first block; a plug-in that refuses it ends
  // the render with an error.
  if (!plugin.SetRandomState(kDemoSeed)) return pluginPath + " did not take the demo's noise seed";
  BlockProcessor processor(plugin, kDemoChannels, kBlockFrames);
  // Sized like the dry signal so each block writes at the same interleaved offset it reads from.
  processed.assign(dry.size(), 0.0f);
  const auto frames = static_cast<int64_t>(dry.size() / kDemoChannels);
  for (int64_t done = 0; done < frames; done += kBlockFrames) {
    // The last block takes the remainder: 44100 frames in 512-frame blocks make 86 full blocks
    // covering 44032 frames, and a final call with 68.
    const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, frames - done));
    // Offsets count samples, frames times channels, because both buffers are interleaved.
    processor.Process(&dry[done * kDemoChannels], &processed[done * kDemoChannels], n);
  }
  plugin.Stop();
  return std::string();
}

// The label is padded to six columns so the input and output lines line up.
void PrintLevels(const char* label, const std::string& path, const std::vector<float>& signal) {
  const SignalLevel level = MeasureLevel(signal);
  std::printf("%-6s %s\n       peak %s   RMS %s\n", label, path.c_str(),
              DescribeLevel(level.peak).c_str(), DescribeLevel(level.rms).c_str());
}
}  // namespace

int main(int argc, char** argv) {
  const DemoOptions options = ParseDemoOptions(argc, argv);
  if (options.help) {
    std::printf(
        "usage: %s [--out DIR] [--plugin PATH]\n"
        "Renders a synthesized phrase through Grittbox into DIR (default out):\n"
        "grittbox-demo-dry.wav, grittbox-demo.wav and grittbox-demo.png.\n",
        kProgram);
    return 0;
  }
  if (!options.error.empty()) return Fail(options.error + " (see --help)");

  std::error_code madeFolder;
  // The non-throwing overload reports failure through madeFolder; an existing directory is not an
  // error.
  std::filesystem::create_directories(options.outDir, madeFolder);
  if (madeFolder) return Fail("cannot create " + options.outDir + ": " + madeFolder.message());
  const std::string pluginPath =
      options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath;
  if (pluginPath.empty()) return Fail("no Grittbox.so found; name one with --plugin");

  const std::vector<float> dry = SynthesizeDemoSignal();
  std::vector<float> processed;
  const std::string renderError = RenderThroughPlugin(pluginPath, dry, processed);
  if (!renderError.empty()) return Fail(renderError);

  const std::string dryPath = options.outDir + "/grittbox-demo-dry.wav";
  const std::string wetPath = options.outDir + "/grittbox-demo.wav";
  const std::string imagePath = options.outDir + "/grittbox-demo.png";
  // Holds references, not copies; the paths and signals outlive the loop that uses them.
  struct Output {
    const std::string& path;
    const std::vector<float>& signal;
  };
  // The dry file is written first, and any failure ends the program before the picture, so a dry
  // file can exist without the processed one.
  for (const Output& output : {Output{dryPath, dry}, Output{wetPath, processed}}) {
    const std::string error =
        WriteAudioFile(output.path, kDemoSampleRate, kDemoChannels, output.signal);
    if (!error.empty()) return Fail(error);
  }
  SoundPictureCaption caption;
  caption.settings = SettingsText(kDemoSettings) + "  \u00B7  Seed " + std::to_string(kDemoSeed);
  caption.sampleRate = kDemoSampleRate;
  const std::unique_ptr<PIX_MemBitmap> picture =
      DrawSoundPicture(dry, processed, kDemoChannels, caption, kImageWidth, kImageHeight);
  // DrawSoundPicture returns null for an unusable size or a bitmap without pixel memory.
  if (picture == nullptr) return Fail("cannot draw the picture");
  const std::string imageError = WritePng(imagePath, *picture, false);
  if (!imageError.empty()) return Fail(imageError);

  // The console line uses the raw parameter names and no space before %, unlike the picture's
  // caption.
  std::printf("settings:");
  for (int i = 0; i < kGrittboxParams; ++i) {
    std::printf(" %s %g%%", kGrittboxParamNames[i], kDemoSettings.percent[i]);
  }
  std::printf(", noise seed %u\n", static_cast<unsigned>(kDemoSeed));
  PrintLevels("input", dryPath, dry);
  PrintLevels("output", wetPath, processed);
  std::printf("image  %s\n", imagePath.c_str());
  return 0;
}
