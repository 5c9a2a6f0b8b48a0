// The VST 3 editor in a Windows host: a view attached to a real host window,
// painted by its own timer through the test's message pump, a knob turned
// with the mouse reaching the host as one edit, and the host's values
// reaching the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "tests/vst3_host.h"
#include "tests/win_grittbox_window.h"
#include "tests/win_host_frame.h"

using namespace host3;

namespace {
tresult Attach(void* view, HWND parent, const char* type = "HWND") {
  return Invoke<tresult(void*, const char*)>(view, slot::kAttached, parent, type);
}
tresult Remove(void* view) {
  return Invoke<tresult()>(view, slot::kRemoved);
}
}  // namespace

TEST(Vst3WinEditor, AttachesPaintsTakesAKnobDragAndFollowsTheHost) {
  ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
  const EditorGoldens golden;
  ASSERT_TRUE(golden.Loaded());
  Vst3Plugin plugin;
  ASSERT_TRUE(plugin.Ok());
  void* view = plugin.CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Invoke<tresult(const char*)>(view, slot::kIsPlatformTypeSupported, "HWND"), kOk);
  EXPECT_NE(Invoke<tresult(const char*)>(view, slot::kIsPlatformTypeSupported, "X11EmbedWindowID"),
            kOk);
  ViewRect size{};
  ASSERT_EQ(Invoke<tresult(ViewRect*)>(view, slot::kGetSize, &size), kOk);
  EXPECT_EQ(size.right - size.left, kEditorWidth);
  EXPECT_EQ(size.bottom - size.top, kEditorHeight);
  ASSERT_EQ(Invoke<tresult(void*)>(view, slot::kSetFrame, plugin.handler.Frame()), kOk);

  HostFrame frame(30, 30, 400, 140);
  SetCursorPos(2, 2);  // the pointer stays off the editor
  EXPECT_NE(Attach(view, frame.hwnd, "X11EmbedWindowID"), kOk);
  EXPECT_EQ(EditorIn(frame.hwnd), nullptr);
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(Attach(view, frame.hwnd), kOk);
    HWND window = EditorIn(frame.hwnd);
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kEditorWidth);
    EXPECT_EQ(client.bottom, kEditorHeight);
    const std::vector<uint32_t>& expected = cycle == 0 ? golden.defaults : golden.allZero;
    EXPECT_TRUE(PumpUntilShows(window, expected, {kWholeEditor}, 5000))
        << "the editor never showed its picture";
    if (cycle == 0) {
      // Press on the Rate knob, drag 56 pixels up, release.
      plugin.handler.ClearEdits();
      DragRate(window, -56);
      const std::vector<HostEdit> edits = plugin.handler.Edits();
      ASSERT_GE(edits.size(), 3u);
      EXPECT_EQ(edits.front(), (HostEdit{HostEdit::kBegin, 1, 0.0}));
      EXPECT_EQ(edits.back(), (HostEdit{HostEdit::kEnd, 1, 0.0}));
      EXPECT_EQ(edits[edits.size() - 2].kind, HostEdit::kPerform);
      EXPECT_NEAR(edits[edits.size() - 2].value, 0.75, 1e-6);
      EXPECT_NEAR(plugin.Normalized(1), 0.75, 1e-6);
      // The host automates Rate to 0: within a few ticks the knob shows it.
      ASSERT_EQ(plugin.SetNormalized(1, 0.0), kOk);
      EXPECT_TRUE(PumpUntilShows(window, golden.allZero, {kRateKnob}, 3000))
          << "the knob did not follow the host";
      // All at 0 for the picture the next cycle must show.
      for (ParamID id = 0; id < 5; ++id) ASSERT_EQ(plugin.SetNormalized(id, 0.0), kOk);
    }
    EXPECT_EQ(Remove(view), kOk);
    EXPECT_FALSE(IsWindow(window));
  }
  EXPECT_NE(Remove(view), kOk);
  EXPECT_EQ(Invoke<tresult(void*)>(view, slot::kSetFrame, nullptr), kOk);
  EXPECT_EQ(Release(view), 0u);
  EXPECT_EQ(plugin.handler.References(), 2u);
}
