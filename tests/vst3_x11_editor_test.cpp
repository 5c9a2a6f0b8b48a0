// The VST 3 editor in a Linux host: a view attached to a real X window of the
// test, driven only by the test's own run loop (the timer and the X
// connection's descriptor the plug-in registers), with XTest moving the
// pointer as a user would. The window's pixels are compared with the canvas
// of an identical editor made in this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "effect/grittbox.h"
#include "imaging/sys_bitmap.h"
#include "tests/reference_editor.h"
#include "tests/vst3_host.h"
#include "tests/vst3_run_loop.h"
#include "x11/graphics_x11.h"

// Xlib's macros (None, True, ...) stay out of the headers above.
#include <X11/Xlib.h>
#include "tests/x11_test_desktop.h"

using namespace host3;

namespace {
constexpr const char* kX11Type = "X11EmbedWindowID";

// The plug-in's view, attached and removed through its slots.
struct View {
  void* view = nullptr;
  explicit View(Vst3Plugin& plugin) : view(plugin.CreateView()) {}
  ~View() {
    if (view != nullptr) {
      EXPECT_EQ(Release(view), 0u);
    }
  }
  tresult SetFrame(void* frame) { return Invoke<tresult(void*)>(view, slot::kSetFrame, frame); }
  tresult Attach(Window parent, const char* type = kX11Type) {
    return Invoke<tresult(void*, const char*)>(view, slot::kAttached, WindowPointer(parent), type);
  }
  tresult Remove() { return Invoke<tresult()>(view, slot::kRemoved); }
  tresult Supports(const char* type) {
    return Invoke<tresult(const char*)>(view, slot::kIsPlatformTypeSupported, type);
  }
  ViewRect Size() {
    ViewRect rect{-1, -1, -1, -1};
    Invoke<tresult(ViewRect*)>(view, slot::kGetSize, &rect);
    return rect;
  }
};

class Vst3X11Editor : public X11DesktopTest {
 protected:
  void SetUpOnDesktop() override {
    ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
    ASSERT_TRUE(plugin_.Ok());
    plugin_.handler.runLoop = &loop_;  // the frame answers IRunLoop, as Ardour's does
    host_ = MakeHostWindow(40, 60);
  }

  std::vector<double> ControllerValues() {
    std::vector<double> values;
    for (ParamID id = 0; id < 5; ++id) values.push_back(plugin_.Normalized(id));
    return values;
  }
  // Runs the loop until the window shows the editor at the controller's values.
  bool RunUntilPainted(Window editor, const IBounds& area = kWholeEditor) {
    PIX_SysBitmap* canvas = reference_.Paint(ControllerValues());
    return loop_.RunUntil([&] { return Shows(editor, area, canvas); }, 3000);
  }
  // Hands the view the host's frame, attaches it to the host window and runs
  // the loop until it is painted; the editor's window, or 0.
  Window AttachPainted(View& view) {
    if (view.SetFrame(plugin_.handler.Frame()) != kOk || view.Attach(host_) != kOk) return 0;
    const Window editor = EditorIn(host_);
    return editor != 0 && RunUntilPainted(editor) ? editor : 0;
  }

  RunLoop loop_;
  Vst3Plugin plugin_;
  Window host_ = 0;
  ReferenceEditor reference_;
};
}  // namespace

