/*
 * Runs one invocation from start to finish. Render checks the paths and opens the input
 * (OpenSource), loads and checks the plug-in (LoadGrittbox), applies a preset and then the knobs,
 * and saves a preset if asked. It then streams the audio through a BlockProcessor into a
 * PendingOutput, commits it, and reports clipping and a summary. The order carries meaning: knobs
 * come after the preset so that given ones win, and the save comes after the knobs so it records
 * the final settings. With no input only the preset steps run. Each failure prints one line and
 * returns its status.
 */
#include "tools/grittbox-render/render.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tools/grittbox-render/level_meter.h"
#include "tools/grittbox-render/pending_output.h"
#include "tools/grittbox-render/preset_io.h"
#include "tools/grittbox-render/progress_bar.h"
#include "tools/host/audio_file.h"
#include "tools/host/block_processor.h"

namespace {
// Shorter renders finish before a bar would tell anything.
constexpr int64_t kProgressMinSeconds = 10;

// Returns status so that callers can write return Fail(...) in one step.
RenderStatus Fail(const char* program, RenderStatus status, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
  return status;
}

void Warn(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: warning: %s\n", program, message.c_str());
}

// Only "-" is renamed for messages; any other path is returned as it is.
std::string FileName(const std::string& path, bool output) {
  if (path != "-") return path;
  return output ? "standard output" : "standard input";
}

// For example, 441000 frames at 44100 Hz gives "10.000 s".
std::string Seconds(int64_t frames, int sampleRate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(frames) / sampleRate);
  return text;
}

// The knobs the command line gave; all of them when no preset set the rest.
void ApplyKnobs(LoadedPlugin& plugin, const RenderOptions& options) {
  // Without a preset every knob is set from options.settings. With a preset only the knobs named
  // on the command line override it. Percentages become the plug-in's 0 to 1 range: 80 gives 0.8.
  for (int i = 0; i < kGrittboxParams; ++i) {
    if (options.presetPath.empty() || options.knobGiven[i]) {
      plugin.SetParameter(i, static_cast<float>(options.settings.percent[i] / 100.0));
    }
  }
}

// What is known of the audio before the plug-in is loaded.
struct Source {
  // Left empty when there is no input, for preset-only runs.
  std::optional<AudioReader> reader;
  int encoding = 0;  // the output's libsndfile format word
};

RenderStatus OpenSource(const RenderOptions& options, const char* program, Source& source) {
  // The output name is checked first, so a bad extension is a usage error before any file is
  // touched.
  const OutputContainer* container = OutputContainerFor(options.output);
  if (container == nullptr) {
    return Fail(program, kRenderUsageError,
                "cannot tell the audio format of " + options.output + " from its name; end it in " +
                    KnownOutputExtensions() + ", or give - for WAV on standard output");
  }
  // Refuses to send binary audio to a terminal, and below refuses to wait on a terminal for input.
  if (options.output == "-" && isatty(STDOUT_FILENO)) {
    return Fail(program, kRenderUsageError,
                "standard output is a terminal; send it to a file or a program");
  }
  if (options.input == "-" && isatty(STDIN_FILENO)) {
    return Fail(program, kRenderUsageError,
                "standard input is a terminal; send audio into it from a file or a program");
  }
  // Runs before the input is opened, so a bad output path is reported without reading any audio.
  const std::string pathError = CheckRenderPaths(options);
  if (!pathError.empty()) return Fail(program, kRenderFileFailed, pathError);
  AudioReader::OpenResult opened = AudioReader::Open(options.input);
  if (!opened.reader) return Fail(program, kRenderFileFailed, opened.error);
  const AudioFormat format = opened.reader->Format();
  // The plug-in's own channel support is checked later, in LoadGrittbox.
  if (format.channels != 1 && format.channels != 2) {
    return Fail(program, kRenderFileFailed,
                FileName(options.input, false) + " has " + std::to_string(format.channels) +
                    " channels; only mono and stereo files can be rendered");
  }
  // Combines the output container, the input's format and any --bits request into one libsndfile
  // format word; a combination the container lacks is a usage error.
  const EncodingChoice encoding =
      ChooseEncoding(*container, format.format, options.bits, format.sampleRate, format.channels);
  if (!encoding.error.empty()) return Fail(program, kRenderUsageError, encoding.error);
  // The source is filled only once every check has passed.
  source.reader = std::move(opened.reader);
  source.encoding = encoding.format;
  return kRenderDone;
}

