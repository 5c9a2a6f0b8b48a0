// grittbox-editor-picture: draws Grittbox's editor at given knob settings into
// a PNG file, through the editor's real layout, controls and compositing. It
// links the effect itself: no plug-in interface hands out pixels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mutex_lock.h"
#include "effect/grittbox.h"
#include "graphics/graphics.h"
#include "imaging/sys_bitmap.h"
#include "tools/host/grittbox_settings.h"
#include "tools/host/png_writer.h"

namespace {
constexpr const char* kProgram = "grittbox-editor-picture";

// Parsing stops at the first error; main checks help before error.
struct PictureOptions {
  GrittboxSettings settings;
  std::string output = "out/grittbox-editor.png";
  bool help = false;
  std::string error;
};

// The whole string must read as a number from 0 to 100: "", "50x" and "150" fail, NaN fails the
// negated range test, and percent stays unchanged on failure.
bool ReadPercent(const char* text, double& percent) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != 0 || !(value >= 0.0 && value <= 100.0)) return false;
  percent = value;
  return true;
}

// --help and --demo take no value. Every other argument takes the next one before it is checked,
// so an unknown flag reports its own name. --demo replaces all settings, so knob flags after it
// win and those before it are lost.
PictureOptions ParsePictureOptions(int argc, char** argv) {
  PictureOptions options;
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--demo") {
      options.settings = kDemoSettings;
      continue;
    }
    if (i + 1 >= argc) {
      options.error = arg + " needs a value";
      break;
    }
    const char* value = argv[++i];
    if (arg == "--out") {
      options.output = value;
      continue;
    }
    bool known = false;
    for (int p = 0; p < kGrittboxParams; ++p) {
      // Each knob flag is "--" plus its parameter name, as in "--clip".
      if (arg == std::string("--") + kGrittboxParamNames[p]) {
        known = true;
        if (!ReadPercent(value, options.settings.percent[p])) {
          options.error = arg + " takes a percentage from 0 to 100, not " + value;
        }
      }
    }
    if (!known) options.error = "unexpected argument " + arg;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const PictureOptions options = ParsePictureOptions(argc, argv);
  if (options.help) {
    std::printf(
        "usage: %s [--demo] [--clip N] [--rate N] [--fuzz N] [--static N] [--mix N]\n"
        "       [--out PATH]\n"
        "Draws Grittbox's editor with its knobs at those percentages (default 50;\n"
        "--demo starts from the demo's settings) into PATH (default\n"
        "out/grittbox-editor.png).\n",
        kProgram);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s: %s (see --help)\n", kProgram, options.error.c_str());
    return 1;
  }

  // The effect is built with no host callback and its editor is used in-process.
  Grittbox effect(nullptr);
  auto* editor = static_cast<IGraphics*>(effect.Editor());
  AEffect* record = &effect.Effect();
  for (int p = 0; p < kGrittboxParams; ++p) {
    // Parameters go through the plug-in record's setParameter scaled to 0..1, so 60 % becomes 0.6.
    record->setParameter(record, p, static_cast<float>(options.settings.percent[p] / 100.0));
  }
  // A missing canvas or an editor without controls is reported as one that could not be composed,
  // and nothing is drawn.
  if (editor == nullptr || editor->Canvas() == nullptr || editor->ControlCount() == 0) {
    std::fprintf(stderr, "%s: the editor could not be composed (missing images?)\n", kProgram);
    return 1;
  }
  {
    // The editor's lock is held only while the full area is drawn and is released before the file
    // is written.
    MutexHolder hold(editor->InstanceLock());
    editor->DrawArea(IBounds{0, 0, editor->Width(), editor->Height()});
  }
  const std::string error = WritePng(options.output, *editor->Canvas(), true);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 1;
  }
  std::printf("editor %s\n", options.output.c_str());
  return 0;
}