TEST_F(Vst3X11Editor, AttachesAChildOfItsSizeAndPaintsItFromTheHostsRunLoop) {
  View view(plugin_);
  ASSERT_NE(view.view, nullptr);
  EXPECT_EQ(view.Supports(kX11Type), kOk);
  EXPECT_NE(view.Supports("HWND"), kOk);
  EXPECT_NE(view.Supports("NSView"), kOk);
  const ViewRect size = view.Size();
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, kEditorWidth);
  EXPECT_EQ(size.bottom, kEditorHeight);
  EXPECT_NE(Invoke<tresult()>(view.view, slot::kCanResize), kOk);
  ViewRect wish{0, 0, 500, 300};
  EXPECT_EQ(Invoke<tresult(ViewRect*)>(view.view, slot::kCheckSizeConstraint, &wish), kOk);
  EXPECT_EQ(wish.right, kEditorWidth);
  EXPECT_EQ(wish.bottom, kEditorHeight);
  void* scale = Query(view.view, kIPlugViewContentScaleSupport);
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(Invoke<tresult(float)>(scale, slot::kSetContentScaleFactor, 2.0f), kOk);
  EXPECT_NE(Invoke<tresult(float)>(scale, slot::kSetContentScaleFactor, -1.0f), kOk);
  Release(scale);

  ASSERT_EQ(view.SetFrame(plugin_.handler.Frame()), kOk);
  ASSERT_EQ(view.Attach(host_), kOk);
  const Window editor = EditorIn(host_);
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(Placement(editor), (std::vector<int>{0, 0, kEditorWidth, kEditorHeight}));
  EXPECT_TRUE(Viewable(editor));
  // A timer for the redraw tick and a watch on the editor's own connection.
  EXPECT_EQ(loop_.Timers(), 1);
  EXPECT_GT(loop_.TimerPeriod(), 0u);
  EXPECT_LE(loop_.TimerPeriod(), 40u);
  EXPECT_EQ(loop_.EventHandlers(), 1);
  EXPECT_NE(loop_.WatchedDescriptor(), ConnectionNumber(display_));
  // Size requests while attached are answered with the fixed size.
  ViewRect bigger{0, 0, 800, 600};
  EXPECT_EQ(Invoke<tresult(ViewRect*)>(view.view, slot::kOnSize, &bigger), kOk);

  // Nothing is painted but by the loop's calls.
  EXPECT_TRUE(RunUntilPainted(editor));
  EXPECT_GT(loop_.calls, 0);

  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_NE(view.Remove(), kOk);
  EXPECT_TRUE(Children(host_).empty());
  EXPECT_EQ(loop_.Timers(), 0);
  EXPECT_EQ(loop_.EventHandlers(), 0);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
  EXPECT_EQ(plugin_.handler.References(), 2u);  // the plug-in's handler reference only
  EXPECT_EQ(loop_.References(), 1u);
}

TEST_F(Vst3X11Editor, OpensAndClosesAgainAndAgainOneViewAtATime) {
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    View view(plugin_);
    ASSERT_EQ(view.SetFrame(plugin_.handler.Frame()), kOk);
    for (int again = 0; again < 2; ++again) {
      ASSERT_EQ(view.Attach(host_), kOk);
      const Window editor = EditorIn(host_);
      ASSERT_NE(editor, 0u);
      EXPECT_TRUE(RunUntilPainted(editor));
      // A second view of the same instance cannot show the one editor too.
      View second(plugin_);
      EXPECT_EQ(second.SetFrame(plugin_.handler.Frame()), kOk);
      EXPECT_NE(second.Attach(MakeHostWindow(40, 300)), kOk);
      EXPECT_EQ(second.SetFrame(nullptr), kOk);
      EXPECT_EQ(view.Remove(), kOk);
      EXPECT_TRUE(Children(host_).empty());
      EXPECT_EQ(loop_.Timers() + loop_.EventHandlers(), 0);
    }
    EXPECT_EQ(view.SetFrame(nullptr), kOk);
  }
  // A view released while attached (a careless host) closes its window.
  {
    View view(plugin_);
    ASSERT_EQ(view.SetFrame(plugin_.handler.Frame()), kOk);
    ASSERT_EQ(view.Attach(host_), kOk);
  }
  EXPECT_TRUE(Children(host_).empty());
  EXPECT_EQ(loop_.Timers() + loop_.EventHandlers(), 0);
  EXPECT_EQ(plugin_.handler.References(), 2u);
}

