// The editor core driven through a recording window host: the draw pass into
// a real canvas, dirty tracking, routing, values and the image cache.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/bitmap_control.h"
#include "graphics/graphics.h"
#include "graphics/image_cache.h"
#include "graphics/knob_control.h"
#include "imaging/sys_bitmap.h"
#include "tests/test_plugin.h"
#include "tests/test_window_host.h"

namespace {
// A control that records what reaches it.
class ProbeControl : public IControl {
 public:
  // Built with a default blend spec. The log and name are optional, and messages are only recorded
  // when a log is given.
  ProbeControl(IPluginBase* plug, const IBounds& rect, int param = -1,
               std::vector<std::string>* log = nullptr, const char* name = "")
      : IControl(plug, rect, param, IBlendSpec{}), log_(log), name_(name) {}
  bool Paint(IGraphics&) override {
    ++paints;
    Log("paint");
    return true;
  }
  void PointerDown(int x, int y, const IMouseKeys& keys) override {
    ++downs;
    Log("down");
    // Forwards to the base class so its press handling still runs. The value-prompt test relies on
    // this to open an entry field.
    IControl::PointerDown(x, y, keys);
  }
  void PointerUp(int, int, const IMouseKeys&) override { Log("up"); }
  void PointerDrag(int, int, int dX, int dY, const IMouseKeys&) override {
    drags.push_back({dX, dY});
  }
  void PointerHover(int, int, const IMouseKeys&) override { ++hovers; }
  void PointerLeft() override { ++lefts; }
  bool KeyPressed(int, int, IEditorKey) override {
    ++keys;
    return true;
  }
  // Records which auxiliary entry received a value before the base class stores it, so a test can
  // tell which link was reached.
  void AuxValueFromPlugIn(int entry, double normalized) override {
    auxEntries.push_back(entry);
    IControl::AuxValueFromPlugIn(entry, normalized);
  }

  int paints = 0, downs = 0, hovers = 0, lefts = 0, keys = 0;
  std::vector<std::pair<int, int>> drags;
  std::vector<int> auxEntries;

 private:
  void Log(const char* what) {
    if (log_ != nullptr) log_->push_back(name_ + std::string(":") + what);
  }
  std::vector<std::string>* log_;
  std::string name_;
};

// A plug-in whose gestures and edits land in one ordered log.
class LoggingPlugin : public TestPlugin {
 public:
  // Declares the same five 0 to 100 parameters with default 50 as the fixture, so indices 2 and 4
  // exist for gestures.
  explicit LoggingPlugin(std::vector<std::string>* log) : TestPlugin(Setup()), log_(log) {
    for (int i = 0; i < 5; ++i) ParamAt(i)->DeclareDouble("p", 50, 0, 100, 0.01, "%");
  }
  void NotifyHostGestureBegin(int index) override {
    log_->push_back("begin " + std::to_string(index));
  }
  void NotifyHostGestureEnd(int index) override { log_->push_back("end " + std::to_string(index)); }

 private:
  std::vector<std::string>* log_;
};

class GraphicsCore : public ::testing::Test {
 protected:
  // Five parameters, 0 to 100 with default 50, so that controls can link to indices 0 to 4.
  GraphicsCore() : plugin(TestPlugin::Setup()), host(&plugin) {
    for (int i = 0; i < 5; ++i) plugin.ParamAt(i)->DeclareDouble("p", 50, 0, 100, 0.01, "%");
  }
  // AttachControl takes the new control. The test keeps the raw pointer only to read its counters.
  ProbeControl* Attach(const IBounds& rect, int param = -1) {
    auto* control = new ProbeControl(&plugin, rect, param);
    host.AttachControl(control);
    return control;
  }
  // Each control is cleaned twice because a changed value stays dirty for two draw ticks, as the
  // dirty-area test shows.
  void CleanAll() {
    for (int i = 0; i < host.ControlCount(); ++i) {
      host.ControlAtIndex(i)->MarkClean();
      host.ControlAtIndex(i)->MarkClean();
    }
  }
  TestPlugin plugin;
  TestWindowHost host;
};
}  // namespace

// With no controls, a draw still succeeds but presents no area.
TEST_F(GraphicsCore, DrawWithoutControlsPresentsNothing) {
  EXPECT_TRUE(host.DrawArea(IBounds{0, 0, 10, 10}));
  EXPECT_TRUE(host.presented.empty());
}

