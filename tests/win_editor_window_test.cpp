// The editor's window on Windows as a host drives it: opening and closing,
// the redraw timer, painting, resizing with the host's frames, the library's
// images and the dispatcher's editor calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "graphics/image_cache.h"
#include "graphics/redraw_period.h"
#include "imaging/mem_bitmap.h"
#include "tests/loaded_plugin.h"
#include "tests/win_editor_fixture.h"
#include "win/editor_input_win.h"

namespace {
// True while a class of that name is registered for the running executable's module, since
// GetClassInfoA fails for an unknown class; the tests read it beside WindowClassUsers to see
// registration follow the count of editor windows.
bool WindowClassRegistered() {
  WNDCLASSA info;
  return GetClassInfoA(GetModuleHandleA(nullptr), "IPluginWndClass", &info) != FALSE;
}

// The child's outer rectangle in its parent's client coordinates: GetWindowRect gives screen
// coordinates, and MapWindowPoints with a count of 2 converts both corners, because a RECT is laid
// out as two POINTs, left/top then right/bottom.
RECT ClientPlace(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
}  // namespace

// Each open editor window is one user of the class: the class is registered with the first user
// and unregistered when the count returns to zero, whether the window goes through
// CloseEditorWindow or its own WM_CLOSE.
TEST_F(WinEditorTest, TheWindowClassLivesWhileAnyEditorWindowDoes) {
  ASSERT_EQ(IGraphicsWin::WindowClassUsers(), 0);
  ASSERT_FALSE(WindowClassRegistered());
  TestPlugin otherPlugin(TestPlugin::Setup());
  auto* other = new IGraphicsWin(&otherPlugin, 100, 50);
  otherPlugin.BindEditor(other);
  // A window made and destroyed at once leaves a handle that is no longer a window, so using it as
  // the parent makes the editor's window creation fail.
  HWND dead =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(dead);

  // A creation that fails takes no reference, registered or not.
  EXPECT_EQ(other->OpenEditorWindow(dead), nullptr);
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
  EXPECT_FALSE(WindowClassRegistered());

  // The fixture's editor takes the first reference here, so registration happens now, after the
  // failed attempt above.
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(WindowClassRegistered());
  char title[32] = "";
  GetWindowTextA(editor->window, title, sizeof title);
  EXPECT_STREQ(title, "IPlugin");
  EXPECT_EQ(GetParent(editor->window), frame.hwnd);
  // A second editor in the same frame shares the registered class, giving two users; the third
  // editor's failed creation below leaves that count at two.
  ASSERT_NE(other->OpenEditorWindow(frame.hwnd), nullptr);
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 2);
  TestPlugin thirdPlugin(TestPlugin::Setup());
  auto* third = new IGraphicsWin(&thirdPlugin, 100, 50);
  thirdPlugin.BindEditor(third);
  EXPECT_EQ(third->OpenEditorWindow(dead), nullptr);
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 2);

  HWND first = editor->window;
  editor->CloseEditorWindow();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(editor->window, nullptr);
  // One of the two users remains, so the class must stay registered.
  EXPECT_TRUE(WindowClassRegistered());
  SendMessageA(other->window, WM_CLOSE, 0, 0);  // the window's own close goes the same way
  EXPECT_EQ(other->window, nullptr);
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
  EXPECT_FALSE(WindowClassRegistered());
  // The count stays at zero instead of dropping below it.
  editor->CloseEditorWindow();  // a second close does nothing
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
}

TEST_F(WinEditorTest, ReopeningInTheSameFrameKeepsPlaceAndSizeAndAnotherFrameStartsAfresh) {
  HostFrame second(80, 300, 420, 180);
  ASSERT_NE(Open(), nullptr);
  HWND old = editor->window;
  // The window is moved and resized inside the frame so the reopen can be checked against a place
  // and size the editor did not choose.
  SetWindowPos(old, nullptr, 15, 12, 300, 90, SWP_NOZORDER | SWP_NOACTIVATE);

  // Opening again in the same parent destroys the old window and gives the new one the old place
  // and size; the old window's reference goes with it, so the count stays at one.
  ASSERT_NE(editor->OpenEditorWindow(frame.hwnd), nullptr);
  EXPECT_FALSE(IsWindow(old));
  RECT place = ClientPlace(editor->window);
  EXPECT_EQ(place.left, 15);
  EXPECT_EQ(place.top, 12);
  EXPECT_EQ(place.right - place.left, 300);
  EXPECT_EQ(place.bottom - place.top, 90);
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 1);

  // In another frame: at its corner and the editor's size, wherever the old
  // window stood.
  ASSERT_NE(editor->OpenEditorWindow(second.hwnd), nullptr);
  EXPECT_EQ(GetParent(editor->window), second.hwnd);
  place = ClientPlace(editor->window);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  // 360 by 104 is the editor's own size, the same the painting test below reads back from the
  // window.
  EXPECT_EQ(place.right - place.left, 360);
  EXPECT_EQ(place.bottom - place.top, 104);
  EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 1);
}

