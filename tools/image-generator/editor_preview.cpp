#include "tools/image-generator/editor_preview.h"

#include <cstring>

#include "tools/image-generator/editor_layout.h"

namespace {
// The frame the plug-in picks for a value (0-based).
int FrameForValue(double value) {
  const int frame = static_cast<int>((kKnobFrames - 1) * value + 0.5);
  return frame < 0 ? 0 : frame >= kKnobFrames ? kKnobFrames - 1 : frame;
}

// The plug-in's blend of a straight-alpha source pixel over an opaque one:
// integer steps with truncating division, as its compositor does them.
void BlendOver(uint8_t* under, const uint8_t* over) {
  const int alpha = over[3];
  if (alpha == 0) return;
  if (alpha == 255) {
    std::memcpy(under, over, 3);
    return;
  }
  const int keep = 255 - alpha;
  for (int c = 0; c < 3; ++c)
    under[c] = static_cast<uint8_t>(over[c] + (under[c] - over[c]) * keep / 256);
}
}  // namespace

RasterImage ComposeEditorPreview(const RasterImage& background, const RasterImage knobs[3],
                                 const double values[]) {
  RasterImage editor = background;
  for (int column = 0; column < kColumnCount; ++column) {
    const RasterImage& strip = knobs[kColumnKnobImage[column]];
    const int top = FrameForValue(values[column]) * kKnobSize;
    for (int y = 0; y < kKnobSize; ++y) {
      for (int x = 0; x < kKnobSize; ++x) {
        BlendOver(editor.Pixel(KnobLeft(column) + x, kKnobTop + y), strip.Pixel(x, top + y));
      }
    }
  }
  return editor;
}

RasterImage Enlarge(const RasterImage& image, int scale) {
  RasterImage large = MakeRasterImage(image.width * scale, image.height * scale, image.hasAlpha);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) {
      std::memcpy(large.Pixel(x, y), image.Pixel(x / scale, y / scale), image.Channels());
    }
  }
  return large;
}