// A control is painted when its left or top edge lies at or inside the area's right or bottom
// edge. It is not painted when its right or bottom edge only reaches the area's left or top edge.
TEST_F(GraphicsCore, StrictDrawPaintsWhatTheAreaTouches) {
  const IBounds area{100, 20, 200, 60};
  const struct {
    IBounds rect;
    bool painted;
  } cases[] = {
      {{200, 30, 220, 40}, true},                          // left edge on the area's right edge
      {{80, 30, 100, 40}, false},                          // right edge on the area's left edge
      {{120, 60, 130, 70}, true},                          // top edge on the area's bottom edge
      {{120, 10, 130, 20}, false},                         // bottom edge on the area's top edge
      {{150, 30, 160, 40}, true},  {{0, 0, 0, 0}, false},  // an empty rectangle is never painted
  };
  std::vector<ProbeControl*> controls;
  for (const auto& c : cases) controls.push_back(Attach(c.rect));
  // This has the same rectangle as a painted case, so hiding it is the only reason it is skipped.
  auto* hidden = Attach({150, 30, 160, 40});
  hidden->SetHidden(true);

  EXPECT_TRUE(host.DrawArea(area));
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(controls[i]->paints, cases[i].painted ? 1 : 0) << i;
    EXPECT_FALSE(controls[i]->IsDirty()) << i;  // painted or not, every control is cleaned
  }
  EXPECT_EQ(hidden->paints, 0);
  ASSERT_EQ(host.presented.size(), 1u);
  EXPECT_EQ(host.presented[0], area);

  // controls[4] is the one fully inside the area. Its count stays 1 because an empty area overlaps
  // nothing, yet the area is still presented.
  host.DrawArea(IBounds{});  // an empty area paints nothing but is still presented
  EXPECT_EQ(controls[4]->paints, 1);
  EXPECT_EQ(host.presented.size(), 2u);
}

// A control's first value from the plug-in becomes its default and does not dirty it. Only b,
// which got a second, different value, contributes its rectangle. The empty control's dirty mark
// adds no area.
TEST_F(GraphicsCore, DirtyAreaIsTheUnionOfDirtyControlsForTwoTicks) {
  auto* a = Attach({10, 10, 20, 20}, 0);
  auto* b = Attach({50, 5, 60, 15}, 1);
  auto* none = Attach({0, 0, 0, 0});
  CleanAll();
  IBounds area;
  EXPECT_FALSE(host.FindDirtyArea(area));

  a->ValueFromPlugIn(0.3);  // first value: becomes the default, no change
  b->ValueFromPlugIn(0.3);
  b->ValueFromPlugIn(0.8);
  none->MarkDirty(false);
  area = IBounds{};
  EXPECT_TRUE(host.FindDirtyArea(area));
  EXPECT_EQ(area, (IBounds{50, 5, 60, 15}));  // a value, once set, and the empty one add nothing

  for (int tick = 0; tick < 2; ++tick) {
    area = IBounds{};
    ASSERT_TRUE(host.FindDirtyArea(area)) << tick;
    host.DrawArea(area);
  }
  area = IBounds{};
  EXPECT_FALSE(host.FindDirtyArea(area));
  EXPECT_EQ(b->paints, 2);  // a changed value is painted on two ticks
}

// Without strict drawing, each control overlapping a dirty control is repainted. The back control
// contains over and is painted, while apart is not. The reported drawing area is the dirty
// control's rectangle.
TEST_F(GraphicsCore, NonStrictDrawRepaintsAroundEachDirtyControl) {
  host.strictDrawing = false;
  auto* back = Attach({0, 0, 100, 100});
  auto* over = Attach({10, 10, 30, 30});
  auto* apart = Attach({60, 60, 70, 70});
  CleanAll();
  over->ValueFromPlugIn(0.1);
  over->ValueFromPlugIn(0.9);
  host.DrawArea(IBounds{10, 10, 30, 30});
  EXPECT_EQ(back->paints, 1);  // overlaps the dirty control
  EXPECT_EQ(over->paints, 1);
  EXPECT_EQ(apart->paints, 0);
  EXPECT_EQ(host.DrawingArea(), (IBounds{10, 10, 30, 30}));

  back->MarkDirty(false);  // a dirty backdrop repaints everything visible
  host.DrawArea(IBounds{0, 0, 100, 100});
  EXPECT_EQ(apart->paints, 1);
  EXPECT_EQ(back->paints, 2);
}

