// Writes the bundle's Turtle files into a folder, at build time, from the
// effect's declarations: grittbox-lv2-ttl <bundle folder>
#include <cstdio>
#include <string>

#include "effect/grittbox.h"
#include "lv2/lv2_ttl_writer.h"
#include "lv2/lv2_uris.h"

namespace {
// Writes text whole into path, replacing any file there; true only when every byte was written and
// the close also succeeded, since a buffered write can first fail at fclose.
bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}
}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 for wrong usage, 1 for a failed description or write, 0 when all three files are
  // written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUNDLE_FOLDER\n", argv[0]);
    return 2;
  }
  const Lv2BundleTextResult result = WriteLv2BundleText(Grittbox::Setup());
  if (!result.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], result.error.c_str());
    return 1;
  }
  const std::string folder = std::string(argv[1]) + "/";
  // The entries refer to result's strings, which live until main returns.
  const struct {
    const char* name;
    const std::string& text;
  } files[] = {{"manifest.ttl", result.text.manifest},
               {kGrittboxLv2DescriptionFile, result.text.description},
               {kGrittboxLv2PresetsFile, result.text.presets}};
  // Stops at the first file that cannot be written; files already written stay.
  for (const auto& file : files) {
    if (!WriteFile(folder + file.name, file.text)) {
      std::fprintf(stderr, "%s: cannot write %s%s\n", argv[0], folder.c_str(), file.name);
      return 1;
    }
  }
  return 0;
}