TEST_F(Vst3X11Editor, RefusesToAttachWithoutARunLoopOrToAnotherWindowSystem) {
  View view(plugin_);
  plugin_.handler.runLoop = nullptr;
  ASSERT_EQ(view.SetFrame(plugin_.handler.Frame()), kOk);
  EXPECT_NE(view.Attach(host_), kOk);
  EXPECT_TRUE(Children(host_).empty());
  plugin_.handler.runLoop = &loop_;
  EXPECT_NE(view.Attach(host_, "HWND"), kOk);
  EXPECT_NE(view.Attach(0), kOk);
  EXPECT_TRUE(Children(host_).empty());
  EXPECT_EQ(view.Attach(host_), kOk);
  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
}

TEST_F(Vst3X11Editor, TakesTheRunLoopFromTheHostsContextWhenTheFrameHasNone) {
  Vst3Plugin plugin;  // a context with a run loop, as newer hosts give
  ASSERT_TRUE(plugin.Ok());
  plugin.context.runLoop = &loop_;
  View view(plugin);
  ASSERT_EQ(view.SetFrame(plugin.handler.Frame()), kOk);
  ASSERT_EQ(view.Attach(host_), kOk);
  EXPECT_EQ(loop_.Timers(), 1);
  const Window editor = EditorIn(host_);
  ASSERT_NE(editor, 0u);
  PIX_SysBitmap* canvas = reference_.Paint(std::vector<double>(5, 0.5));
  EXPECT_TRUE(loop_.RunUntil([&] { return Shows(editor, kWholeEditor, canvas); }, 3000));
  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
}

TEST_F(Vst3X11Editor, AKnobDragReachesTheHostAsOneEditAndTheSoundThroughItsQueue) {
  ASSERT_TRUE(plugin_.Start());
  const std::vector<uint8_t> before = plugin_.State();
  View view(plugin_);
  const Window editor = AttachPainted(view);
  ASSERT_NE(editor, 0u);
  const IBounds knob = reference_.Knob(1);  // Rate
  const int x = (knob.left + knob.right) / 2, y = (knob.top + knob.bottom) / 2;

  Drag(editor, x, y, -56, 8, [&] { loop_.RunFor(15); });
  ASSERT_TRUE(loop_.RunUntil([&] { return plugin_.handler.Count(HostEdit::kEnd) == 1; }, 3000));
  const std::vector<HostEdit> edits = plugin_.handler.Edits();
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits.front(), (HostEdit{HostEdit::kBegin, 1, 0.0}));
  EXPECT_EQ(edits.back(), (HostEdit{HostEdit::kEnd, 1, 0.0}));
  for (size_t i = 1; i + 1 < edits.size(); ++i) {
    EXPECT_EQ(edits[i].kind, HostEdit::kPerform) << i;
    EXPECT_EQ(edits[i].id, 1u) << i;
  }
  const double last = edits[edits.size() - 2].value;
  EXPECT_NEAR(last, 0.75, 1e-6);
  EXPECT_EQ(plugin_.Normalized(1), last);  // the controller's value is the knob's

  // The processor hears it only when the host passes it on.
  EXPECT_EQ(plugin_.State(), before);
  ParamChanges forwarded;
  for (const auto& edit : plugin_.handler.TakeForwarded()) {
    forwarded.Add(edit.first, {{0, edit.second}});
  }
  std::vector<std::vector<float>> block(2, std::vector<float>(32, 0.0f));
  ASSERT_EQ(plugin_.Render32(block, &forwarded), kOk);
  MemoryStream state(plugin_.State());
  double rate = 0.0;
  std::memcpy(&rate, state.bytes.data() + 16, sizeof rate);
  EXPECT_NEAR(rate, 75.0, 1e-4);

  // A wheel step outside any drag is an edit of its own for the host.
  plugin_.handler.ClearEdits();
  PointerTo(editor, x, y);
  Click(4);
  ASSERT_TRUE(loop_.RunUntil([&] { return plugin_.handler.Count(HostEdit::kEnd) == 1; }, 3000));
  const std::vector<HostEdit> wheel = plugin_.handler.Edits();
  ASSERT_EQ(wheel.size(), 3u);
  EXPECT_EQ(wheel[0], (HostEdit{HostEdit::kBegin, 1, 0.0}));
  EXPECT_EQ(wheel[1].kind, HostEdit::kPerform);
  EXPECT_NEAR(wheel[1].value, 0.76, 1e-6);
  EXPECT_EQ(wheel[2], (HostEdit{HostEdit::kEnd, 1, 0.0}));

  // The window shows the knob where it now stands.
  EXPECT_TRUE(RunUntilPainted(editor));
  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
}

