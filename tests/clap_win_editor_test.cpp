// Grittbox.clap's editor in a Windows CLAP host: embedded in the host's
// window through gui.set_parent, painting on its own timer, a knob turned with
// the mouse reaching the host as gesture and value events, the host's values
// reaching the screen, and open and close cycles.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "imaging/bounds.h"
#include "tests/clap_test_host.h"
#include "tests/win_grittbox_window.h"
#include "tests/win_host_frame.h"

using namespace hostclap;

namespace {
window Parent(HWND hwnd) {
  window w{};
  w.api = "win32";
  w.win32 = hwnd;
  return w;
}

class ClapWinEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library::Instance().Factory(), nullptr) << Library::Instance().Error();
    ASSERT_TRUE(golden_.Loaded());
    SetCursorPos(2, 2);  // the pointer stays off the editor
  }
  // Creates, parents and shows the editor in the frame; its window, or null.
  HWND Open(const Instance& plugin) {
    const window parent = Parent(frame_.hwnd);
    if (!plugin.gui->create(plugin.get(), "win32", false) ||
        !plugin.gui->set_parent(plugin.get(), &parent) || !plugin.gui->show(plugin.get())) {
      return nullptr;
    }
    return EditorIn(frame_.hwnd);
  }

  TestHost host_;
  HostFrame frame_{30, 30, 400, 140};
  const EditorGoldens golden_;
};
}  // namespace

TEST_F(ClapWinEditor, QueriesAndOpenCloseCycles) {
  Instance plugin(host_);
  ASSERT_TRUE(plugin.Ready());
  const plugin_gui& gui = *plugin.gui;
  EXPECT_TRUE(gui.is_api_supported(plugin.get(), "win32", false));
  EXPECT_FALSE(gui.is_api_supported(plugin.get(), "win32", true));
  EXPECT_FALSE(gui.is_api_supported(plugin.get(), "x11", false));
  const char* preferred = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui.get_preferred_api(plugin.get(), &preferred, &floating));
  EXPECT_STREQ(preferred, "win32");
  EXPECT_FALSE(floating);
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(gui.create(plugin.get(), "win32", false));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui.get_size(plugin.get(), &w, &h));
    EXPECT_EQ(w, uint32_t(kEditorWidth));
    EXPECT_EQ(h, uint32_t(kEditorHeight));
    const window none = Parent(nullptr);
    EXPECT_FALSE(gui.set_parent(plugin.get(), &none));
    window wrong = Parent(frame_.hwnd);
    wrong.api = "x11";
    EXPECT_FALSE(gui.set_parent(plugin.get(), &wrong));
    const window parent = Parent(frame_.hwnd);
    ASSERT_TRUE(gui.set_parent(plugin.get(), &parent));
    ASSERT_TRUE(gui.show(plugin.get()));
    HWND editor = EditorIn(frame_.hwnd);
    ASSERT_NE(editor, nullptr);
    RECT client{};
    GetClientRect(editor, &client);
    EXPECT_EQ(client.right - client.left, kEditorWidth);
    EXPECT_EQ(client.bottom - client.top, kEditorHeight);
    // The window keeps its own timer on Windows: the host's is not needed.
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(PumpUntilShows(editor, golden_.defaults, {kRateKnob, kLowerPanel}, 5000));
    EXPECT_TRUE(gui.hide(plugin.get()));
    gui.destroy(plugin.get());
    EXPECT_FALSE(IsWindow(editor));
  }
}

TEST_F(ClapWinEditor, AKnobTurnedWithTheMouseReachesTheHostAndHostValuesTheScreen) {
  Instance plugin(host_);
  ASSERT_TRUE(plugin.Ready());
  HWND editor = Open(plugin);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(PumpUntilShows(editor, golden_.defaults, {kRateKnob}, 5000));

  // Stopped: the edit is there at once, and the host is asked for a flush.
  DragRate(editor, -56);
  EXPECT_NEAR(plugin.Value(1), 75.0, 1e-4);
  EXPECT_GT(host_.requestFlushes.load(), 0);
  EXPECT_GT(host_.markDirty.load(), 0);
  OutputEvents flushed;
  plugin.params->flush(plugin.get(), nullptr, flushed.List());
  EXPECT_TRUE(IsOneGesture(flushed, 1, 75.0));

  // Processing: the next block carries the edit.
  ASSERT_TRUE(plugin.Activate(44100.0, 256));
  const int flushes = host_.requestFlushes.load();
  DragRate(editor, 28);
  EXPECT_EQ(host_.requestFlushes.load(), flushes);
  Channels<float> in(2, std::vector<float>(256, 0.1f)), out(2, std::vector<float>(256));
  OutputEvents fromBlock;
  ASSERT_EQ(Process(plugin, in, &out, nullptr, fromBlock.List()), kProcessContinue);
  EXPECT_TRUE(IsOneGesture(fromBlock, 1, 62.5));

  // The host automates Rate to 0 in a block: the knob shows frame 0.
  InputEvents automation;
  automation.Value(100, 1, 0.0);
  ASSERT_EQ(Process(plugin, in, &out, automation.List()), kProcessContinue);
  EXPECT_TRUE(PumpUntilShows(editor, golden_.allZero, {kRateKnob}, 5000))
      << "the knob did not follow the host";
  plugin.gui->destroy(plugin.get());
  EXPECT_FALSE(IsWindow(editor));
}

TEST_F(ClapWinEditor, TheInstanceGoesWithItsEditorOpen) {
  HWND editor = nullptr;
  {
    Instance plugin(host_);
    ASSERT_TRUE(plugin.Ready());
    editor = Open(plugin);
    ASSERT_NE(editor, nullptr);
  }
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(EditorIn(frame_.hwnd), nullptr);
}