// Milliseconds between redraws are 1000 divided by the frame rate, truncated: 30 gives 33.3, so
// 33, and 60 gives 16.6, so 16; a rate of 0 gives 1000, one redraw a second, rather than a
// division by zero.
TEST(WinRedrawTimer, PeriodFollowsTheFrameRateTruncated) {
  EXPECT_EQ(RedrawPeriodMs(25), 40);
  EXPECT_EQ(RedrawPeriodMs(30), 33);
  EXPECT_EQ(RedrawPeriodMs(60), 16);
  EXPECT_EQ(RedrawPeriodMs(0), 1000);
}

TEST_F(WinEditorTest, TheTimerTicksAtAboutTheFrameRate) {
  ASSERT_NE(Open(), nullptr);
  // Ticks are counted through how often the backdrop is asked whether it is dirty.
  const int before = backdrop->dirtyQueries;
  PumpFor(1000);
  // 25 ticks expected; Wine's timers are loose, so only the order of magnitude counts.
  const int ticks = backdrop->dirtyQueries - before;
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 60);
}

TEST_F(WinEditorTest, AChangedControlIsRepaintedAloneAndTheWindowShowsTheCanvas) {
  SwatchControl* knob = Attach(IBounds{100, 20, 140, 60}, 0x800000, 1);
  ASSERT_NE(Open(), nullptr);
  // The first ticks paint everything; wait until nothing is dirty any more.
  ASSERT_TRUE(PumpUntil(
      [&] {
        IBounds area;
        return !editor->presented.empty() && !editor->FindDirtyArea(area);
      },
      5000));
  // Only repaints caused by the change below are counted from here on.
  editor->presented.clear();

  plugin.SetParamFromEditor(1, 0.9);  // as a host's automation does, under the lock
  editor->PushParamToControls(1, 0.9, true);
  // With nothing else dirty, each presented area must be exactly the knob's drawRect.
  ASSERT_TRUE(PumpUntil([&] { return editor->presented.size() >= 2; }, 5000));
  for (const IBounds& area : editor->presented) EXPECT_EQ(area, knob->drawRect);

  const int width = 360, height = 104;
  const std::vector<uint32_t> shown = WindowPixels(editor->window, width, height);
  ASSERT_EQ(shown.size(), static_cast<size_t>(width * height));
  PIX_SysBitmap* canvas = editor->Canvas();
  int mismatches = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The canvas rows are read with RowPixels as their stride, and the top byte is masked off
      // before comparing with the captured window pixels.
      const uint32_t expected = canvas->PixelData()[y * canvas->RowPixels() + x] & 0xFFFFFFu;
      if (shown[y * width + x] != expected) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The point 120, 40 lies inside the knob's 100..140 by 20..60 area; the test expects red 0x80
  // with green 0.9 times 255, which is 229.5 truncated to 229, so 0x80E500.
  EXPECT_EQ(shown[40 * width + 120], (0x800000u | static_cast<uint32_t>(0.9 * 255.0) << 8));
}

TEST_F(WinEditorTest, AnUncoveredAreaIsRepaintedFromTheCanvas) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !editor->presented.empty(); }, 5000));
  // The extra 200 ms lets the first paints settle, so presented holds only the repaint of the
  // uncovered area below.
  PumpFor(200);
  editor->presented.clear();
  RECT uncovered{10, 10, 50, 30};
  // Invalidating without erasing makes the window repaint just that rectangle, copied from the
  // canvas as it stands.
  InvalidateRect(editor->window, &uncovered, FALSE);
  ASSERT_TRUE(PumpUntil([&] { return !editor->presented.empty(); }, 5000));
  EXPECT_EQ(editor->presented[0], (IBounds{10, 10, 50, 30}));
}

TEST_F(WinEditorTest, AnEditorWithoutControlsStillEndsEachPaint) {
  TestPlugin emptyPlugin(TestPlugin::Setup());
  auto* empty = new IGraphicsWin(&emptyPlugin, 100, 50);
  emptyPlugin.BindEditor(empty);
  ASSERT_NE(empty->OpenEditorWindow(frame.hwnd), nullptr);
  InvalidateRect(empty->window, nullptr, FALSE);
  PumpFor(100);
  // The update region must be empty after the paint: left non-empty, the system would keep sending
  // WM_PAINT to a window with nothing to draw.
  EXPECT_FALSE(GetUpdateRect(empty->window, nullptr, FALSE));
}

