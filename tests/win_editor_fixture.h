#pragma once
// An editor in a real window inside a host frame, with controls that paint
// solid colours and record what reaches them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/parameter.h"
#include "graphics/graphics.h"
#include "imaging/sys_bitmap.h"
#include "tests/test_plugin.h"
#include "tests/win_host_frame.h"
#include "win/graphics_win.h"

// A control that fills its rectangle with a colour of its own, brighter as its
// value grows, and records the pointer, keys and entries that reach it.
class SwatchControl : public IControl {
 public:
  SwatchControl(IPluginBase* plug, const IBounds& rect, uint32_t hue, int param = -1)
      : IControl(plug, rect, param, IBlendSpec{}), hue_(hue) {}

  bool Paint(IGraphics& graphics) override {
    ++paints;
    PIX_SysBitmap* canvas = graphics.Canvas();
    const IBounds r = drawRect.Intersection(graphics.DrawingArea());
    const uint32_t colour = 0xFF000000u | hue_ | static_cast<uint32_t>(value * 255.0) << 8;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x)
        canvas->PixelData()[y * canvas->RowPixels() + x] = colour;
    }
    return true;
  }
  bool IsDirty() override {
    ++dirtyQueries;  // once per control on every redraw tick
    return IControl::IsDirty();
  }
  void PointerDown(int x, int y, const IMouseKeys& keys) override {
    ++downs;
    IControl::PointerDown(x, y, keys);
  }
  void PointerUp(int, int, const IMouseKeys&) override { ++ups; }
  void PointerDrag(int, int, int dX, int dY, const IMouseKeys&) override {
    drags.push_back({dX, dY});
  }
  void PointerWheel(int, int, const IMouseKeys&, int steps) override {
    wheelSteps.push_back(steps);
  }
  void PointerHover(int, int, const IMouseKeys&) override { ++hovers; }
  void PointerLeft() override { ++lefts; }
  bool KeyPressed(int, int, IEditorKey key) override {
    keys.push_back(key);
    return takesKeys;
  }
  void TextFromEntry(const char* text) override { entries.push_back(text); }

  int paints = 0, dirtyQueries = 0, downs = 0, ups = 0, hovers = 0, lefts = 0;
  std::vector<std::pair<int, int>> drags;
  std::vector<int> wheelSteps;
  std::vector<int> keys;
  std::vector<std::string> entries;
  bool takesKeys = true;

 private:
  uint32_t hue_;
};

// A window host that also notes each area it presents.
class PresentingEditor : public IGraphicsWin {
 public:
  using IGraphicsWin::IGraphicsWin;
  bool PresentArea(const IBounds& area) override {
    presented.push_back(area);
    return IGraphicsWin::PresentArea(area);
  }
  std::vector<IBounds> presented;
};

// One editor of 360 by 104 pixels with a backdrop swatch, bound to a plug-in
// of five parameters 0 to 100, inside a top-level host frame.
class WinEditorTest : public ::testing::Test {
 protected:
  WinEditorTest() : frame(40, 40, 420, 180), plugin(TestPlugin::Setup()) {
    SetCursorPos(2, 2);  // the real pointer stays away from every window of the test
    for (int i = 0; i < 5; ++i) plugin.ParamAt(i)->DeclareDouble("p", 50, 0, 100, 0.01, "%");
    editor = new PresentingEditor(&plugin, 360, 104, 25);
    backdrop = Attach(IBounds{0, 0, 360, 104}, 0x000020);
  }
  ~WinEditorTest() override {
    if (plugin.Editor() != editor) delete editor;
  }
  SwatchControl* Attach(const IBounds& rect, uint32_t hue, int param = -1) {
    auto* control = new SwatchControl(&plugin, rect, hue, param);
    editor->AttachControl(control);
    return control;
  }
  // Parameter 3 as a list of three modes: "Soft", "Hard" and "Fold".
  IParameter* DeclareModeList() {
    IParameter* mode = plugin.ParamAt(3);
    mode->DeclareDouble("mode", 0, 0, 2, 1, "");
    mode->kind = kParamEnum;
    mode->AddDisplayText(0, "Soft");
    mode->AddDisplayText(1, "Hard");
    mode->AddDisplayText(2, "Fold");
    return mode;
  }
  // Binds the editor to the plug-in and opens it in the frame.
  HWND Open() {
    plugin.BindEditor(editor);
    return static_cast<HWND>(editor->OpenEditorWindow(frame.hwnd));
  }
  void Tick() { SendMessageA(editor->window, WM_TIMER, IGraphicsWin::kRedrawTimerId, 0); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(editor->window, message, wParam, lParam);
  }
  static LPARAM At(int x, int y) { return ClientPoint(x, y); }

  HostFrame frame;
  TestPlugin plugin;
  PresentingEditor* editor;  // owned by the plug-in once bound
  SwatchControl* backdrop;
};