std::optional<LoadedPlugin> LoadGrittbox(const RenderOptions& options, int channels,
                                         std::string& error) {
  // An empty --plugin falls back to DefaultPluginPath; an empty result from that means none was
  // found.
  const std::string path = options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath;
  if (path.empty()) {
    error = "no Grittbox.so found; name one with --plugin";
    return std::nullopt;
  }
  LoadedPlugin::LoadResult loaded = LoadedPlugin::Load(path);
  if (!loaded.plugin) {
    error = loaded.error;
    return std::nullopt;
  }
  const std::string unfit = BlockProcessor::CheckChannels(*loaded.plugin, channels);
  if (!unfit.empty()) {
    error = path + ": " + unfit;
    return std::nullopt;
  }
  // ApplyKnobs writes indices 0 to kGrittboxParams - 1, so fewer parameters are refused; more are
  // allowed.
  if (loaded.plugin->ParamCount() < kGrittboxParams) {
    error = path + " has " + std::to_string(loaded.plugin->ParamCount()) +
            " parameters, not Grittbox's " + std::to_string(kGrittboxParams);
    return std::nullopt;
  }
  return std::move(loaded.plugin);
}

struct Levels {
  LevelMeter in;
  LevelMeter out;
};

// The audio through the plug-in into the pending output. The reason it
// failed, or an empty text.
std::string RenderAudio(const RenderOptions& options, LoadedPlugin& plugin, AudioReader& reader,
                        int encoding, PendingOutput& pending, Levels& levels) {
  const AudioFormat& format = reader.Format();
  const std::string outputName = FileName(options.output, true);
  // The writer writes onto the pending output's descriptor, so the audio goes to the temporary or
  // the nameless file and never to the final name. The input's tags are passed on.
  AudioWriter::CreateResult created =
      AudioWriter::OnDescriptor(pending.FileDescriptor(), outputName, encoding, format.sampleRate,
                                format.channels, reader.Tags());
  if (!created.writer) return created.error;
  AudioWriter& writer = *created.writer;

  BlockProcessor processor(plugin, format.channels, options.blockFrames);
  // Interleaved samples per block: 512 frames of stereo need 1024 floats.
  const size_t blockSamples = static_cast<size_t>(options.blockFrames) * format.channels;
  std::vector<float> in(blockSamples);
  std::vector<float> out(blockSamples);
  // A bar is shown only for input longer than ten seconds: at 44100 Hz that means more than 441000
  // frames. quiet turns it off in any case.
  const bool longFile = format.frames > kProgressMinSeconds * format.sampleRate;
  ProgressBar progress(stderr, format.frames, longFile && !options.quiet);
  int64_t done = 0;
  for (;;) {
    // Gives up to blockFrames frames, a negative count on error and 0 at the end. The last block
    // can be short, so only got frames are processed, metered and written.
    const int64_t got = reader.Read(in.data(), options.blockFrames);
    if (got < 0) return "cannot read " + FileName(options.input, false) + ": " + reader.Error();
    if (got == 0) break;
    processor.Process(in.data(), out.data(), static_cast<int>(got));
    const auto samples = static_cast<size_t>(got) * format.channels;
    levels.in.Add(in.data(), samples);
    levels.out.Add(out.data(), samples);
    if (!writer.Write(out.data(), got)) return "cannot write " + outputName + ": " + writer.Error();
    done += got;
    progress.Update(done);
  }
  progress.Finish();
  // Finishes the container here, so that Render's Commit publishes a complete file.
  const std::string closing = writer.Finish();
  if (!closing.empty()) return "cannot complete " + outputName + ": " + closing;
  return std::string();
}

// Prints the one-line summary that unless quiet follows a render: duration, rate, channels, the
// sample format, and peak and RMS for input and output.
void Summarize(const char* program, const RenderOptions& options, const AudioFormat& format,
               int encoding, const Levels& levels) {
  std::fprintf(
      stderr, "%s: %s -> %s: %s at %d Hz, %s, %s; in peak %s, RMS %s; out peak %s, RMS %s\n",
      program, FileName(options.input, false).c_str(), FileName(options.output, true).c_str(),
      Seconds(format.frames, format.sampleRate).c_str(), format.sampleRate,
      format.channels == 1 ? "mono" : "stereo", DescribeSamples(encoding).c_str(),
      DescribeDbfs(levels.in.Peak()).c_str(), DescribeDbfs(levels.in.Rms()).c_str(),
      DescribeDbfs(levels.out.Peak()).c_str(), DescribeDbfs(levels.out.Rms()).c_str());
}
}  // namespace

