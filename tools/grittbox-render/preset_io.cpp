/*
 * Reads a preset file whole into memory, has ParsePresetFile decode it, checks it against the
 * loaded plug-in and applies it; it also encodes the plug-in's current program and writes it out.
 * LoadPresetFile goes read, parse, plug-in id check, then one case per preset form. SavePresetFile
 * collects the program name and every parameter, encodes them with EncodeProgramFile and writes
 * the bytes through a PendingOutput, which is committed only after all of them are written. Each
 * function returns the reason it failed, or an empty text on success.
 */
#include "tools/grittbox-render/preset_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/grittbox-render/pending_output.h"
#include "tools/host/plugin_loader.h"
#include "tools/host/preset_file.h"

namespace {
// Far beyond any real preset: a larger file is something else.
constexpr long kMaxPresetBytes = 16L << 20;

// Lets the unique_ptr close the FILE on every return from ReadWholeFile, including the size-cap
// return in the middle of the loop.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Appends to bytes in 16 KiB reads and stops once the total passes kMaxPresetBytes (16 MiB): a
// file of exactly 16 MiB is read, and one byte more is refused. On failure bytes may hold part of
// the file, which LoadPresetFile never uses.
std::string ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return "cannot read " + path + ": " + std::strerror(errno);
  uint8_t buffer[1 << 14];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > static_cast<size_t>(kMaxPresetBytes)) {
      return path + " is too large to be a preset";
    }
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  if (std::ferror(file.get())) return "cannot read " + path + ": " + std::strerror(errno);
  return std::string();
}

// Counts must match exactly: a program holding 4 values for a plug-in with 5 gives "holds 4
// parameters; the plug-in has 5".
std::string CheckParamCount(const LoadedPlugin& plugin, const std::string& path,
                            const PresetProgram& program) {
  if (static_cast<int>(program.params.size()) == plugin.ParamCount()) return std::string();
  return path + " holds " + std::to_string(program.params.size()) +
         " parameters; the plug-in has " + std::to_string(plugin.ParamCount());
}

// Writes into whatever program is current, so bank loading selects each program with SetProgram
// first.
void LoadParams(LoadedPlugin& plugin, const PresetProgram& program) {
  plugin.SetProgramName(program.name);
  for (size_t i = 0; i < program.params.size(); ++i) {
    plugin.SetParameter(static_cast<int>(i), program.params[i]);
  }
}
}  // namespace

std::string LoadPresetFile(LoadedPlugin& plugin, const std::string& path) {
  std::vector<uint8_t> bytes;
  const std::string readError = ReadWholeFile(path, bytes);
  if (!readError.empty()) return readError;
  const PresetParse parsed = ParsePresetFile(bytes);
  if (!parsed.preset) return path + " " + parsed.error;
  const PresetFile& preset = *parsed.preset;
  // Checked before any form is applied, so a file from another plug-in changes nothing.
  if (preset.pluginId != plugin.UniqueId()) {
    return path + " is a preset of another plug-in (id " + FourCharText(preset.pluginId) +
           "; the plug-in's is " + FourCharText(plugin.UniqueId()) + ")";
  }
  switch (preset.form) {
    case PresetForm::kProgramParams: {
      const std::string unfit = CheckParamCount(plugin, path, preset.programs[0]);
      if (!unfit.empty()) return unfit;
      LoadParams(plugin, preset.programs[0]);
      return std::string();
    }
    case PresetForm::kProgramChunk:
      // The first argument is true for a program chunk and false for the bank chunk below. The
      // program name is set only once the plug-in has taken the chunk.
      if (!plugin.SetChunk(true, preset.chunk)) return "the plug-in refused the program in " + path;
      plugin.SetProgramName(preset.programs[0].name);
      return std::string();
    case PresetForm::kBankParams: {
      // Every program is checked before any is loaded, so a mismatch in the last program still
      // leaves the plug-in untouched.
      for (const PresetProgram& program : preset.programs) {
        const std::string unfit = CheckParamCount(plugin, path, program);
        if (!unfit.empty()) return unfit;
      }
      // Programs beyond the plug-in's own have nowhere to go, as in a host.
      const int loaded = std::min(static_cast<int>(preset.programs.size()), plugin.ProgramCount());
      // For example, a 128-program bank loaded into a plug-in with 16 programs fills programs 0 to
      // 15 and drops the rest.
      for (int i = 0; i < loaded; ++i) {
        plugin.SetProgram(i);
        LoadParams(plugin, preset.programs[static_cast<size_t>(i)]);
      }
      // A current program that is negative, or that lies outside the loaded range, falls back to
      // 0: current 20 with 16 loaded selects program 0.
      const bool validCurrent = preset.currentProgram >= 0 && preset.currentProgram < loaded;
      plugin.SetProgram(validCurrent ? preset.currentProgram : 0);
      return std::string();
    }
    case PresetForm::kBankChunk:
      if (!plugin.SetChunk(false, preset.chunk)) return "the plug-in refused the bank in " + path;
      return std::string();
  }
  // Reached only when preset.form matches none of the four cases.
  return path + " is of no known form";
}

std::string SavePresetFile(LoadedPlugin& plugin, const std::string& path, bool noClobber) {
  PresetProgram program;
  program.name = plugin.ProgramName();
  // Reads every parameter of the current program, in index order.
  for (int i = 0; i < plugin.ParamCount(); ++i) program.params.push_back(plugin.GetParameter(i));
  const std::vector<uint8_t> bytes =
      EncodeProgramFile(plugin.UniqueId(), plugin.Version(), program);

  PendingOutput::BeginResult begun = PendingOutput::Begin(path, noClobber);
  if (!begun.output) return begun.error;
  const int fd = begun.output->FileDescriptor();
  size_t done = 0;
  // write may put fewer bytes than asked, so the loop resumes at done; EINTR is retried. An early
  // return destroys begun.output, whose destructor discards the temporary.
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return "cannot write " + path + ": " + std::strerror(errno);
    done += static_cast<size_t>(put);
  }
  // Commit's text is the function's result: empty once the file holds the new preset.
  return begun.output->Commit();
}
