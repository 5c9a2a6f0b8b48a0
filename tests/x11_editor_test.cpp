// The editor in a Linux host. A test host makes a top-level X window, hands
// its id to effEditOpen and drives effEditIdle, as Linux hosts do; XTest
// moves and presses the pointer as a user would. The window's pixels are
// compared with the canvas of an identical editor made in this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/host_param.h"
#include "effect/grittbox.h"
#include "imaging/sys_bitmap.h"
#include "tests/loaded_plugin.h"
#include "tests/reference_editor.h"
#include "tests/test_plugin.h"
#include "x11/graphics_x11.h"

// Xlib's macros (None, True, KeyPress...) stay out of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "tests/x11_test_desktop.h"

namespace {
constexpr int kFramePeriodMs = 40;

// What the plug-in tells the host about edits, in order.
struct EditRecord {
  VstInt32 opcode;
  VstInt32 index;
  float value;
};

struct EditorHostLog {
  std::mutex guard;
  std::vector<EditRecord> edits;
  bool closeOnBeginEdit = false;  // as a host that closes the editor when an edit begins
  static EditorHostLog* current;

  static VstIntPtr VSTCALLBACK Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr,
                                        void*, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterBeginEdit && current != nullptr && current->closeOnBeginEdit) {
      effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    const bool edit = opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
                      opcode == audioMasterEndEdit;
    if (edit && current != nullptr) {
      std::lock_guard<std::mutex> hold(current->guard);
      current->edits.push_back({opcode, index, opt});
    }
    return 0;
  }
  std::vector<EditRecord> Edits() {
    std::lock_guard<std::mutex> hold(guard);
    return edits;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(guard);
    edits.clear();
  }
  int Count(VstInt32 opcode) {
    int n = 0;
    for (const EditRecord& e : Edits()) n += e.opcode == opcode ? 1 : 0;
    return n;
  }
};
EditorHostLog* EditorHostLog::current = nullptr;

class LinuxHostEditor : public X11DesktopTest {
 protected:
  void SetUpOnDesktop() override {
    ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
    host_ = MakeHostWindow(40, 60);
    XSetInputFocus(display_, host_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    EditorHostLog::current = &log_;
  }
  void TearDown() override {
    EditorHostLog::current = nullptr;
    X11DesktopTest::TearDown();
  }

  // One host idle call, once the server has handled what the test sent.
  void Idle(const PluginInstance& plugin) {
    XSync(display_, False);
    plugin.Dispatch(effEditIdle);
  }
  // Idles as a host does, every 10 ms, until done() holds or two seconds pass.
  template <class Done>
  bool IdleUntil(const PluginInstance& plugin, Done done) {
    return TickUntil([&] { Idle(plugin); }, done);
  }

  // Opens the plug-in's editor in parent and idles until it shows the canvas.
  Window OpenPainted(const PluginInstance& plugin, Window parent) {
    if (plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(parent)) != 1) return 0;
    const Window editor = EditorIn(parent);
    PIX_SysBitmap* canvas = reference_.Paint(plugin.NormalizedParams());
    if (editor == 0 || !IdleUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); })) {
      return 0;
    }
    return editor;
  }

  Window host_ = 0;
  EditorHostLog log_;
  ReferenceEditor reference_;
};

TEST_F(LinuxHostEditor, OpensAChildOfTheEditorsSizeAndPaintsTheWholeCanvas) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  ASSERT_NE(plugin->flags & effFlagsHasEditor, 0);
  ERect* rect = nullptr;
  ASSERT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, kEditorWidth);
  EXPECT_EQ(rect->bottom - rect->top, kEditorHeight);

  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(host_)), 1);
  const Window editor = EditorIn(host_);
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(Placement(editor), (std::vector<int>{0, 0, kEditorWidth, kEditorHeight}));
  EXPECT_TRUE(Viewable(editor));

  // Before any idle the window shows nothing of the editor; the first ticks paint it all.
  PIX_SysBitmap* canvas = reference_.Paint(plugin.NormalizedParams());
  ASSERT_GT(DifferingPixels(editor, kWholeEditor, canvas), 0);
  EXPECT_TRUE(IdleUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); }))
      << DifferingPixels(editor, kWholeEditor, canvas) << " pixels differ";

  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_TRUE(Children(host_).empty());
  plugin.Dispatch(effEditIdle);  // idle after close does nothing

  // Opening again works, and paints again.
  const Window reopened = OpenPainted(plugin, host_);
  EXPECT_NE(reopened, 0u);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_TRUE(Children(host_).empty());
}

