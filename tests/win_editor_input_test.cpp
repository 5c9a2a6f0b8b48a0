// Keys, the wheel and the pointer reaching the editor's controls through its
// window's messages, as a host delivers them; and the tooltips they bring.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "graphics/knob_control.h"
#include "tests/win_editor_fixture.h"
#include "win/editor_input_win.h"

namespace {
// A knob that follows drags without an image of its own.
class PlainKnob : public IKnobControl {
 public:
  PlainKnob(IPluginBase* plug, const IBounds& rect, int param)
      : IKnobControl(plug, rect, param, kVertical, 4.0) {}
  bool Paint(IGraphics&) override { return true; }
};

// Screen coordinates of a point of the window, as wheel messages carry them.
LPARAM ScreenAt(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return MAKELPARAM(p.x, p.y);
}

std::string TooltipText(HWND tooltips, HWND editor) {
  char text[1024] = "";
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.hwnd = editor;
  tool.uId = reinterpret_cast<UINT_PTR>(editor);
  tool.lpszText = text;
  SendMessageA(tooltips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
  return tool.lpszText != nullptr ? tool.lpszText : "";
}
}  // namespace

TEST_F(WinEditorTest, KeysReachTheEditorOrGoOnToTheHost) {
  // No control under the pointer: keys go to the key catcher.
  auto* catcher = new SwatchControl(&plugin, IBounds{}, 0);
  editor->keyCatcher = catcher;
  ASSERT_NE(Open(), nullptr);
  const struct {
    WPARAM virtualKey;
    int code;  // -1: no editor key
  } cases[] = {
      {'A', 15},     {0x61, 15},      {'Z', 40},      {'9', 14},    {'0', 5},
      {VK_F1, 30},   {VK_SPACE, 0},   {VK_UP, 1},     {VK_DOWN, 2}, {VK_LEFT, 3},
      {VK_RIGHT, 4}, {VK_RETURN, -1}, {VK_SHIFT, -1},
  };
  for (const auto& c : cases) {
    catcher->keys.clear();
    frame.keysDown.clear();
    Send(WM_KEYDOWN, c.virtualKey, 1);
    if (c.code >= 0) {
      EXPECT_EQ(catcher->keys, std::vector<int>{c.code}) << c.virtualKey;
      EXPECT_TRUE(frame.keysDown.empty()) << c.virtualKey;
    } else {
      EXPECT_TRUE(catcher->keys.empty()) << c.virtualKey;
      EXPECT_EQ(frame.keysDown, std::vector<WPARAM>{c.virtualKey});
    }
  }
  // A key no control takes belongs to the host as well.
  catcher->takesKeys = false;
  frame.keysDown.clear();
  Send(WM_KEYDOWN, 'B', 1);
  EXPECT_EQ(frame.keysDown, std::vector<WPARAM>{'B'});
  Send(WM_KEYUP, 'B', 1);
  EXPECT_EQ(frame.keysUp, std::vector<WPARAM>{'B'});
}

TEST(WinEditorKeys, ModifierFlagsOfPointerMessages) {
  const IMouseKeys keys = KeysFromMessage(MK_RBUTTON | MK_CONTROL);
  EXPECT_FALSE(keys.left);
  EXPECT_TRUE(keys.right);
  EXPECT_FALSE(keys.shift);
  EXPECT_TRUE(keys.control);
  EXPECT_TRUE(KeysFromMessage(MK_LBUTTON | MK_SHIFT).left);
  EXPECT_TRUE(KeysFromMessage(MK_LBUTTON | MK_SHIFT).shift);
}

TEST_F(WinEditorTest, WheelNotchesBecomeWholeSteps) {
  SwatchControl* knob = Attach(IBounds{10, 10, 66, 66}, 0x800000, 1);
  ASSERT_NE(Open(), nullptr);
  const struct {
    short delta;
    int steps;
  } cases[] = {{120, 1}, {60, 0}, {-240, -2}, {-119, 0}, {360, 3}};
  for (const auto& c : cases) {
    knob->wheelSteps.clear();
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), ScreenAt(editor->window, 20, 30));
    EXPECT_EQ(knob->wheelSteps, std::vector<int>{c.steps}) << c.delta;
  }
  backdrop->wheelSteps.clear();
  knob->wheelSteps.clear();
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), ScreenAt(editor->window, 200, 80));
  EXPECT_TRUE(knob->wheelSteps.empty());
  EXPECT_EQ(backdrop->wheelSteps, std::vector<int>{1});
}

