// Grittbox.clap's editor in a Linux CLAP host: the host makes a top-level X
// window, hands it to gui.set_parent, and runs the plug-in's tick on its own
// timers and descriptor watch, as CLAP hosts do; XTest drags a knob as a user
// would. The window's pixels are compared with the canvas of an identical
// editor made in this program.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "effect/grittbox.h"
#include "imaging/sys_bitmap.h"
#include "tests/clap_test_host.h"
#include "tests/reference_editor.h"

// Xlib's macros stay out of the headers above.
#include <X11/Xlib.h>
#include "tests/x11_test_desktop.h"

using namespace hostclap;

namespace {
class ClapX11Editor : public X11DesktopTest {
 protected:
  void SetUpOnDesktop() override {
    ASSERT_NE(Library::Instance().Factory(), nullptr) << Library::Instance().Error();
    frame_ = MakeHostWindow(40, 60);
  }

  window Parent(Window parent) const {
    window w{};
    w.api = "x11";
    w.x11 = parent;
    return w;
  }
  // The host's run loop, once: watched descriptors that are readable, then
  // every timer (the test calls this more often than any period).
  void RunLoopOnce(const Instance& plugin) {
    XSync(display_, False);
    const std::map<int, uint32_t> fds = host_.fds;
    for (const auto& watched : fds) {
      pollfd p{watched.first, POLLIN, 0};
      if (poll(&p, 1, 0) == 1) plugin.fd->on_fd(plugin.get(), watched.first, kFdRead);
    }
    const std::map<uint32_t, uint32_t> timers = host_.timers;
    for (const auto& timer : timers) plugin.timer->on_timer(plugin.get(), timer.first);
  }
  template <class Done>
  bool RunLoopUntil(const Instance& plugin, Done done) {
    return TickUntil([&] { RunLoopOnce(plugin); }, done);
  }
  std::vector<double> Values(const Instance& plugin) {
    std::vector<double> values;
    for (uint32_t id = 0; id < 5; ++id) values.push_back(plugin.Value(id));
    return values;
  }
  // Opens the editor as a CLAP host does and runs the loop until it shows the
  // plug-in's values; the editor's window, or 0.
  Window OpenPainted(const Instance& plugin) {
    const window parent = Parent(frame_);
    if (!plugin.gui->create(plugin.get(), "x11", false) ||
        !plugin.gui->set_parent(plugin.get(), &parent) || !plugin.gui->show(plugin.get())) {
      return 0;
    }
    const Window editor = EditorIn(frame_);
    if (editor == 0) return 0;
    PIX_SysBitmap* canvas = reference_.PaintPercent(Values(plugin));
    const bool painted = RunLoopUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); });
    return painted ? editor : 0;
  }
  // Drags from the middle of a knob by dy pixels in steps of 4, running the loop between.
  void DragKnob(const Instance& plugin, Window editor, int param, int dy) {
    const IBounds knob = reference_.Knob(param);
    Pause(450);  // a press soon after the last one would be a double click
    Drag(editor, (knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2, dy, 4,
         [&] { RunLoopOnce(plugin); });
    RunLoopOnce(plugin);
    PointerTo(editor, 2, 90);  // off the knobs
  }

  Window frame_ = 0;
  TestHost host_;
  ReferenceEditor reference_;
};
}  // namespace