TEST(WinEditorSize, ResizingWidensTheHostsFramesAroundTheEditor) {
  HostFrame grandparent(40, 40, 460, 220);
  HostFrame parent(10, 10, 400, 150, grandparent.hwnd);
  TestPlugin plugin(TestPlugin::Setup());
  auto* editor = new IGraphicsWin(&plugin, 360, 104);
  editor->AttachControl(new SwatchControl(&plugin, IBounds{0, 0, 360, 104}, 0x202020));
  plugin.BindEditor(editor);
  ASSERT_NE(editor->OpenEditorWindow(parent.hwnd), nullptr);
  auto sizeOf = [](HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  const SIZE editorBefore = sizeOf(editor->window);
  const SIZE parentBefore = parent.OuterSize();
  const SIZE grandparentBefore = grandparent.OuterSize();

  // Asking for the current size is a no-op: the one control stays attached.
  editor->ChangeSize(360, 104);  // the same size changes nothing
  EXPECT_EQ(editor->ControlCount(), 1);

  // A new width clears the controls and rebuilds the canvas at 380 pixels; the editor and both
  // host frames around it each grow by the same 20 pixels, and no height changes.
  editor->ChangeSize(380, 104);
  EXPECT_EQ(editor->ControlCount(), 0);
  EXPECT_EQ(editor->Canvas()->PixelWidth(), 380);
  const SIZE editorAfter = sizeOf(editor->window);
  EXPECT_EQ(editorAfter.cx, editorBefore.cx + 20);
  EXPECT_EQ(editorAfter.cy, editorBefore.cy);
  EXPECT_EQ(parent.OuterSize().cx, parentBefore.cx + 20);
  EXPECT_EQ(parent.OuterSize().cy, parentBefore.cy);
  EXPECT_EQ(grandparent.OuterSize().cx, grandparentBefore.cx + 20);
  EXPECT_EQ(grandparent.OuterSize().cy, grandparentBefore.cy);
}

TEST(WinImageResources, OnlyPngNamesOfPresentWholeResourcesDecode) {
  TestPlugin plugin(TestPlugin::Setup());
  IGraphicsWin editor(&plugin, 360, 104);
  const struct {
    int id;
    const char* name;
    bool decodes;
  } cases[] = {
      {101, "resources/img/KNOB_1.PNG", true},
      {104, "background.png", true},
      {101, "resources/img/Knob_1.bmp", false},  // refused by its name alone
      {101, "png", false},                       // no "." : compared from the second character
      {101, "xpng", true},
      {4242, "missing.png", false},
      {201, "short.png", false},    // shorter than a PNG signature
      {202, "garbled.png", false},  // long enough, but no PNG
  };
  // The name is judged before the resource is read: the upper-case .PNG passes and .bmp fails
  // whatever the resource holds; then the resource must exist and be long enough and valid PNG
  // data to decode.
  for (const auto& c : cases) {
    PIX_MemBitmap* image = editor.LoadImageResource(c.id, c.name);
    EXPECT_EQ(image != nullptr, c.decodes) << c.id << " " << c.name;
    if (image != nullptr) {
      EXPECT_GT(image->PixelWidth(), 0) << c.name;
    }
    // Each decoded image belongs to the caller; deleting a null pointer does nothing, so the
    // failed cases need no check.
    delete image;
  }
}

// The built plug-in as a host opens its editor: through the dispatcher, in a
// frame of the host's.
TEST(WinPluginEditor, TheHostOpensShowsAndClosesTheEditor) {
  ASSERT_TRUE(PluginLibrary::Instance().IsOpen()) << PluginLibrary::Instance().Error();
  PluginInstance plugin;
  plugin.Open();
  ASSERT_NE(plugin->flags & effFlagsHasEditor, 0);
  ERect* rect = nullptr;
  // effEditGetRect stores a pointer to the plug-in's rectangle through the last argument; its
  // width and height are the editor's 360 by 104.
  ASSERT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, 360);
  EXPECT_EQ(rect->bottom - rect->top, 104);

  HostFrame frame(40, 40, 420, 180);
  // The pointer is placed outside the frame, which starts at 40, 40, before the editor opens.
  SetCursorPos(2, 2);
  ASSERT_EQ(plugin.Dispatch(effEditOpen, 0, 0, frame.hwnd), 1);
  HWND window = FindWindowExA(frame.hwnd, nullptr, "IPluginWndClass", nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plugin.Dispatch(effEditIdle), 0);
  // The backdrop and knobs reach the screen: more colours than the frame's one.
  std::set<uint32_t> colours;
  // The result is not asserted here; the EXPECT after it reports the colour count when the wait
  // runs out.
  PumpUntil(
      [&] {
        const std::vector<uint32_t> shown = WindowPixels(window, 360, 104);
        colours = std::set<uint32_t>(shown.begin(), shown.end());
        return colours.size() >= 5;
      },
      5000);
  EXPECT_GE(colours.size(), 5u);

  // Closing through the dispatcher destroys the editor's window, so no child of the editor's class
  // remains in the frame.
  ASSERT_EQ(plugin.Dispatch(effEditClose), 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(FindWindowExA(frame.hwnd, nullptr, "IPluginWndClass", nullptr), nullptr);
}