TEST_F(LinuxHostEditor, RefusesAWindowIdTheDisplayDoesNotKnow) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  const Window unknown = host_ + 0xFFFF;
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(unknown)), 0);
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_TRUE(Children(host_).empty());
  plugin.Dispatch(effEditIdle);
}

TEST_F(LinuxHostEditor, DragWheelAndDoubleClickMoveTheRateKnobAsAUserWould) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  const Window editor = OpenPainted(plugin, host_);
  ASSERT_NE(editor, 0u);
  const IBounds knob = reference_.Knob(Grittbox::kRate);
  const int x = (knob.left + knob.right) / 2;
  const int y = (knob.top + knob.bottom) / 2;
  ASSERT_FLOAT_EQ(plugin->getParameter(plugin.get(), Grittbox::kRate), 0.5f);

  // Up by 56 pixels in steps, leaving the window on the way: the grab keeps the drag.
  Drag(editor, x, y, -56, 8, [&] { Idle(plugin); });
  ASSERT_TRUE(IdleUntil(plugin, [&] { return log_.Count(audioMasterEndEdit) == 1; }));
  EXPECT_NEAR(plugin->getParameter(plugin.get(), Grittbox::kRate), 0.75, 1e-6);
  const std::vector<EditRecord> edits = log_.Edits();
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(edits.back().opcode, audioMasterEndEdit);
  for (size_t i = 1; i + 1 < edits.size(); ++i) {
    EXPECT_EQ(edits[i].opcode, audioMasterAutomate) << i;
  }
  for (const EditRecord& e : edits) EXPECT_EQ(e.index, Grittbox::kRate);
  EXPECT_NEAR(edits[edits.size() - 2].value, 0.75, 1e-6);

  // A wheel step forward and one back, over the knob.
  PointerTo(editor, x, y);
  log_.Clear();
  Click(4);
  ASSERT_TRUE(IdleUntil(plugin, [&] { return log_.Count(audioMasterAutomate) == 1; }));
  EXPECT_NEAR(plugin->getParameter(plugin.get(), Grittbox::kRate), 0.76, 1e-6);
  Click(5);
  ASSERT_TRUE(IdleUntil(plugin, [&] { return log_.Count(audioMasterAutomate) == 2; }));
  EXPECT_NEAR(plugin->getParameter(plugin.get(), Grittbox::kRate), 0.75, 1e-6);

  // A double click restores the default.
  Click(1);
  Click(1);
  EXPECT_TRUE(IdleUntil(plugin, [&] {
    return std::fabs(plugin->getParameter(plugin.get(), Grittbox::kRate) - 0.5f) < 1e-6;
  }));
  EXPECT_EQ(log_.Count(audioMasterBeginEdit), log_.Count(audioMasterEndEdit));

  // The window shows the knobs as they now stand.
  PIX_SysBitmap* canvas = reference_.Paint(plugin.NormalizedParams());
  EXPECT_TRUE(IdleUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); }));
}

TEST_F(LinuxHostEditor, AHostParameterChangeIsPaintedWithinAFewTicks) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  const Window editor = OpenPainted(plugin, host_);
  ASSERT_NE(editor, 0u);
  plugin->setParameter(plugin.get(), Grittbox::kRate, 0.9f);
  const IBounds knob = reference_.Knob(Grittbox::kRate);
  PIX_SysBitmap* canvas = reference_.Paint(plugin.NormalizedParams());
  ASSERT_GT(DifferingPixels(editor, knob, canvas), 0) << "the knob looks the same at 0.9";
  bool painted = false;
  for (int tick = 0; tick < 3 && !painted; ++tick) {
    Pause(kFramePeriodMs + 5);
    Idle(plugin);
    XSync(display_, False);
    painted = Shows(editor, knob, canvas);
  }
  EXPECT_TRUE(painted) << DifferingPixels(editor, knob, canvas) << " pixels differ";
  EXPECT_TRUE(Shows(editor, kWholeEditor, canvas));
}

