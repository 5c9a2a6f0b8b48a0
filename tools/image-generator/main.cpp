// Draws the editor's four images: the background and the three knob strips.
//
//   grittbox-image-generator --version 1.0.0 --out resources/img
//       [--fonts /usr/share/fonts/opentype/inter] [--preview /tmp]
//
// --version is the product version (major.minor.patch); the footer shows
// "v" and major.minor, with the patch only when it is not 0. --preview also
// writes the whole editor with its knobs at a few values, at 1x and 4x.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/image-generator/background.h"
#include "tools/image-generator/editor_layout.h"
#include "tools/image-generator/editor_preview.h"
#include "tools/image-generator/knob_strip.h"
#include "tools/image-generator/palette.h"
#include "tools/image-generator/png_file.h"

namespace {
constexpr const char* kDefaultFontFolder = "/usr/share/fonts/opentype/inter";
constexpr const char* kFontFamily = "Inter";
constexpr int kPreviewScale = 4;

struct Options {
  std::string version;
  std::string outFolder;
  std::string fontFolder = kDefaultFontFolder;
  std::string previewFolder;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--version") {
      options.version = value;
    } else if (name == "--out") {
      options.outFolder = value;
    } else if (name == "--fonts") {
      options.fontFolder = value;
    } else if (name == "--preview") {
      options.previewFolder = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options.version.empty() && !options.outFolder.empty();
}

// "1.0.0" gives "v1.0", "1.2.3" gives "v1.2.3"; empty when it is no version.
std::string VersionText(const std::string& version) {
  int major = 0, minor = 0, patch = 0;
  char rest = 0;
  if (std::sscanf(version.c_str(), "%d.%d.%d%c", &major, &minor, &patch, &rest) != 3) return "";
  std::string text = "v" + std::to_string(major) + "." + std::to_string(minor);
  if (patch != 0) text += "." + std::to_string(patch);
  return text;
}

bool Write(const std::string& path, const RasterImage& image) {
  const std::string failure = WritePngFile(path, image);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

bool WritePreviews(const std::string& folder, const RasterImage& background,
                   const RasterImage knobs[3]) {
  // Empty, a quarter, the default, three quarters, full: every gauge state.
  const double values[kColumnCount] = {0.0, 0.25, 0.5, 0.75, 1.0};
  const RasterImage editor = ComposeEditorPreview(background, knobs, values);
  return Write(folder + "/editor-preview.png", editor) &&
         Write(folder + "/editor-preview-4x.png", Enlarge(editor, kPreviewScale));
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --version MAJOR.MINOR.PATCH --out FOLDER [--fonts FOLDER] "
                 "[--preview FOLDER]\n",
                 argv[0]);
    return 2;
  }
  const std::string versionText = VersionText(options.version);
  if (versionText.empty()) {
    std::fprintf(stderr, "not a version: %s\n", options.version.c_str());
    return 2;
  }
  PanelText text;
  const std::string failure = text.Open(options.fontFolder, kFontFamily);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }

  const RasterImage knobs[3] = {DrawKnobStrip(kGaugeBlue), DrawKnobStrip(kGaugeTeal),
                                DrawKnobStrip(kGaugeDarkBlue)};
  const RasterImage background = DrawBackground(text, versionText);
  const std::string& out = options.outFolder;
  bool written = Write(out + "/Knob_1.png", knobs[0]) && Write(out + "/Knob_2.png", knobs[1]) &&
                 Write(out + "/Knob_3.png", knobs[2]) && Write(out + "/background.png", background);
  if (written && !options.previewFolder.empty()) {
    written = WritePreviews(options.previewFolder, background, knobs);
  }
  return written ? 0 : 1;
}