// ControlAt returns the highest-index control under the point, skipping hidden ones, or -1 if
// there is none. The last argument marks a hover lookup. A greyed control is found only on hover,
// and only when hoverWhenGreyed is set.
TEST_F(GraphicsCore, PressesGoToTheTopmostVisibleEnabledControl) {
  auto* lower = Attach({0, 0, 50, 50});
  auto* upper = Attach({20, 20, 70, 70});
  EXPECT_EQ(host.ControlAt(30, 30, false), 1);
  upper->SetHidden(true);
  EXPECT_EQ(host.ControlAt(30, 30, false), 0);
  upper->SetHidden(false);
  upper->SetGreyed(true);
  EXPECT_EQ(host.ControlAt(30, 30, false), 0);
  EXPECT_EQ(host.ControlAt(30, 30, true), 0);
  upper->hoverWhenGreyed = true;
  EXPECT_EQ(host.ControlAt(30, 30, true), 1);
  EXPECT_EQ(host.ControlAt(80, 80, false), -1);
  // Finding a control does not press it.
  EXPECT_EQ(lower->downs, 0);
}

// Drag deltas are measured from the last delivered position, (25 - 20, 15 - 20) then (300 - 25, 90
// - 15). A drag that does not move is dropped. The press on the knob is bracketed by a begin and
// an end for its parameter 2.
TEST_F(GraphicsCore, GesturesBracketAPressAndCaptureHoldsThroughDrags) {
  std::vector<std::string> log;
  LoggingPlugin logging(&log);
  TestWindowHost editor(&logging);
  editor.AttachControl(new ProbeControl(&logging, {0, 0, 360, 104}, -1, &log, "back"));
  auto* knob = new ProbeControl(&logging, {10, 10, 66, 66}, 2, &log, "knob");
  editor.AttachControl(knob);

  editor.HandleMouseDown(20, 20, IMouseKeys{true});
  editor.HandleMouseDrag(25, 15, IMouseKeys{true});
  editor.HandleMouseDrag(25, 15, IMouseKeys{true});   // no movement: not delivered
  editor.HandleMouseDrag(300, 90, IMouseKeys{true});  // outside the knob, still captured
  editor.HandleMouseUp(300, 90, IMouseKeys{});
  EXPECT_EQ(log, (std::vector<std::string>{"begin 2", "knob:down", "knob:up", "end 2"}));
  ASSERT_EQ(knob->drags.size(), 2u);
  EXPECT_EQ(knob->drags[0], std::make_pair(5, -5));
  EXPECT_EQ(knob->drags[1], std::make_pair(275, 75));
  EXPECT_EQ(editor.CaptureIndex(), -1);

  log.clear();
  // A control with no parameter gets press and release but no gesture begin or end.
  editor.HandleMouseDown(300, 90, IMouseKeys{true});  // the backdrop has no parameter
  editor.HandleMouseUp(300, 90, IMouseKeys{});
  EXPECT_EQ(log, (std::vector<std::string>{"back:down", "back:up"}));
}