TEST_F(Vst3X11Editor, TheHostsValuesArePaintedWithinAFewTicksAndSentNowhere) {
  View view(plugin_);
  const Window editor = AttachPainted(view);
  ASSERT_NE(editor, 0u);
  const IBounds knob = reference_.Knob(1);
  ASSERT_EQ(plugin_.SetNormalized(1, 0.9), kOk);
  ASSERT_EQ(plugin_.SetNormalized(4, 0.1), kOk);
  PIX_SysBitmap* canvas = reference_.Paint(ControllerValues());
  EXPECT_GT(DifferingPixels(editor, knob, canvas), 0) << "the knob looks the same at 0.9";
  EXPECT_TRUE(RunUntilPainted(editor));
  EXPECT_TRUE(plugin_.handler.Edits().empty());
  // A loaded state reaches the knobs through the controller as well.
  MemoryStream state(plugin_.State());
  ASSERT_EQ(plugin_.SetComponentState(state), kOk);
  EXPECT_EQ(plugin_.Normalized(1), 0.5);
  EXPECT_TRUE(RunUntilPainted(editor));
  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
}

TEST_F(Vst3X11Editor, AHostMayRemoveTheViewFromInsideAnEdit) {
  View view(plugin_);
  const Window editor = AttachPainted(view);
  ASSERT_NE(editor, 0u);
  // As a host that closes the editor when an edit begins, and lets go of it.
  void* held = view.view;
  AddRef(held);
  plugin_.handler.onBeginEdit = [&](ParamID) {
    Invoke<tresult()>(held, slot::kRemoved);
    Invoke<tresult(void*)>(held, slot::kSetFrame, nullptr);
    Release(held);
  };
  const IBounds knob = reference_.Knob(2);
  PointerTo(editor, (knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
  Button(1, true);
  EXPECT_TRUE(loop_.RunUntil([&] { return Children(host_).empty(); }, 3000));
  Button(1, false);
  loop_.RunFor(50);
  plugin_.handler.onBeginEdit = nullptr;
  EXPECT_EQ(plugin_.handler.Count(HostEdit::kBegin), 1);
  EXPECT_EQ(plugin_.handler.Count(HostEdit::kEnd), 1);
  EXPECT_EQ(loop_.Timers() + loop_.EventHandlers(), 0);
  // Attached again, it works as before.
  EXPECT_NE(AttachPainted(view), 0u);
  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
}

// The run loop's ticks and the host's values on the UI thread, process on
// the audio thread: under the thread sanitizer this reports no race.
TEST_F(Vst3X11Editor, TicksAndAudioThreadProcessingShareTheInstanceSafely) {
  ASSERT_TRUE(plugin_.Start(kSample32, 256));
  View view(plugin_);
  ASSERT_EQ(view.SetFrame(plugin_.handler.Frame()), kOk);
  ASSERT_EQ(view.Attach(host_), kOk);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<std::vector<float>> block(2, std::vector<float>(256, 0.25f));
    for (int round = 0; !done.load(); ++round) {
      ParamChanges changes;
      changes.Add(ParamID(round % 5), {{round % 256, (round % 101) / 100.0}});
      plugin_.Render32(block, &changes);
    }
  });
  for (int i = 0; i < 40; ++i) {
    plugin_.SetNormalized(ParamID(i % 5), (i % 7) / 7.0);
    loop_.RunFor(10);
  }
  done = true;
  audio.join();
  EXPECT_TRUE(RunUntilPainted(EditorIn(host_)));
  EXPECT_EQ(view.Remove(), kOk);
  EXPECT_EQ(view.SetFrame(nullptr), kOk);
}
