/*
 * Turns the command-line words into RenderOptions and checks the paths those options name.
 * ParseRenderOptions sorts each word into a flag, an option with a value (given as "--x v" or
 * "--x=v"), or a file name. ParseValue checks and stores each value, and the knob options take
 * their names from kGrittboxParamNames. CheckRenderPaths looks at the file system for the input
 * and both outputs, and Render calls it before any work. The usage and version texts are built
 * here too.
 */
#include "tools/grittbox-render/render_options.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// A number that fills the whole text: "12abc" and "" are not numbers.
bool ParseNumber(const std::string& text, double& value) {
  // strtod would read "" as 0 with end at the start, which passes the end test, so empty text is
  // refused first. isfinite refuses "inf" and "nan", and ERANGE refuses overflow.
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParseInteger(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Base 10 only; an out-of-range value sets ERANGE and is refused.
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && end == text.c_str() + text.size();
}

// Options taking a value other than the knobs, which TakesValue matches by name.
constexpr const char* kValueOptions[] = {"--block", "--plugin", "--seed",
                                         "--bits",  "--preset", "--save-preset"};
// Used only to word the error when a flag is given "=value".
constexpr const char* kFlags[] = {"--quiet", "-q", "--help", "-h", "--version", "--no-clobber"};

struct BitsName {
  const char* text;
  SampleBits bits;
};
// Matched exactly, so "Float" or "16bit" is refused.
constexpr BitsName kBitsNames[] = {{"16", SampleBits::k16},
                                   {"24", SampleBits::k24},
                                   {"32", SampleBits::k32},
                                   {"float", SampleBits::kFloat}};

// -1 for a name that is not a knob.
int ParamIndex(const std::string& name) {
  for (int i = 0; i < kGrittboxParams; ++i) {
    if (name == kGrittboxParamNames[i]) return i;
  }
  return -1;
}

bool ParseSeed(const std::string& text, uint32_t& seed) {
  // Digits only: strtoull would take "-1" and wrap it to a huge value. The UINT32_MAX check
  // refuses "4294967296".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno != 0 || value > UINT32_MAX) return false;
  seed = static_cast<uint32_t>(value);
  return true;
}

// At least one character before the extension, which matches in any case: "lead.FXP" passes and
// ".fxp" does not.
bool EndsWithFxp(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".fxp") == 0;
}

std::string ParseValue(const std::string& option, const std::string& value,
                       RenderOptions& options) {
  // Strips the leading "--": "--clip" becomes "clip".
  const std::string name = option.substr(2);
  const int param = ParamIndex(name);
  if (param >= 0) {
    double percent = 0;
    // "--clip 80" stores 80 and marks the knob as given, which lets it override a preset. "100.5"
    // or "abc" is refused.
    if (!ParseNumber(value, percent) || percent < 0 || percent > 100) {
      return option + " takes a percentage from 0 to 100, not '" + value + "'";
    }
    options.settings.percent[param] = percent;
    options.knobGiven[param] = true;
    return std::string();
  }
  if (name == "block") {
    long frames = 0;
    // Both ends are inclusive: 1 and kMaxBlockFrames are accepted, 0 is not.
    if (!ParseInteger(value, frames) || frames < 1 || frames > kMaxBlockFrames) {
      return "--block takes a whole number of frames from 1 to " + std::to_string(kMaxBlockFrames) +
             ", not '" + value + "'";
    }
    options.blockFrames = static_cast<int>(frames);
    return std::string();
  }
  if (name == "seed") {
    uint32_t seed = 0;
    if (!ParseSeed(value, seed)) {
      return "--seed takes a whole number from 0 to 4294967295, not '" + value + "'";
    }
    options.seed = seed;
    return std::string();
  }
  if (name == "bits") {
    for (const auto& [text, bits] : kBitsNames) {
      if (value == text) {
        options.bits = bits;
        return std::string();
      }
    }
    return "--bits takes 16, 24, 32 or float, not '" + value + "'";
  }
  // Only preset, save-preset and plugin reach this point, since TakesValue let nothing else
  // through; "--preset=" is refused here.
  if (value.empty()) return option + " takes a file name";
  if (name == "preset") {
    options.presetPath = value;
  } else if (name == "save-preset") {
    if (!EndsWithFxp(value)) return "--save-preset writes a program file: name it .fxp";
    options.savePresetPath = value;
  } else {
    options.pluginPath = value;
  }
  return std::string();
}