TEST_F(LinuxHostEditor, TwoInstancesAtOnceAndEffCloseWhileOpen) {
  auto first = std::make_unique<PluginInstance>(&EditorHostLog::Callback);
  auto second = std::make_unique<PluginInstance>(&EditorHostLog::Callback);
  first->Open();
  second->Open();
  const Window otherHost = MakeHostWindow(40, 300);
  const Window firstEditor = OpenPainted(*first, host_);
  const Window secondEditor = OpenPainted(*second, otherHost);
  ASSERT_NE(firstEditor, 0u);
  ASSERT_NE(secondEditor, 0u);
  EXPECT_NE(firstEditor, secondEditor);

  EXPECT_EQ(first->Dispatch(effEditClose), 1);
  EXPECT_TRUE(Children(host_).empty());
  EXPECT_EQ(Children(otherHost), std::vector<Window>{secondEditor});
  (*second)->setParameter(second->get(), Grittbox::kMix, 0.1f);
  PIX_SysBitmap* canvas = reference_.Paint(second->NormalizedParams());
  EXPECT_TRUE(IdleUntil(*second, [&] { return Shows(secondEditor, kWholeEditor, canvas); }));

  // The host closes the instance without closing its editor first.
  second.reset();
  EXPECT_TRUE(Children(otherHost).empty());
  EXPECT_NE(OpenPainted(*first, host_), 0u);
}

TEST_F(LinuxHostEditor, SurvivesTheHostDestroyingItsWindowBeforeClosing) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  ASSERT_NE(OpenPainted(plugin, host_), 0u);
  DestroyHostWindow(host_);
  for (int i = 0; i < 5; ++i) {
    Idle(plugin);
    Pause(10);
  }
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  const Window newHost = MakeHostWindow(40, 60);
  EXPECT_NE(OpenPainted(plugin, newHost), 0u);
}

TEST_F(LinuxHostEditor, AHostMayCloseTheEditorFromInsideANotification) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  const Window editor = OpenPainted(plugin, host_);
  ASSERT_NE(editor, 0u);
  const IBounds knob = reference_.Knob(Grittbox::kFuzz);
  log_.closeOnBeginEdit = true;
  PointerTo(editor, (knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
  Button(1, true);
  EXPECT_TRUE(IdleUntil(plugin, [&] { return Children(host_).empty(); }));
  Button(1, false);
  plugin.Dispatch(effEditIdle);
  EXPECT_EQ(log_.Count(audioMasterBeginEdit), 1);
  EXPECT_EQ(log_.Count(audioMasterEndEdit), 1);
  log_.closeOnBeginEdit = false;
  EXPECT_NE(OpenPainted(plugin, host_), 0u);
}

// Idle-time drawing and the host's automation from its audio thread meet
// under the instance lock; run under ThreadSanitizer this reports no race.
TEST_F(LinuxHostEditor, IdleDrawingAndAudioThreadAutomationShareTheInstanceLock) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open(44100.0f, 256);
  const Window editor = OpenPainted(plugin, host_);
  ASSERT_NE(editor, 0u);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> left(256, 0.2f), right(256, -0.2f), outLeft(256), outRight(256);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (int round = 0; !done.load(); ++round) {
      plugin->setParameter(plugin.get(), round % 5, float(round % 101) / 100.0f);
      plugin->processReplacing(plugin.get(), inputs, outputs, 256);
    }
  });
  for (int i = 0; i < 150; ++i) {
    Idle(plugin);
    Pause(4);
  }
  done = true;
  audio.join();
  // What the host set last is what the window shows once painted.
  PIX_SysBitmap* canvas = reference_.Paint(plugin.NormalizedParams());
  EXPECT_TRUE(IdleUntil(plugin, [&] { return Shows(editor, kWholeEditor, canvas); }));
}

TEST_F(LinuxHostEditor, AnEditorOpenedAgainWithoutACloseLandsInsideItsParent) {
  PluginInstance plugin(&EditorHostLog::Callback);
  plugin.Open();
  const std::vector<int> whole = {0, 0, kEditorWidth, kEditorHeight};

  // The frame went with the editor in it, and no idle call told the editor.
  const Window doomed = MakeHostWindow(40, 60);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(doomed)), 1);
  DestroyHostWindow(doomed);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(host_)), 1);
  Window editor = EditorIn(host_);
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(Placement(editor), whole);

  // Another frame, 200 pixels lower: the editor opens at its corner.
  const Window lower = MakeHostWindow(40, 260);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(lower)), 1);
  EXPECT_TRUE(Children(host_).empty());
  editor = EditorIn(lower);
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(Placement(editor), whole);

  // The same frame again: where the old window stood, as large as it was.
  XMoveResizeWindow(display_, editor, 10, 20, 300, 90);
  XSync(display_, False);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, WindowPointer(lower)), 1);
  editor = EditorIn(lower);
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(Placement(editor), (std::vector<int>{10, 20, 300, 90}));
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_TRUE(Children(lower).empty());
}