TEST_F(WinEditorTest, DragsMoveOnlyWhatAPressInTheEditorCaptured) {
  auto* knob = new PlainKnob(&plugin, IBounds{10, 10, 66, 66}, 2);
  editor->AttachControl(knob);
  ASSERT_NE(Open(), nullptr);
  const double start = knob->value;

  // A drag arriving without a press in the editor (no capture) does nothing.
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(20, 20));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(20, 0));
  EXPECT_EQ(knob->value, start);
  EXPECT_TRUE(plugin.gestures.empty());

  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 40));
  EXPECT_EQ(GetCapture(), editor->window);
  EXPECT_EQ(plugin.gestures, std::vector<int>{2});
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(20, 20));
  EXPECT_GT(knob->value, start);
  EXPECT_NEAR(plugin.ParamAt(2)->Normalized(), knob->value, 1e-9);
  Send(WM_LBUTTONUP, 0, At(20, 20));
  EXPECT_NE(GetCapture(), editor->window);
  EXPECT_EQ(plugin.gestures, (std::vector<int>{2, -1 - 2}));

  // After the release, moves with a button down are no drag of the knob.
  const double released = knob->value;
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(20, 0));
  EXPECT_EQ(knob->value, released);
}

TEST_F(WinEditorTest, HoverReachesTheControlUnderThePointerAndLeavingEndsIt) {
  editor->trackHover = true;
  SwatchControl* knob = Attach(IBounds{10, 10, 66, 66}, 0x800000, 1);
  ASSERT_NE(Open(), nullptr);
  Send(WM_MOUSEMOVE, 0, At(20, 20));
  EXPECT_EQ(knob->hovers, 1);
  EXPECT_EQ(editor->HoverIndex(), 1);
  Send(WM_MOUSELEAVE);
  EXPECT_GE(knob->lefts, 1);
  EXPECT_EQ(editor->HoverIndex(), -1);
}

TEST_F(WinEditorTest, TooltipsFollowTheControlUnderThePointer) {
  editor->trackHover = true;
  editor->showTooltips = true;
  SwatchControl* knob = Attach(IBounds{10, 10, 66, 66}, 0x800000, 1);
  knob->tooltip.Set("Fuzz amount");
  Attach(IBounds{100, 10, 150, 66}, 0x008000, 2);  // without a tooltip
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(editor->showTooltips) << "tooltip window could not be made";
  ASSERT_NE(editor->tooltipWindow, nullptr);

  Send(WM_MOUSEMOVE, 0, At(20, 20));
  EXPECT_EQ(editor->tooltipIndex, 1);
  EXPECT_FALSE(editor->tooltipShown);
  Send(WM_MOUSEHOVER, 0, At(20, 20));
  EXPECT_TRUE(editor->tooltipShown);
  EXPECT_EQ(TooltipText(editor->tooltipWindow, editor->window), "Fuzz amount");

  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));  // a press hides it
  Send(WM_LBUTTONUP, 0, At(20, 20));
  EXPECT_FALSE(editor->tooltipShown);

  Send(WM_MOUSEHOVER, 0, At(20, 20));
  ASSERT_TRUE(editor->tooltipShown);
  Send(WM_MOUSEMOVE, 0, At(120, 20));  // another control: hidden, and its own text next
  EXPECT_FALSE(editor->tooltipShown);
  EXPECT_EQ(editor->tooltipIndex, 2);
  Send(WM_MOUSEHOVER, 0, At(120, 20));
  EXPECT_EQ(TooltipText(editor->tooltipWindow, editor->window), "");

  Send(WM_MOUSEHOVER, 0, At(120, 20));
  Send(WM_MOUSELEAVE);
  EXPECT_FALSE(editor->tooltipShown);
}

TEST_F(WinEditorTest, HidingThePointerRestoresItWhereItWas) {
  ASSERT_NE(Open(), nullptr);
  SetCursorPos(7, 9);
  editor->ConcealCursor();
  SetCursorPos(300, 300);
  editor->ConcealCursor();  // already hidden: the first position stays
  editor->RevealCursor();
  POINT where{};
  GetCursorPos(&where);
  EXPECT_EQ(where.x, 7);
  EXPECT_EQ(where.y, 9);
  SetCursorPos(2, 2);
}