TEST_F(ClapX11Editor, TheEmbeddedWindowAndItsTickOnTheHostsLoop) {
  Instance plugin(host_);
  ASSERT_TRUE(plugin.Ready());
  const plugin_gui& gui = *plugin.gui;
  EXPECT_TRUE(gui.is_api_supported(plugin.get(), "x11", false));
  EXPECT_FALSE(gui.is_api_supported(plugin.get(), "x11", true));
  for (const char* api : {"win32", "cocoa", "wayland", ""}) {
    EXPECT_FALSE(gui.is_api_supported(plugin.get(), api, false)) << api;
    EXPECT_FALSE(gui.create(plugin.get(), api, false)) << api;
  }
  EXPECT_FALSE(gui.is_api_supported(plugin.get(), nullptr, false));
  const char* preferred = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui.get_preferred_api(plugin.get(), &preferred, &floating));
  EXPECT_STREQ(preferred, "x11");
  EXPECT_FALSE(floating);
  uint32_t w = 0, h = 0;
  EXPECT_FALSE(gui.get_size(plugin.get(), &w, &h));  // before create

  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(gui.create(plugin.get(), "x11", false));
    EXPECT_FALSE(gui.create(plugin.get(), "x11", false));
    EXPECT_FALSE(gui.set_scale(plugin.get(), 2.0));
    EXPECT_FALSE(gui.can_resize(plugin.get()));
    gui_resize_hints hints{};
    EXPECT_FALSE(gui.get_resize_hints(plugin.get(), &hints));
    ASSERT_TRUE(gui.get_size(plugin.get(), &w, &h));
    EXPECT_EQ(w, uint32_t(kEditorWidth));
    EXPECT_EQ(h, uint32_t(kEditorHeight));
    EXPECT_FALSE(gui.adjust_size(plugin.get(), &w, &h));
    EXPECT_TRUE(gui.set_size(plugin.get(), kEditorWidth, kEditorHeight));
    EXPECT_FALSE(gui.set_size(plugin.get(), kEditorWidth + 40, kEditorHeight));
    EXPECT_FALSE(gui.show(plugin.get()));  // nowhere to show yet

    window wrong = Parent(frame_);
    wrong.api = "win32";
    EXPECT_FALSE(gui.set_parent(plugin.get(), &wrong));
    const window unknown = Parent(frame_ + 0xFFFF);
    EXPECT_FALSE(gui.set_parent(plugin.get(), &unknown));
    const window none = Parent(0);
    EXPECT_FALSE(gui.set_parent(plugin.get(), &none));
    EXPECT_FALSE(gui.set_parent(plugin.get(), nullptr));
    EXPECT_TRUE(Children(frame_).empty());

    const window parent = Parent(frame_);
    ASSERT_TRUE(gui.set_parent(plugin.get(), &parent));
    const std::vector<Window> children = Children(frame_);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Placement(children[0]), (std::vector<int>{0, 0, kEditorWidth, kEditorHeight}));
    // One timer at a period a host honours, and the connection watched for reading.
    ASSERT_EQ(host_.timers.size(), 1u);
    EXPECT_GT(host_.timers.begin()->second, 0u);
    EXPECT_LE(host_.timers.begin()->second, 40u);
    ASSERT_EQ(host_.fds.size(), 1u);
    EXPECT_EQ(host_.fds.begin()->second, kFdRead);
    ASSERT_TRUE(gui.show(plugin.get()));
    EXPECT_EQ(host_.timers.size(), 1u);  // shown already: no second timer

    PIX_SysBitmap* canvas = reference_.PaintPercent(Values(plugin));
    EXPECT_GT(DifferingPixels(children[0], kWholeEditor, canvas), 0);  // nothing before a tick
    EXPECT_TRUE(RunLoopUntil(plugin, [&] { return Shows(children[0], kWholeEditor, canvas); }));

    ASSERT_TRUE(gui.hide(plugin.get()));
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(host_.fds.empty());
    ASSERT_TRUE(gui.show(plugin.get()));
    EXPECT_EQ(host_.timers.size(), 1u);
    EXPECT_EQ(host_.fds.size(), 1u);

    gui.destroy(plugin.get());
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(host_.fds.empty());
    EXPECT_TRUE(Children(frame_).empty());
    EXPECT_FALSE(gui.get_size(plugin.get(), &w, &h));
    plugin.timer->on_timer(plugin.get(), 7);  // a stale timer does nothing
  }
  gui.destroy(plugin.get());  // twice is harmless
}

TEST_F(ClapX11Editor, KnobDragsReachTheHostAsGesturesThroughFlushAndProcess) {
  Instance plugin(host_);
  ASSERT_TRUE(plugin.Ready());
  const Window editor = OpenPainted(plugin);
  ASSERT_NE(editor, 0u);

  // Two drags while the host is stopped, as Qtractor's transport: the host
  // hears one gesture with the last value when it flushes.
  DragKnob(plugin, editor, Grittbox::kRate, -56);
  EXPECT_NEAR(plugin.Value(Grittbox::kRate), 75.0, 1e-4);  // at once, before any flush
  DragKnob(plugin, editor, Grittbox::kRate, 28);
  EXPECT_NEAR(plugin.Value(Grittbox::kRate), 62.5, 1e-4);
  EXPECT_GT(host_.requestFlushes.load(), 0);
  EXPECT_GE(host_.markDirty.load(), 2);  // at the end of each gesture
  OutputEvents out;
  plugin.params->flush(plugin.get(), nullptr, out.List());
  EXPECT_TRUE(IsOneGesture(out, Grittbox::kRate, 62.5));
  OutputEvents again;
  plugin.params->flush(plugin.get(), nullptr, again.List());
  EXPECT_TRUE(again.seen.empty());

  // While processing, the next block carries them and no flush is asked for.
  ASSERT_TRUE(plugin.Activate(44100.0, 256));
  const int flushesBefore = host_.requestFlushes.load();
  DragKnob(plugin, editor, Grittbox::kMix, -28);
  EXPECT_EQ(host_.requestFlushes.load(), flushesBefore);
  Channels<float> in(2, std::vector<float>(256, 0.1f)), outAudio(2, std::vector<float>(256));
  OutputEvents fromBlock;
  fromBlock.capacity = 1;  // a full list: the rest waits for the next block
  ASSERT_EQ(Process(plugin, in, &outAudio, nullptr, fromBlock.List()), kProcessContinue);
  fromBlock.capacity = 10;
  ASSERT_EQ(Process(plugin, in, &outAudio, nullptr, fromBlock.List()), kProcessContinue);
  EXPECT_TRUE(IsOneGesture(fromBlock, Grittbox::kMix, 62.5));
  plugin.gui->destroy(plugin.get());
}

