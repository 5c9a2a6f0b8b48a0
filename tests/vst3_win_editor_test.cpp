// The VST 3 editor in a Windows host: a view attached to a real host window,
// painted by its own timer through the test's message pump, a knob turned
// with the mouse reaching the host as one edit, and the host's values
// reaching the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "imaging/bounds.h"
#include "imaging/mem_bitmap.h"
#include "tests/vst3_host.h"
#include "tests/win_host_frame.h"
#include "win/graphics_win.h"

using namespace host3;

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 104;
constexpr IBounds kRateKnob{80, 8, 136, 64};
constexpr IBounds kWhole{0, 0, kWidth, kHeight};
enum GoldenId { kGoldenDefault = 901, kGoldenAllZero = 902 };

// A golden picture built into the test program, as 0xRRGGBB words.
std::vector<uint32_t> Golden(int id) {
  std::vector<uint32_t> pixels;
  IGraphicsWin loader(nullptr, kWidth, kHeight);
  std::unique_ptr<PIX_MemBitmap> image(loader.LoadImageResource(id, "golden.png"));
  if (image == nullptr) return pixels;
  for (int y = 0; y < image->PixelHeight(); ++y) {
    for (int x = 0; x < image->PixelWidth(); ++x) {
      pixels.push_back(image->PixelData()[y * image->RowPixels() + x] & 0xFFFFFFu);
    }
  }
  return pixels;
}

bool SameInside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                const IBounds& area) {
  if (a.size() != b.size() || a.size() != size_t(kWidth * kHeight)) return false;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (a[size_t(y * kWidth + x)] != b[size_t(y * kWidth + x)]) return false;
    }
  }
  return true;
}

LPARAM Point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

tresult Attach(void* view, HWND parent, const char* type = "HWND") {
  return Invoke<tresult(void*, const char*)>(view, slot::kAttached, parent, type);
}
tresult Remove(void* view) {
  return Invoke<tresult()>(view, slot::kRemoved);
}
HWND EditorIn(const HostFrame& frame) {
  return FindWindowExA(frame.hwnd, nullptr, nullptr, nullptr);
}
}  // namespace

TEST(Vst3WinEditor, AttachesPaintsTakesAKnobDragAndFollowsTheHost) {
  ASSERT_TRUE(Vst3Module::Instance().IsOpen()) << Vst3Module::Instance().Error();
  const std::vector<uint32_t> defaults = Golden(kGoldenDefault);
  const std::vector<uint32_t> allZero = Golden(kGoldenAllZero);
  ASSERT_FALSE(defaults.empty());
  ASSERT_FALSE(allZero.empty());
  Vst3Plugin plugin;
  ASSERT_TRUE(plugin.Ok());
  void* view = plugin.CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Invoke<tresult(const char*)>(view, slot::kIsPlatformTypeSupported, "HWND"), kOk);
  EXPECT_NE(Invoke<tresult(const char*)>(view, slot::kIsPlatformTypeSupported, "X11EmbedWindowID"),
            kOk);
  ViewRect size{};
  ASSERT_EQ(Invoke<tresult(ViewRect*)>(view, slot::kGetSize, &size), kOk);
  EXPECT_EQ(size.right - size.left, kWidth);
  EXPECT_EQ(size.bottom - size.top, kHeight);
  ASSERT_EQ(Invoke<tresult(void*)>(view, slot::kSetFrame, plugin.handler.Frame()), kOk);

  HostFrame frame(30, 30, 400, 140);
  SetCursorPos(2, 2);  // the pointer stays off the editor
  EXPECT_NE(Attach(view, frame.hwnd, "X11EmbedWindowID"), kOk);
  EXPECT_EQ(EditorIn(frame), nullptr);
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(Attach(view, frame.hwnd), kOk);
    HWND window = EditorIn(frame);
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    const std::vector<uint32_t>& expected = cycle == 0 ? defaults : allZero;
    EXPECT_TRUE(PumpUntil(
        [&] { return SameInside(WindowPixels(window, kWidth, kHeight), expected, kWhole); }, 5000))
        << "the editor never showed its picture";
    if (cycle == 0) {
      // Press on the Rate knob, drag 56 pixels up, release.
      plugin.handler.ClearEdits();
      const int x = 108, y = 36;
      SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
      SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, Point(x, y - 20));
      SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, Point(x, y - 56));
      SendMessageA(window, WM_LBUTTONUP, 0, Point(x, y - 56));
      const std::vector<HostEdit> edits = plugin.handler.Edits();
      ASSERT_GE(edits.size(), 3u);
      EXPECT_EQ(edits.front(), (HostEdit{HostEdit::kBegin, 1, 0.0}));
      EXPECT_EQ(edits.back(), (HostEdit{HostEdit::kEnd, 1, 0.0}));
      EXPECT_EQ(edits[edits.size() - 2].kind, HostEdit::kPerform);
      EXPECT_NEAR(edits[edits.size() - 2].value, 0.75, 1e-6);
      EXPECT_NEAR(plugin.Normalized(1), 0.75, 1e-6);
      // The host automates Rate to 0: within a few ticks the knob shows it.
      ASSERT_EQ(plugin.SetNormalized(1, 0.0), kOk);
      EXPECT_TRUE(PumpUntil(
          [&] { return SameInside(WindowPixels(window, kWidth, kHeight), allZero, kRateKnob); },
          3000))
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