// An editor of one control whose redraw ticks run by a clock the test sets,
// counting the ticks that repaint.
class ClockedEditor : public IGraphicsX11 {
 public:
  using IGraphicsX11::IGraphicsX11;
  int64_t nowMs = 0;
  int repaints = 0;

 protected:
  int64_t NowMs() const override { return nowMs; }
  void RepaintArea(const IBounds& area) override {
    ++repaints;
    IGraphicsX11::RepaintArea(area);
  }
};

class PlainControl : public IControl {
 public:
  PlainControl(IPluginBase* plug, int param)
      : IControl(plug, IBounds{0, 0, 40, 40}, param, IBlendSpec{}) {}
  bool Paint(IGraphics&) override { return true; }
};

// A knob automated without pause repaints on every frame's deadline, however
// often the host idles: 25 times a second at 30 or 60 idle calls a second, or
// on a timer at the editor's own idle period; never more often than that.
TEST_F(LinuxHostEditor, UnderAutomationEveryFrameIsPaintedWhateverTheIdleRate) {
  TestPlugin plugin(TestPlugin::Setup());
  for (int i = 0; i < 5; ++i) plugin.ParamAt(i)->DeclareDouble("p", 50, 0, 100, 0.01, "%");
  auto* editor = new ClockedEditor(&plugin, kEditorWidth, kEditorHeight, 25);
  editor->AttachControl(new PlainControl(&plugin, 0));
  plugin.BindEditor(editor);
  ASSERT_NE(editor->OpenEditorWindow(WindowPointer(host_)), nullptr);
  const double idleRates[] = {30, 60, 1000.0 / editor->IdlePeriodMs(), 100};
  for (double perSecond : idleRates) {
    SCOPED_TRACE(testing::Message() << perSecond << " idle calls a second");
    // Reopened, the schedule starts with the first idle call after.
    ASSERT_NE(editor->OpenEditorWindow(WindowPointer(host_)), nullptr);
    XSync(display_, False);
    editor->nowMs = -kFramePeriodMs;
    editor->IdleEditorWindow();
    editor->repaints = 0;
    for (int k = 0;; ++k) {
      const auto now = static_cast<int64_t>(k * 1000.0 / perSecond);
      if (now >= 2000) break;
      SetParamFromHost(plugin, 0, k % 2 == 0 ? 0.25 : 0.75);
      editor->nowMs = now;
      editor->IdleEditorWindow();
    }
    EXPECT_EQ(editor->repaints, 2000 / kFramePeriodMs);
  }
  editor->CloseEditorWindow();
}

// A control that records the keys it is offered and takes letters only.
class KeyRecorder : public IControl {
 public:
  KeyRecorder(std::vector<int>* codes)
      : IControl(nullptr, IBounds{}, -1, IBlendSpec{}), codes_(codes) {}
  bool KeyPressed(int, int, IEditorKey key) override {
    codes_->push_back(int(key));
    return key >= kKeyLetterA && key <= kKeyLetterZ;
  }
  bool Paint(IGraphics&) override { return true; }

 private:
  std::vector<int>* codes_;
};

// The editor made in this program, opened in the test host's window directly.
class InProcessEditor {
 public:
  InProcessEditor() : effect_(nullptr), editor_(static_cast<IGraphicsX11*>(effect_.Editor())) {}
  IGraphicsX11& editor() { return *editor_; }
  Window window() { return Window(reinterpret_cast<uintptr_t>(editor_->NativeWindow())); }

 private:
  Grittbox effect_;
  IGraphicsX11* editor_;
};