bool TakesValue(const std::string& option) {
  for (const char* known : kValueOptions) {
    if (option == known) return true;
  }
  // The size test keeps "--" from being matched against an empty knob name.
  return option.size() > 2 && ParamIndex(option.substr(2)) >= 0;
}

bool IsFlag(const std::string& option) {
  for (const char* flag : kFlags) {
    if (option == flag) return true;
  }
  return false;
}
}  // namespace

ParsedOptions ParseRenderOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Words not starting with '-', the lone "-" (standard input or output), and everything after
    // "--" are file names.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      return parsed;
    } else if (arg == "--version") {
      // Parsing goes on, so later errors are still reported; the file count is skipped for
      // --version.
      parsed.version = true;
    } else if (arg == "--quiet" || arg == "-q") {
      parsed.options.quiet = true;
    } else if (arg == "--no-clobber") {
      parsed.options.noClobber = true;
    } else {
      // Both --clip 80 and --clip=80.
      const size_t equals = arg.find('=');
      // With no '=', equals is npos and the whole word is the option.
      const std::string option = arg.substr(0, equals);
      if (!TakesValue(option)) {
        // "--quiet=1" gives "--quiet takes no value"; a word matching nothing gives "unknown
        // option".
        parsed.error = IsFlag(option) ? option + " takes no value" : "unknown option " + option;
        return parsed;
      }
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like: "--preset -x" names the file "-x".
        value = args[++i];
      } else {
        parsed.error = option + " needs a value";
        return parsed;
      }
      // The first bad value ends the parse.
      parsed.error = ParseValue(option, value, parsed.options);
      if (!parsed.error.empty()) return parsed;
    }
  }
  if (parsed.version) return parsed;
  // Saving a preset needs no audio; a render needs both files.
  const bool presetOnly = files.empty() && !parsed.options.savePresetPath.empty();
  // With --save-preset and no files the run is preset-only. One file, or three, is still an error.
  if (files.size() != 2 && !presetOnly) {
    parsed.error = files.size() < 2 ? "expected an INPUT and an OUTPUT file"
                                    : "too many files: expected only INPUT and OUTPUT";
    return parsed;
  }
  // In a preset-only run input stays empty, which Render reads as no render.
  if (!presetOnly) {
    parsed.options.input = files[0];
    parsed.options.output = files[1];
  }
  return parsed;
}

namespace {
// Why path must not be written as an output, or an empty text. Names differ
// in many ways (links, "./", case on some file systems); the file behind them
// is what must not be overwritten.
std::string CheckOutputPath(const std::string& path, const struct stat* input, bool noClobber) {
  // stat follows links, so matching the device and inode finds the input behind a link, "./" or
  // another spelling.
  struct stat output {};
  if (stat(path.c_str(), &output) == 0) {
    if (input != nullptr && output.st_dev == input->st_dev && output.st_ino == input->st_ino) {
      return path + " is the INPUT file; choose another name";
    }
    if (S_ISDIR(output.st_mode)) return path + " is a folder";
    // Checked early so that --no-clobber fails before any audio is read; PendingOutput checks
    // again when it writes.
    if (noClobber) return path + " exists; --no-clobber keeps it";
    return std::string();
  }
  // Any stat failure other than a missing file, such as permission denied, is reported as it is.
  if (errno != ENOENT) return "cannot write " + path + ": " + std::strerror(errno);
  // A new file needs its folder; say so before any work is done.
  const size_t slash = path.find_last_of('/');
  // "out.wav" gives ".", "mix/out.wav" gives "mix/" and "/out.wav" gives "/".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat folderInfo {};
  // Only that the folder exists is checked here; whether it can be written shows when the
  // temporary is created.
  if (stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
    return "cannot write " + path + ": there is no folder " + folder;
  }
  return std::string();
}
}  // namespace