RenderStatus Render(const RenderOptions& options, const char* program) {
  // An empty input marks a preset-only run, as ParseRenderOptions leaves it.
  const bool renders = !options.input.empty();
  Source source;
  if (renders) {
    const RenderStatus opened = OpenSource(options, program, source);
    if (opened != kRenderDone) return opened;
  } else {
    const std::string pathError = CheckRenderPaths(options);
    if (!pathError.empty()) return Fail(program, kRenderFileFailed, pathError);
  }
  // With no audio the plug-in is checked for stereo.
  const int channels = renders ? source.reader->Format().channels : 2;

  std::string error;
  std::optional<LoadedPlugin> loaded = LoadGrittbox(options, channels, error);
  if (!loaded) return Fail(program, kRenderFileFailed, error);
  LoadedPlugin& plugin = *loaded;
  if (renders) {
    // Started only for a render, and before the preset is loaded into it.
    plugin.Start(static_cast<float>(source.reader->Format().sampleRate), options.blockFrames);
  }
  // Preset, then knobs, then save: given knobs override the preset, and the saved file holds the
  // result.
  if (!options.presetPath.empty()) {
    error = LoadPresetFile(plugin, options.presetPath);
    if (!error.empty()) return Fail(program, kRenderFileFailed, error);
  }
  ApplyKnobs(plugin, options);
  if (!options.savePresetPath.empty()) {
    error = SavePresetFile(plugin, options.savePresetPath, options.noClobber);
    if (!error.empty()) return Fail(program, kRenderFileFailed, error);
  }
  if (!renders) return kRenderDone;

  AudioReader& reader = *source.reader;
  const AudioFormat format = reader.Format();
  // A seed the plug-in does not accept ends the run rather than producing output that will not
  // repeat.
  if (options.seed && !plugin.SetRandomState(*options.seed)) {
    return Fail(program, kRenderFileFailed,
                "the plug-in did not take --seed (Grittbox's vendor call 'GrSd' went unanswered)");
  }
  // A short file is only warned about; the frames it holds are still rendered.
  if (format.promisedFrames > format.frames) {
    Warn(program, FileName(options.input, false) + " is cut short: its header promises " +
                      std::to_string(format.promisedFrames) + " frames (" +
                      Seconds(format.promisedFrames, format.sampleRate) + ") but it holds " +
                      std::to_string(format.frames) + " (" +
                      Seconds(format.frames, format.sampleRate) + "); rendering what it holds");
  }

  // Until Commit, an existing output stays as it was, whatever happens.
  PendingOutput::BeginResult begun = PendingOutput::Begin(options.output, options.noClobber);
  // Begun only after every check has passed, so an earlier failure creates no temporary.
  if (!begun.output) return Fail(program, kRenderFileFailed, begun.error);
  Levels levels;
  error = RenderAudio(options, plugin, reader, source.encoding, *begun.output, levels);
  // Stop runs whether or not the render failed. Commit runs only after a render without error;
  // otherwise begun.output goes out of scope and its temporary is discarded.
  plugin.Stop();
  if (error.empty()) error = begun.output->Commit();
  if (!error.empty()) return Fail(program, kRenderFileFailed, error);

  // Reported only after the file is in place, and only for encodings that clip. --bits float is
  // suggested only where the container can hold float at this rate and channel count.
  if (ClipsBeyondFullScale(source.encoding) && levels.out.BeyondFullScale() > 0) {
    const bool floatCures =
        ContainerHoldsFloat(source.encoding, format.sampleRate, format.channels);
    Warn(program, std::to_string(levels.out.BeyondFullScale()) + " samples of " +
                      FileName(options.output, true) +
                      " went beyond full scale and were clipped (peak " +
                      DescribeDbfs(levels.out.Peak()) + "); lower the level" +
                      (floatCures ? " or use --bits float" : ""));
  }
  if (!options.quiet) Summarize(program, options, format, source.encoding, levels);
  return kRenderDone;
}