TEST_F(LinuxHostEditor, KeysAControlTakesStayAndTheOthersReachTheHost) {
  InProcessEditor in;
  std::vector<int> codes;
  in.editor().keyCatcher = new KeyRecorder(&codes);
  ASSERT_NE(in.editor().OpenEditorWindow(WindowPointer(host_)), nullptr);
  PointerTo(in.window(), 4, 72);  // over the backdrop, where the key catcher hears keys
  struct Case {
    KeySym keysym;
    std::vector<int> offered;  // to the key catcher
    bool reachesHost;
  };
  const Case cases[] = {{XK_a, {15}, false}, {XK_7, {12}, true}, {XK_Return, {}, true}};
  for (const Case& c : cases) {
    codes.clear();
    XEvent drained;
    while (XCheckTypedWindowEvent(display_, host_, KeyPress, &drained)) {
    }
    const KeyCode keycode = XKeysymToKeycode(display_, c.keysym);
    ASSERT_NE(keycode, 0);
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    XEvent forwarded{};
    bool reached = false;
    for (int i = 0; i < 50 && !reached; ++i) {
      XSync(display_, False);
      in.editor().IdleEditorWindow();
      Pause(10);
      XSync(display_, False);
      reached = XCheckTypedWindowEvent(display_, host_, KeyPress, &forwarded);
      if (!c.reachesHost && !c.offered.empty() && codes == c.offered) break;
    }
    EXPECT_EQ(codes, c.offered) << XKeysymToString(c.keysym);
    EXPECT_EQ(reached, c.reachesHost) << XKeysymToString(c.keysym);
    if (reached) {
      EXPECT_EQ(forwarded.xkey.keycode, keycode);
      EXPECT_EQ(forwarded.xkey.window, host_);
      EXPECT_TRUE(forwarded.xkey.send_event);
    }
  }
  in.editor().CloseEditorWindow();
}

TEST_F(LinuxHostEditor, AConcealedPointerIsPutBackWhereItWas) {
  InProcessEditor in;
  ASSERT_NE(in.editor().OpenEditorWindow(WindowPointer(host_)), nullptr);
  const Window editor = in.window();
  auto pointerInEditor = [&] {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, editor, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return std::make_pair(x, y);
  };
  PointerTo(editor, 100, 40);
  in.editor().ConcealCursor();
  PointerTo(editor, 300, 90);
  in.editor().ConcealCursor();  // already hidden: the first place is kept
  PointerTo(editor, 200, 10);
  in.editor().RevealCursor();
  // The warp travels on the editor's connection; wait until the server has it.
  for (int i = 0; i < 100 && pointerInEditor() != std::make_pair(100, 40); ++i) Pause(10);
  EXPECT_EQ(pointerInEditor(), std::make_pair(100, 40));
  PointerTo(editor, 250, 50);
  in.editor().RevealCursor();  // not hidden: the pointer stays
  XSync(display_, False);
  EXPECT_EQ(pointerInEditor(), std::make_pair(250, 50));
  in.editor().CloseEditorWindow();
  EXPECT_EQ(in.editor().NativeWindow(), nullptr);
}

TEST_F(LinuxHostEditor, ASizeChangeResizesTheWindow) {
  InProcessEditor in;
  ASSERT_NE(in.editor().OpenEditorWindow(WindowPointer(host_)), nullptr);
  in.editor().ChangeSize(400, 120);
  XWindowAttributes attributes{};
  for (int i = 0; i < 100 && attributes.width != 400; ++i) {
    Pause(10);
    ASSERT_NE(XGetWindowAttributes(display_, in.window(), &attributes), 0);
  }
  EXPECT_EQ(attributes.width, 400);
  EXPECT_EQ(attributes.height, 120);
  EXPECT_TRUE(in.editor().PresentArea(IBounds{0, 0, 400, 120}));
  in.editor().CloseEditorWindow();
}

TEST(LinuxHostWithoutDisplay, EditOpenReturnsZeroAndTheEffectWorksOn) {
  ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  DisplayVariable restore;
  unsetenv("DISPLAY");
  PluginInstance plugin;
  plugin.Open();
  plugin.SetPercent(60, 40, 30, 20, 80);
  const std::vector<float> before = plugin.NormalizedParams();
  EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x200001))), 0);
  plugin.Dispatch(effEditIdle);
  EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_EQ(plugin.NormalizedParams(), before);
  std::vector<double> left(256, 0.3), right(256, -0.3), outLeft, outRight;
  plugin.ProcessDouble(left, right, outLeft, outRight);
  for (double sample : outLeft) ASSERT_TRUE(std::isfinite(sample));
}
}  // namespace