// The editor's edits on the main thread meet the audio thread's delivery in
// the instance; run under ThreadSanitizer this reports no race.
TEST_F(ClapX11Editor, EditsDuringPlaybackLeaveWithTheBlocks) {
  Instance plugin(host_);
  ASSERT_TRUE(plugin.Ready());
  ASSERT_TRUE(plugin.Activate(44100.0, 128));
  const Window editor = OpenPainted(plugin);
  ASSERT_NE(editor, 0u);
  std::atomic<bool> done{false};
  OutputEvents heard;  // the audio thread's only
  std::thread audio([&] {
    host_.SetAudioThread(std::this_thread::get_id());
    Channels<float> in(2, std::vector<float>(128, 0.1f)), out(2, std::vector<float>(128));
    while (!done.load()) {
      EXPECT_EQ(Process(plugin, in, &out, nullptr, heard.List()), kProcessContinue);
      Pause(1);
    }
    EXPECT_EQ(Process(plugin, in, &out, nullptr, heard.List()), kProcessContinue);
  });
  DragKnob(plugin, editor, Grittbox::kMix, -28);
  done = true;
  audio.join();
  ASSERT_GE(heard.seen.size(), 3u);
  EXPECT_EQ(heard.seen.front().type, kEventGestureBegin);
  EXPECT_EQ(heard.seen.back().type, kEventGestureEnd);
  for (size_t i = 1; i + 1 < heard.seen.size(); ++i) {
    EXPECT_EQ(heard.seen[i].type, kEventParamValue) << i;
  }
  for (const auto& e : heard.seen) EXPECT_EQ(e.id, uint32_t(Grittbox::kMix));
  EXPECT_NEAR(heard.seen[heard.seen.size() - 2].value, 62.5, 1e-4);
  EXPECT_NEAR(plugin.Value(Grittbox::kMix), 62.5, 1e-4);
  plugin.gui->destroy(plugin.get());
}

TEST_F(ClapX11Editor, HostValuesRepaintTheKnobs) {
  Instance plugin(host_);
  ASSERT_TRUE(plugin.Ready());
  const Window editor = OpenPainted(plugin);
  ASSERT_NE(editor, 0u);
  InputEvents events;
  events.Value(0, Grittbox::kRate, 90).Value(0, Grittbox::kClip, 10);
  plugin.params->flush(plugin.get(), events.List(), nullptr);
  PIX_SysBitmap* canvas = reference_.PaintPercent(Values(plugin));
  const IBounds knob = reference_.Knob(Grittbox::kRate);
  ASSERT_GT(DifferingPixels(editor, knob, canvas), 0);
  EXPECT_TRUE(RunLoopUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); }));
  // A state loaded from the host shows too.
  std::vector<uint8_t> saved;
  {
    MemoryOut out;
    ASSERT_TRUE(plugin.state->save(plugin.get(), out.Stream()));
    saved = out.bytes;
  }
  InputEvents change;
  change.Value(0, Grittbox::kRate, 0);
  plugin.params->flush(plugin.get(), change.List(), nullptr);
  MemoryIn in(saved);
  ASSERT_TRUE(plugin.state->load(plugin.get(), in.Stream()));
  EXPECT_TRUE(RunLoopUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); }));
  plugin.gui->destroy(plugin.get());
}

TEST_F(ClapX11Editor, AHostThatDestroysItsWindowOrTheInstanceFirst) {
  {
    Instance plugin(host_);
    ASSERT_TRUE(plugin.Ready());
    ASSERT_NE(OpenPainted(plugin), 0u);
    // The instance goes with its editor open: window, timer and watch go with it.
  }
  EXPECT_TRUE(host_.timers.empty());
  EXPECT_TRUE(host_.fds.empty());
  EXPECT_TRUE(Children(frame_).empty());

  // The host destroys its window under the open editor; with the descriptor
  // watched, and with the timer alone.
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "descriptor watched" : "timer alone");
    host_.offerFds = watched;
    host_.closedDestroyed = 0;
    Instance plugin(host_);
    ASSERT_TRUE(plugin.Ready());
    ASSERT_NE(OpenPainted(plugin), 0u);
    EXPECT_EQ(host_.fds.size(), watched ? 1u : 0u);
    DestroyHostWindow(frame_);
    // The next ticks find the window gone: the tick stops and the host hears it.
    EXPECT_TRUE(RunLoopUntil(plugin, [&] { return host_.closedDestroyed.load() == 1; }));
    EXPECT_TRUE(host_.fds.empty());
    EXPECT_TRUE(host_.timers.empty());
    plugin.gui->destroy(plugin.get());
    frame_ = MakeHostWindow(40, 60);
    EXPECT_NE(OpenPainted(plugin), 0u);
    plugin.gui->destroy(plugin.get());
  }
}
