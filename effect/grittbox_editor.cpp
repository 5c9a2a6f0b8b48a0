/*
 * Builds the editor window in this platform's graphics host and hands it to the plug-in. The
 * window holds a backdrop, one filmstrip knob per parameter and a link area along the bottom. Knob
 * images come from a process-wide cache, so later instances reuse the bitmaps an earlier one
 * decoded. The constant tables fix every size, position and image choice.
 */
#include "effect/grittbox_editor.h"

#include "core/plugin_base.h"
#include "graphics/image_cache.h"
#include "graphics/knob_control.h"
#include "graphics/url_control.h"
#include "imaging/mem_bitmap.h"
#include "platform/module_handle.h"

#if defined(_WIN32)
#include "win/graphics_win.h"
using EditorWindowHost = IGraphicsWin;
using ModuleHandle = HINSTANCE;
#else
#include "x11/graphics_x11.h"
using EditorWindowHost = IGraphicsX11;
using ModuleHandle = void*;
#endif

namespace {
constexpr int kEditorWidth = 360;
constexpr int kEditorHeight = 104;
constexpr int kFramesPerSecond = 25;

constexpr int kBackgroundId = 104;
constexpr const char* kBackgroundFile = "resources/img/background.png";
constexpr int kKnobImageCount = 3;
constexpr int kKnobImageIds[kKnobImageCount] = {101, 102, 103};
constexpr const char* kKnobImageFiles[kKnobImageCount] = {
    "resources/img/Knob_1.png", "resources/img/Knob_2.png", "resources/img/Knob_3.png"};
// Every knob strip holds 64 frames, whatever its image size.
constexpr int kKnobFrames = 64;

// One knob per parameter, in parameter order: its left edge and its strip.
struct KnobPlace {
  int x;
  int image;  // index into kKnobImageIds
};
// Left edges step by 72 pixels. The images run 0, 1, 2, 1, 0 across the five parameters, so the
// outer and the inner pairs match.
constexpr KnobPlace kKnobs[] = {{8, 0}, {80, 1}, {152, 2}, {224, 1}, {296, 0}};
constexpr int kKnobTop = 8;
constexpr double kKnobGearing = 4.0;

constexpr IBounds kLinkArea{0, 80, 360, 104};
constexpr const char* kMakerDomain = "tarnfield-audio.com";
constexpr const char* kMakerAddress = "https://www.tarnfield-audio.com/";
constexpr const char* kLinkFailureText = "ERROR: Could not connect to server";

// The image from the process-wide cache, decoded from the library on first use.
PIX_IBitmap* CachedImage(IGraphics& editor, int id, const char* fileName) {
  PIX_IBitmap* bitmap = FindCachedBitmap(id);
  if (bitmap == nullptr) {
    bitmap = editor.LoadImageResource(id, fileName);
    // Only a decoded bitmap is cached, so a failed load is tried again at the next lookup of that
    // id.
    if (bitmap != nullptr) CacheBitmap(bitmap, id);
  }
  return bitmap;
}

IBitmapStrip KnobStrip(PIX_IBitmap* bitmap) {
  IBitmapStrip strip;
  strip.bitmap = bitmap;
  // A missing image yields a zero-sized strip instead of a null dereference, and the knob is still
  // attached.
  strip.width = bitmap != nullptr ? bitmap->PixelWidth() : 0;
  strip.height = bitmap != nullptr ? bitmap->PixelHeight() : 0;
  strip.frames = kKnobFrames;
  strip.framesAcross = false;
  return strip;
}
}  // namespace

void ComposeGrittboxEditor(IPluginBase& plugin) {
  auto* editor = new EditorWindowHost(&plugin, kEditorWidth, kEditorHeight, kFramesPerSecond);
  editor->moduleHandle = static_cast<ModuleHandle>(PluginModuleHandle());
  editor->AttachBackdrop(kBackgroundId, kBackgroundFile);

  // Each strip is built once and shared by every knob that names its index.
  IBitmapStrip strips[kKnobImageCount];
  for (int i = 0; i < kKnobImageCount; ++i) {
    strips[i] = KnobStrip(CachedImage(*editor, kKnobImageIds[i], kKnobImageFiles[i]));
  }
  // The knob's position in kKnobs is its parameter index, so the table must stay in parameter
  // order, and its length sets how many knobs exist.
  for (int param = 0; param < static_cast<int>(sizeof kKnobs / sizeof kKnobs[0]); ++param) {
    editor->AttachControl(new IKnobMultiControl(&plugin, kKnobs[param].x, kKnobTop, param,
                                                strips[kKnobs[param].image],
                                                IKnobControl::kVertical, kKnobGearing));
  }
  editor->AttachControl(
      new IURLControl(&plugin, kLinkArea, kMakerDomain, kMakerAddress, kLinkFailureText));
  plugin.BindEditor(editor);
}
