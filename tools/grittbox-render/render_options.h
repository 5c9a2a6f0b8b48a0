#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/audio_encoding.h"
#include "tools/host/grittbox_settings.h"

constexpr int kDefaultBlockFrames = 512;
constexpr int kMaxBlockFrames = 8192;

// What one run is asked to do.
struct RenderOptions {
  GrittboxSettings settings;
  bool knobGiven[kGrittboxParams] = {};  // given knobs win over a preset's values
  int blockFrames = kDefaultBlockFrames;
  std::string pluginPath;  // empty: the default plug-in
  bool quiet = false;
  bool noClobber = false;
  std::optional<uint32_t> seed;  // none: the noise starts where the plug-in's clock puts it
  SampleBits bits = SampleBits::kKeep;
  std::string presetPath;      // empty: none
  std::string savePresetPath;  // empty: none
  // Both empty when the run only saves a preset; "-" is standard input or output.
  std::string input;
  std::string output;
};

// The outcome of reading the command line: the options, a request for help
// or the version, or why the command line cannot be used.
struct ParsedOptions {
  RenderOptions options;
  bool help = false;
  bool version = false;
  std::string error;  // empty when the command line is good
};

// Reads the arguments after the program name. Checks only the text; the files
// are checked by CheckRenderPaths.
ParsedOptions ParseRenderOptions(const std::vector<std::string>& args);

// Why the input cannot be read or an output must not be written, or an empty
// text. An output may not be the input under any name, and with noClobber
// may not exist.
std::string CheckRenderPaths(const RenderOptions& options);

// The usage text for --help.
std::string RenderUsage(const char* program);
// The version line for --version.
std::string RenderVersion(const char* program);