std::string CheckRenderPaths(const RenderOptions& options) {
  struct stat input {};
  // For "-" or no input there is nothing to stat, and inputFile stays null so outputs are not
  // compared with it.
  const bool fileInput = !options.input.empty() && options.input != "-";
  if (fileInput) {
    if (stat(options.input.c_str(), &input) != 0) {
      return "cannot read " + options.input + ": " + std::strerror(errno);
    }
    if (!S_ISREG(input.st_mode)) return options.input + " is not a file";
  }
  const struct stat* inputFile = fileInput ? &input : nullptr;
  // Both the audio output and the preset path get the same checks; an empty path or "-" is
  // skipped.
  for (const std::string* output : {&options.output, &options.savePresetPath}) {
    if (output->empty() || *output == "-") continue;
    const std::string error = CheckOutputPath(*output, inputFile, options.noClobber);
    if (!error.empty()) return error;
  }
  return std::string();
}

std::string RenderUsage(const char* program) {
  const std::string name = program;
  return "usage: " + name + " [options] INPUT OUTPUT\n" + "       " + name +
         " [--preset FILE] [knobs] --save-preset FILE.fxp\n" +
         "\n"
         "Renders a mono or stereo audio file through the Grittbox plug-in.\n"
         "\n"
         "Knobs, as percentages from 0 to 100 (default 50; given ones win over a preset):\n"
         "  --clip P         fold-back drive: more is grittier, with a lower ceiling\n"
         "  --rate P         sample-and-hold: more holds each sample longer\n"
         "  --fuzz P         noise that follows the signal\n"
         "  --static P       random crackle bursts\n"
         "  --mix P          0 is the dry input, 100 the effect alone\n"
         "\n"
         "Settings:\n"
         "  --preset FILE    load a program (.fxp) or bank (.fxb) a host saved\n"
         "  --save-preset FILE.fxp\n"
         "                   save the settings as a program file hosts load\n"
         "  --seed N         start the noise at N (0 to 4294967295): the same input,\n"
         "                   settings and seed give the same output bytes every time;\n"
         "                   without it the noise differs from render to render\n"
         "\n"
         "Output:\n"
         "  --bits B         16, 24, 32 or float (default: the input's, where OUTPUT's\n"
         "                   format holds it)\n"
         "  --no-clobber     refuse to replace an existing OUTPUT or preset file\n"
         "\n"
         "Running:\n"
         "  --block N        frames per processing call, 1 to " +
         std::to_string(kMaxBlockFrames) + " (default " + std::to_string(kDefaultBlockFrames) +
         ")\n"
         "  --plugin PATH    the plug-in library (default: Grittbox.so beside this\n"
         "                   program, else the one its build made)\n"
         "  -q, --quiet      no progress bar and no summary line\n"
         "  --version        the version\n"
         "  -h, --help       this text\n"
         "\n"
         "INPUT is any file libsndfile reads; - reads standard input. OUTPUT's\n"
         "extension names its format: .wav .w64 .aif .aiff .au .caf (float samples\n"
         "unless the input's fit), .flac (16 or 24 bits), .ogg .oga .opus .mp3;\n"
         "- writes WAV to standard output. OUTPUT keeps the input's rate, channels\n"
         "and text tags (title, artist, ...) where its format carries them. It is\n"
         "written under a temporary name in its folder and takes its name only when\n"
         "complete: a failed or interrupted render leaves an existing file as it was.\n"
         "\n"
         "After each render one line on standard error gives the peak and RMS of\n"
         "the input and the output; integer output that clipped is reported with the\n"
         "number of samples beyond full scale and their peak.\n"
         "\n"
         "Exit status: 0 done; 1 a file could not be read, written or used (the\n"
         "input, the output, a preset, the plug-in); 2 a usage error (an unknown\n"
         "option or value, an OUTPUT extension or sample size its format lacks);\n"
         "stopped by a signal (Ctrl-C): the shell's 128 + the signal, 130 for Ctrl-C.\n";
}

// The version is joined at compile time, so GRITTBOX_VERSION has to expand to a string literal.
std::string RenderVersion(const char* program) {
  return std::string(program) + " " GRITTBOX_VERSION "\n";
}
