// The built plug-in's editor in a Windows host at the edges of a session:
// drags cut short by the host, the middle button, and editors opened again
// without a close, in the same frame, in another one, or after the frame went.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "tests/loaded_plugin.h"
#include "tests/win_host_frame.h"

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 104;
constexpr int kRate = 1;
constexpr int kKnobX = 108;  // the middle of the Rate knob
constexpr int kKnobY = 36;

// A host that records the edits it hears, per parameter and in order, and
// may close the editor from inside one kind of notification, as some do.
struct EditRecorder {
  std::vector<std::pair<VstInt32, VstInt32>> events;  // opcode, parameter
  VstInt32 closeOn = 0;                               // 0: never

  int Count(VstInt32 opcode, VstInt32 param) const {
    int n = 0;
    for (const auto& e : events) n += e.first == opcode && e.second == param ? 1 : 0;
    return n;
  }
  // Every parameter's edits: each begin followed by exactly one end before
  // the next begin, and none left open.
  bool EveryEditEndsOnce() const {
    std::map<VstInt32, int> open;
    for (const auto& e : events) {
      if (e.first == audioMasterBeginEdit && open[e.second]++ != 0) return false;
      if (e.first == audioMasterEndEdit && open[e.second]-- != 1) return false;
    }
    for (const auto& entry : open) {
      if (entry.second != 0) return false;
    }
    return true;
  }
};
EditRecorder* recorder = nullptr;

VstIntPtr VSTCALLBACK RecordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr,
                                    void*, float) {
  if (opcode == audioMasterVersion) return 2400;
  const bool edit = opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit ||
                    opcode == audioMasterAutomate;
  if (!edit || recorder == nullptr) return 0;
  recorder->events.push_back({opcode, index});
  if (opcode == recorder->closeOn) {
    recorder->closeOn = 0;
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
  }
  return 0;
}

// The editor window's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND editor) {
  RECT r{};
  GetWindowRect(editor, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(editor), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class WinEditorEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    SetCursorPos(2, 2);  // the real pointer stays off every window of the test
    recorder = &log;
    plugin = std::make_unique<PluginInstance>(RecordingHost);
    plugin->Open(44100.0f, 512);
  }
  void TearDown() override {
    if (GetCapture() != nullptr) ReleaseCapture();
    plugin.reset();
    recorder = nullptr;
  }
  HWND Open(HWND frameWindow) {
    if (plugin->Dispatch(effEditOpen, 0, 0, frameWindow) != 1) return nullptr;
    return EditorIn(frameWindow);
  }
  void Press(HWND editor) {
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(kKnobX, kKnobY));
  }
  void DragTo(HWND editor, int y) {
    SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(kKnobX, y));
  }
  float Rate() const { return (*plugin)->getParameter(plugin->get(), kRate); }

  EditRecorder log;
  std::unique_ptr<PluginInstance> plugin;
  HostFrame frame{30, 30, 400, 140};
};
}  // namespace

