// Grittbox.clap's editor in a Windows CLAP host: embedded in the host's
// window through gui.set_parent, painting on its own timer, a knob turned with
// the mouse reaching the host as gesture and value events, the host's values
// reaching the screen, and open and close cycles.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "imaging/bounds.h"
#include "imaging/mem_bitmap.h"
#include "tests/clap_test_host.h"
#include "tests/win_host_frame.h"
#include "win/graphics_win.h"

using namespace hostclap;

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 104;
constexpr IBounds kRateKnob{80, 8, 136, 64};
constexpr IBounds kLowerPanel{0, 64, kWidth, kHeight};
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
  if (a.size() != b.size() || a.size() != static_cast<size_t>(kWidth * kHeight)) return false;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (a[y * kWidth + x] != b[y * kWidth + x]) return false;
    }
  }
  return true;
}

LPARAM Point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

window Parent(HWND hwnd) {
  window w{};
  w.api = "win32";
  w.win32 = hwnd;
  return w;
}

// Press on the Rate knob, drag dy pixels, release: what a user's hand does.
void DragRate(HWND editor, int dy) {
  const int x = 108, y = 36;
  SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
  SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, Point(x, y + dy / 2));
  SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, Point(x, y + dy));
  SendMessageA(editor, WM_LBUTTONUP, 0, Point(x, y + dy));
}

class ClapWinEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library::Instance().Factory(), nullptr) << Library::Instance().Error();
    defaults_ = Golden(kGoldenDefault);
    allZero_ = Golden(kGoldenAllZero);
    ASSERT_FALSE(defaults_.empty());
    ASSERT_FALSE(allZero_.empty());
    SetCursorPos(2, 2);  // the pointer stays off the editor
  }
  // Creates, parents and shows the editor in the frame; its window, or null.
  HWND Open(const Instance& plugin) {
    const window parent = Parent(frame_.hwnd);
    if (!plugin.gui->create(plugin.get(), "win32", false) ||
        !plugin.gui->set_parent(plugin.get(), &parent) || !plugin.gui->show(plugin.get())) {
      return nullptr;
    }
    return FindWindowExA(frame_.hwnd, nullptr, "IPluginWndClass", nullptr);
  }
  bool Shows(HWND editor, const std::vector<uint32_t>& golden, const IBounds& area) {
    return PumpUntil(
        [&] { return SameInside(WindowPixels(editor, kWidth, kHeight), golden, area); }, 5000);
  }

  TestHost host_;
  HostFrame frame_{30, 30, 400, 140};
  std::vector<uint32_t> defaults_, allZero_;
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
    EXPECT_EQ(w, uint32_t(kWidth));
    EXPECT_EQ(h, uint32_t(kHeight));
    const window none = Parent(nullptr);
    EXPECT_FALSE(gui.set_parent(plugin.get(), &none));
    window wrong = Parent(frame_.hwnd);
    wrong.api = "x11";
    EXPECT_FALSE(gui.set_parent(plugin.get(), &wrong));
    const window parent = Parent(frame_.hwnd);
    ASSERT_TRUE(gui.set_parent(plugin.get(), &parent));
    ASSERT_TRUE(gui.show(plugin.get()));
    HWND editor = FindWindowExA(frame_.hwnd, nullptr, "IPluginWndClass", nullptr);
    ASSERT_NE(editor, nullptr);
    RECT client{};
    GetClientRect(editor, &client);
    EXPECT_EQ(client.right - client.left, kWidth);
    EXPECT_EQ(client.bottom - client.top, kHeight);
    // The window keeps its own timer on Windows: the host's is not needed.
    EXPECT_TRUE(host_.timers.empty());
    EXPECT_TRUE(Shows(editor, defaults_, kRateKnob) && Shows(editor, defaults_, kLowerPanel));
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
  ASSERT_TRUE(Shows(editor, defaults_, kRateKnob));

  // Stopped: the edit is there at once, and the host is asked for a flush.
  DragRate(editor, -56);
  EXPECT_NEAR(plugin.Value(1), 75.0, 1e-4);
  EXPECT_GT(host_.requestFlushes.load(), 0);
  EXPECT_GT(host_.markDirty.load(), 0);
  OutputEvents flushed;
  plugin.params->flush(plugin.get(), nullptr, flushed.List());
  ASSERT_EQ(flushed.seen.size(), 3u);
  EXPECT_EQ(flushed.seen[0].type, kEventGestureBegin);
  EXPECT_EQ(flushed.seen[1].type, kEventParamValue);
  EXPECT_NEAR(flushed.seen[1].value, 75.0, 1e-4);
  EXPECT_EQ(flushed.seen[2].type, kEventGestureEnd);
  for (const auto& e : flushed.seen) {
    EXPECT_EQ(e.id, 1u);
    EXPECT_TRUE(e.wellFormed);
  }

  // Processing: the next block carries the edit.
  ASSERT_TRUE(plugin.Activate(44100.0, 256));
  const int flushes = host_.requestFlushes.load();
  DragRate(editor, 28);
  EXPECT_EQ(host_.requestFlushes.load(), flushes);
  Channels<float> in(2, std::vector<float>(256, 0.1f)), out(2, std::vector<float>(256));
  OutputEvents fromBlock;
  ASSERT_EQ(Process(plugin, in, &out, nullptr, fromBlock.List()), kProcessContinue);
  ASSERT_EQ(fromBlock.seen.size(), 3u);
  EXPECT_EQ(fromBlock.seen[0].type, kEventGestureBegin);
  EXPECT_NEAR(fromBlock.seen[1].value, 62.5, 1e-4);
  EXPECT_EQ(fromBlock.seen[2].type, kEventGestureEnd);

  // The host automates Rate to 0 in a block: the knob shows frame 0.
  InputEvents automation;
  automation.Value(100, 1, 0.0);
  ASSERT_EQ(Process(plugin, in, &out, automation.List()), kProcessContinue);
  EXPECT_TRUE(Shows(editor, allZero_, kRateKnob)) << "the knob did not follow the host";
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
  EXPECT_EQ(FindWindowExA(frame_.hwnd, nullptr, "IPluginWndClass", nullptr), nullptr);
}
