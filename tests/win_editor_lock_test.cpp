// The instance lock around the editor's input on Windows: every message that
// reaches a control does so under the lock a host's parameter changes take,
// and the modal menus and boxes a control opens wait with it released, so a
// host's audio thread never waits on a person.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "tests/win_editor_fixture.h"

namespace {
// A swatch that notes, for each kind of input reaching it, whether the
// instance lock was held on the way, and may act on a press.
class LockWitness : public SwatchControl {
 public:
  LockWitness(TestPlugin& plugin, const IBounds& rect, int param)
      : SwatchControl(&plugin, rect, 0x008000, param), lock_(plugin.Lock()) {}

  void PointerDown(int x, int y, const IMouseKeys& keys) override {
    Note("down");
    if (onDown) onDown();
    SwatchControl::PointerDown(x, y, keys);
  }
  void PointerUp(int x, int y, const IMouseKeys& keys) override {
    Note("up");
    SwatchControl::PointerUp(x, y, keys);
  }
  void PointerDrag(int x, int y, int dX, int dY, const IMouseKeys& keys) override {
    Note("drag");
    SwatchControl::PointerDrag(x, y, dX, dY, keys);
  }
  void PointerWheel(int x, int y, const IMouseKeys& keys, int steps) override {
    Note("wheel");
    SwatchControl::PointerWheel(x, y, keys, steps);
  }
  void PointerDoubleClick(int x, int y, const IMouseKeys& keys) override {
    Note("double click");
    SwatchControl::PointerDoubleClick(x, y, keys);
  }
  void PointerHover(int x, int y, const IMouseKeys& keys) override {
    Note("hover");
    SwatchControl::PointerHover(x, y, keys);
  }
  void PointerLeft() override {
    Note("leave");
    SwatchControl::PointerLeft();
  }
  bool KeyPressed(int x, int y, IEditorKey key) override {
    Note("key");
    return SwatchControl::KeyPressed(x, y, key);
  }
  void ValueFromUser(double normalized) override {
    Note("value from user");
    SwatchControl::ValueFromUser(normalized);
  }

  std::map<std::string, bool> heldDuring;
  std::function<void()> onDown;

 private:
  void Note(const char* what) { heldDuring[what] = lock_.HeldByCaller(); }
  MutexLock& lock_;
};

LPARAM ScreenAt(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return MAKELPARAM(p.x, p.y);
}

void Press(HWND dialog, int button) {
  PostMessageA(dialog, WM_COMMAND, button, 0);
}
}  // namespace

TEST_F(WinEditorTest, EveryInputReachesTheControlsUnderTheInstanceLock) {
  auto* knob = new LockWitness(plugin, IBounds{20, 20, 60, 60}, 1);
  editor->AttachControl(knob);
  auto* catcher = new LockWitness(plugin, IBounds{}, -1);
  editor->keyCatcher = catcher;
  editor->trackHover = true;
  HWND window = Open();
  ASSERT_NE(window, nullptr);

  Send(WM_MOUSEMOVE, 0, At(30, 30));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(30, 30));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(30, 20));
  Send(WM_LBUTTONUP, 0, At(30, 20));
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(30, 30));
  Send(WM_LBUTTONUP, 0, At(30, 30));
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), ScreenAt(window, 30, 30));
  Send(WM_MOUSELEAVE);
  Send(WM_KEYDOWN, 'A', 1);  // the pointer is off the editor: the key catcher's
  // An entry committed by the editor's timer sets the value as the user's.
  editor->BeginTextEntry(knob, knob->textStyle, knob->drawRect, "25", plugin.ParamAt(1));
  ASSERT_NE(editor->entryWindow, nullptr);
  editor->entryState = IGraphicsWin::EntryCommit;
  Tick();
  EXPECT_EQ(editor->entryWindow, nullptr);

  const std::map<std::string, bool> everyInputHeld = {
      {"hover", true}, {"down", true},         {"drag", true},  {"up", true},
      {"wheel", true}, {"double click", true}, {"leave", true}, {"value from user", true}};
  EXPECT_EQ(knob->heldDuring, everyInputHeld);
  EXPECT_EQ(catcher->heldDuring, (std::map<std::string, bool>{{"key", true}}));
  EXPECT_FALSE(plugin.Lock().HeldByCaller());  // and let go of afterwards
}

TEST_F(WinEditorTest, ModalMenusAndBoxesWaitWithTheLockReleased) {
  DeclareModeList();
  auto* selector = new LockWitness(plugin, IBounds{10, 10, 66, 66}, 3);
  selector->noValuePrompt = false;
  editor->AttachControl(selector);
  auto* button = new LockWitness(plugin, IBounds{100, 10, 150, 60}, -1);
  editor->AttachControl(button);
  ASSERT_NE(Open(), nullptr);

  // A right press asks for the value through a menu.
  int heldInMenu = -1;
  {
    ModalAnswerer user("#32768", [&](HWND menu) {
      heldInMenu = plugin.Lock().HeldByCaller() ? 1 : 0;
      PostKeys(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    });
    Send(WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20));
    Send(WM_RBUTTONUP, 0, At(20, 20));
    EXPECT_EQ(user.Answered(), 1);
  }
  EXPECT_EQ(heldInMenu, 0);
  EXPECT_EQ(plugin.ParamAt(3)->value, 2.0);
  EXPECT_TRUE(selector->heldDuring["value from user"]);  // taken back for the choice
  // The press's edit ends once, after the chosen value.
  EXPECT_EQ(plugin.gestures, (std::vector<int>{3, -4}));

  // A press that shows a message box.
  int heldInBox = -1;
  button->onDown = [&] { editor->ShowMessage("Saved", "Grittbox", MB_OK); };
  {
    ModalAnswerer user("#32770", [&](HWND box) {
      heldInBox = plugin.Lock().HeldByCaller() ? 1 : 0;
      Press(box, IDOK);
    });
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(120, 30));
    Send(WM_LBUTTONUP, 0, At(120, 30));
    EXPECT_EQ(user.Answered(), 1);
  }
  EXPECT_EQ(heldInBox, 0);
  EXPECT_TRUE(button->heldDuring["up"]);
  EXPECT_FALSE(plugin.Lock().HeldByCaller());
}