// Hosts misbehave when an edit ends that never began: only a release that
// closes a press's edit sends an end, and only for that parameter.
TEST_F(GraphicsCore, GestureEndsOnlyCloseABegunEdit) {
  std::vector<std::string> log;
  LoggingPlugin logging(&log);
  TestWindowHost editor(&logging);
  editor.AttachControl(new ProbeControl(&logging, {0, 0, 360, 104}, -1, &log, "back"));
  editor.AttachControl(new ProbeControl(&logging, {10, 10, 66, 66}, 2, &log, "knob"));
  editor.AttachControl(new ProbeControl(&logging, {100, 10, 156, 66}, 4, &log, "other"));
  // In order: a double click not taken as a press opens no edit, so its release sends no end. A
  // press that lands on no control captures nothing. A press on the backdrop keeps its release. A
  // new press ends the open edit first.
  const struct {
    const char* what;
    std::vector<std::string> expected;
    void (*gesture)(TestWindowHost&);
  } cases[] = {
      {"double click: down, up, double click, up",
       {"begin 2", "knob:down", "knob:up", "end 2", "knob:up"},
       [](TestWindowHost& e) {
         e.HandleMouseDown(20, 20, IMouseKeys{true});
         e.HandleMouseUp(20, 20, IMouseKeys{});
         e.HandleDoubleClick(20, 20, IMouseKeys{true});
         e.HandleMouseUp(20, 20, IMouseKeys{});
       }},
      {"press outside every control, release over the knob",
       {"knob:up"},
       [](TestWindowHost& e) {
         e.HandleMouseDown(400, 200, IMouseKeys{true});
         e.HandleMouseUp(20, 20, IMouseKeys{});
       }},
      {"press on the backdrop, release over the knob",
       {"back:down", "back:up"},  // the backdrop holds the capture
       [](TestWindowHost& e) {
         e.HandleMouseDown(300, 90, IMouseKeys{true});
         e.HandleMouseUp(20, 20, IMouseKeys{});
       }},
      {"a second press on another knob ends the first edit before the second begins",
       {"begin 2", "knob:down", "end 2", "begin 4", "other:down", "other:up", "end 4"},
       [](TestWindowHost& e) {
         e.HandleMouseDown(20, 20, IMouseKeys{true});
         e.HandleMouseDown(120, 20, IMouseKeys{true, true});
         e.HandleMouseUp(120, 20, IMouseKeys{});
       }},
  };
  // All cases run in order on one editor. Each ends with a release, so no capture or open edit
  // carries into the next.
  for (const auto& c : cases) {
    log.clear();
    c.gesture(editor);
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

// A double click is handled only by a control set to treat it as a press, and then it captures
// like one. Hover needs trackHover. Moving the pointer to another control calls PointerLeft on the
// old one, and leaving the window clears the hover index.
TEST_F(GraphicsCore, DoubleClicksHoverAndKeys) {
  auto* back = Attach({0, 0, 360, 104});
  auto* knob = Attach({10, 10, 66, 66}, 0);
  EXPECT_FALSE(host.HandleDoubleClick(20, 20, IMouseKeys{}));
  knob->doubleClickAsDown = true;
  EXPECT_TRUE(host.HandleDoubleClick(20, 20, IMouseKeys{}));
  EXPECT_EQ(knob->downs, 1);
  EXPECT_EQ(host.CaptureIndex(), 1);
  host.HandleMouseUp(20, 20, IMouseKeys{});

  EXPECT_FALSE(host.HandleMouseHover(20, 20, IMouseKeys{}));  // hover is not tracked
  host.trackHover = true;
  EXPECT_TRUE(host.HandleMouseHover(20, 20, IMouseKeys{}));
  EXPECT_TRUE(host.HandleMouseHover(200, 90, IMouseKeys{}));
  EXPECT_EQ(knob->lefts, 1);  // moving onto the backdrop leaves the knob
  EXPECT_EQ(host.HoverIndex(), 0);
  host.HandleMouseLeave();
  EXPECT_EQ(host.HoverIndex(), -1);

  EXPECT_TRUE(host.HandleKeyDown(20, 20, kKeyUp));
  EXPECT_EQ(knob->keys, 1);
  EXPECT_FALSE(host.HandleKeyDown(200, 90, kKeyUp));  // the backdrop never takes keys
  EXPECT_EQ(back->keys, 0);
  // The catcher is attached to no control list. Once set, it takes keys wherever the pointer is,
  // even outside the window.
  auto* catcher = new ProbeControl(&plugin, {});
  host.keyCatcher = catcher;
  EXPECT_TRUE(host.HandleKeyDown(200, 90, kKeyDown));
  EXPECT_TRUE(host.HandleKeyDown(500, 500, kKeyDown));
  EXPECT_EQ(catcher->keys, 2);
}

// 250 is above the maximum of 100, so it becomes normalized 1.0. Entry 0 links parameter 1, and
// entries 1 and 2 both link parameter 3. Only entry 1, the first link to parameter 3, receives the
// value, and entry 2 stays at 0.0.
TEST_F(GraphicsCore, ParameterValuesReachDirectAndFirstAuxiliaryLinks) {
  auto* control = Attach({0, 0, 10, 10}, 3);
  control->AddAuxParam(1);
  control->AddAuxParam(3);
  control->AddAuxParam(3);
  host.PushParamToControls(3, 250.0, false);  // beyond the maximum: normalized 1.0
  EXPECT_EQ(control->value, 1.0);
  EXPECT_EQ(control->auxEntries, std::vector<int>{1});
  EXPECT_EQ(control->AuxParamAt(1)->value, 1.0);
  EXPECT_EQ(control->AuxParamAt(2)->value, 0.0);
}

// The control's centre is (128, 36), so a 40 by 16 field spans 108 to 148 and 28 to 44. The enum's
// labels are added out of order but listed by value, with the current value 1 ticked. Choosing 2
// of the range 0 to 2 gives 1.0, which reaches both the control and automation.
TEST_F(GraphicsCore, AValuePromptOffersAMenuOrAnEntryField) {
  // Controls ask the editor their plug-in has bound.
  auto* editor = new TestWindowHost(&plugin);
  plugin.BindEditor(editor);
  auto* control = new ProbeControl(&plugin, {100, 8, 156, 64}, 0);
  editor->AttachControl(control);
  control->noValuePrompt = false;
  editor->HandleMouseDown(120, 30, IMouseKeys{false, true});
  EXPECT_EQ(editor->entryControl, control);
  EXPECT_EQ(editor->entryText, "50.00");
  EXPECT_EQ(editor->entryArea, (IBounds{108, 28, 148, 44}));  // 40 by 16 around the centre

  IParameter* choice = plugin.ParamAt(1);
  choice->kind = kParamEnum;
  choice->minimum = 0;
  choice->maximum = 2;
  choice->value = 1;
  choice->AddDisplayText(0, "Soft");
  choice->AddDisplayText(2, "Hard");
  choice->AddDisplayText(1, "Mid");
  editor->menuChoice = 2;
  editor->AskParamValue(control, choice, control->drawRect);
  EXPECT_EQ(editor->menuTexts, (std::vector<std::string>{"Soft", "Mid", "Hard"}));
  EXPECT_EQ(editor->menuFlags, (std::vector<int>{0, IMenuEntry::kTicked, 0}));
  EXPECT_EQ(control->value, 1.0);  // entry 2 of 0..2
  EXPECT_EQ(plugin.automation.back().normalized, 1.0);
}

// Changing size removes every control and gives a canvas of the new size.
TEST_F(GraphicsCore, ChangeSizeStartsAFreshEditor) {
  Attach({0, 0, 10, 10});
  host.PrepareDrawing();
  host.ChangeSize(200, 50);
  EXPECT_EQ(host.ControlCount(), 0);
  ASSERT_NE(host.Canvas(), nullptr);
  EXPECT_EQ(host.Canvas()->PixelWidth(), 200);
  EXPECT_EQ(host.Canvas()->PixelHeight(), 50);
}

// Both hosts ask for the same id, but only one decode happens across them. The backdrop goes in at
// index 0 with the image's size, and both hosts share the cached bitmap. The expected canvas pixel
// is opaque with the id in its low bytes, which shows the backdrop's own pixels were painted.
TEST_F(GraphicsCore, BackdropIsDecodedOnceAndPaintedUnderEverything) {
  constexpr int kImageId = 9104;  // unique to this test: the cache lives for the process
  TestWindowHost second(&plugin);
  Attach({0, 0, 10, 10});
  host.imageWidth = 20;
  host.imageHeight = 10;
  host.AttachBackdrop(kImageId, "background.png");
  second.AttachBackdrop(kImageId, "background.png");
  EXPECT_EQ(host.imagesLoaded + second.imagesLoaded, 1);
  ASSERT_EQ(host.ControlCount(), 2);
  EXPECT_EQ(host.ControlAtIndex(0)->drawRect, (IBounds{0, 0, 20, 10}));
  EXPECT_EQ(static_cast<IBitmapControl*>(second.ControlAtIndex(0))->strip.bitmap,
            FindCachedBitmap(kImageId));

  host.PrepareDrawing();
  host.DrawArea(IBounds{0, 0, 20, 10});
  PIX_SysBitmap* canvas = host.Canvas();
  EXPECT_EQ(canvas->PixelData()[5 * canvas->RowPixels() + 15], 0xFF000000u | kImageId);
}

// Caching a second bitmap under an existing id keeps the first one. An id never cached returns
// null.
TEST(ImageCache, TheFirstEntryOfAnIdWins) {
  auto* first = new PIX_MemBitmap(1, 1);
  auto* second = new PIX_MemBitmap(2, 2);
  CacheBitmap(first, 9200);
  CacheBitmap(second, 9200);
  EXPECT_EQ(FindCachedBitmap(9200), first);
  EXPECT_EQ(FindCachedBitmap(9201), nullptr);
}