TEST_F(WinEditorEdges, EveryEditThatBeginsEndsOnceWhateverCutsTheDragShort) {
  struct Case {
    const char* name;
    VstInt32 closeOn;  // the notification inside which the host closes the editor
    std::function<void(HWND frame, HWND editor)> cut;
  };
  const Case cases[] = {
      {"effEditClose during the drag", 0, [this](HWND, HWND) { plugin->Dispatch(effEditClose); }},
      {"the host takes the pointer", 0,
       [](HWND frame, HWND editor) {
         SetCapture(frame);  // the editor hears WM_CAPTURECHANGED
         // The release goes to the host; moves the editor still gets drag nothing.
         SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(kKnobX, 0));
         SendMessageA(frame, WM_LBUTTONUP, 0, ClientPoint(kKnobX, 0));
         ReleaseCapture();
       }},
      {"effEditClose inside the begin of the edit", audioMasterBeginEdit, nullptr},
      {"effEditClose inside an automation call", audioMasterAutomate, nullptr},
      {"the host destroys its frame", 0, [](HWND frame, HWND) { DestroyWindow(frame); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostFrame caseFrame(30, 30, 400, 140);
    (*plugin)->setParameter(plugin->get(), kRate, 0.5f);
    HWND editor = Open(caseFrame.hwnd);
    ASSERT_NE(editor, nullptr);
    log.events.clear();
    log.closeOn = c.closeOn;
    Press(editor);
    DragTo(editor, kKnobY - 8);
    DragTo(editor, kKnobY - 16);
    const float duringDrag = Rate();
    if (c.cut) c.cut(caseFrame.hwnd, editor);
    // Nothing the pointer does afterwards reaches the knob or opens an edit.
    if (IsWindow(editor)) {
      DragTo(editor, kKnobY - 40);
      SendMessageA(editor, WM_LBUTTONUP, 0, ClientPoint(kKnobX, kKnobY - 40));
    }
    plugin->Dispatch(effEditClose);
    plugin->Dispatch(effEditClose);  // a second close ends nothing more
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(log.Count(audioMasterBeginEdit, kRate), 1);
    EXPECT_EQ(log.Count(audioMasterEndEdit, kRate), 1);
    EXPECT_TRUE(log.EveryEditEndsOnce());
    EXPECT_EQ(Rate(), duringDrag);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(WinEditorEdges, TheMiddleButtonIsIgnoredAndTheNextClickWorks) {
  HWND editor = Open(frame.hwnd);
  ASSERT_NE(editor, nullptr);
  SendMessageA(editor, WM_MBUTTONDOWN, MK_MBUTTON, ClientPoint(kKnobX, kKnobY));
  EXPECT_EQ(GetCapture(), nullptr);
  SendMessageA(editor, WM_MOUSEMOVE, MK_MBUTTON, ClientPoint(kKnobX, kKnobY - 20));
  SendMessageA(editor, WM_MBUTTONUP, 0, ClientPoint(kKnobX, kKnobY - 20));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FLOAT_EQ(Rate(), 0.5f);

  // The next left drag is the editor's as ever, begun and ended once.
  Press(editor);
  EXPECT_EQ(GetCapture(), editor);
  DragTo(editor, kKnobY - 28);
  SendMessageA(editor, WM_LBUTTONUP, 0, ClientPoint(kKnobX, kKnobY - 28));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FLOAT_EQ(Rate(), 0.625f);
  EXPECT_EQ(log.Count(audioMasterBeginEdit, kRate), 1);
  EXPECT_EQ(log.Count(audioMasterEndEdit, kRate), 1);
  EXPECT_TRUE(log.EveryEditEndsOnce());
  EXPECT_EQ(plugin->Dispatch(effEditClose), 1);
}

TEST_F(WinEditorEdges, AnEditorOpenedAgainWithoutACloseLandsInsideItsParent) {
  // The frame went with the editor in it; the next one gets the whole editor.
  {
    HostFrame doomed(30, 30, 400, 140);
    ASSERT_NE(Open(doomed.hwnd), nullptr);
  }
  HWND editor = Open(frame.hwnd);
  ASSERT_NE(editor, nullptr);
  RECT place = PlaceInParent(editor);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.right - place.left, kWidth);
  EXPECT_EQ(place.bottom - place.top, kHeight);

  // Another frame, 200 pixels lower: the editor opens at its corner.
  HostFrame lower(30, 230, 400, 140);
  editor = Open(lower.hwnd);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(EditorIn(frame.hwnd), nullptr);
  place = PlaceInParent(editor);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.right - place.left, kWidth);
  EXPECT_EQ(place.bottom - place.top, kHeight);

  // The same frame again: where the old window stood, as large as it was.
  SetWindowPos(editor, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  editor = Open(lower.hwnd);
  ASSERT_NE(editor, nullptr);
  place = PlaceInParent(editor);
  EXPECT_EQ(place.left, 10);
  EXPECT_EQ(place.top, 20);
  EXPECT_EQ(place.right - place.left, kWidth);
  EXPECT_EQ(place.bottom - place.top, kHeight);
  EXPECT_EQ(plugin->Dispatch(effEditClose), 1);
  EXPECT_EQ(EditorIn(lower.hwnd), nullptr);
}
