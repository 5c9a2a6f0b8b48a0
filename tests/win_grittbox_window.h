#pragma once
// Grittbox's editor window in the Windows tests, whichever format opened it:
// the golden pictures it must show, waited for on the screen through the
// message pump, and a hand on its Rate knob.
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "imaging/bounds.h"
#include "imaging/mem_bitmap.h"
#include "tests/win_host_frame.h"
#include "win/graphics_win.h"

constexpr int kEditorWidth = 360;
constexpr int kEditorHeight = 104;
constexpr IBounds kWholeEditor{0, 0, kEditorWidth, kEditorHeight};
constexpr IBounds kRateKnob{80, 8, 136, 64};
// Below the knobs: the backdrop and the link.
constexpr IBounds kLowerPanel{0, 64, kEditorWidth, kEditorHeight};

// Golden pictures of the whole editor, built into the test program (see
// tests/CMakeLists.txt).
enum GoldenId { kGoldenDefault = 901, kGoldenAllZero = 902 };

// A golden picture as 0xRRGGBB words, loaded the way the editor loads its
// images (a null module is the program itself); empty when missing.
inline std::vector<uint32_t> Golden(int id) {
  std::vector<uint32_t> pixels;
  IGraphicsWin loader(nullptr, kEditorWidth, kEditorHeight);
  std::unique_ptr<PIX_MemBitmap> image(loader.LoadImageResource(id, "golden.png"));
  if (image == nullptr) return pixels;
  for (int y = 0; y < image->PixelHeight(); ++y) {
    for (int x = 0; x < image->PixelWidth(); ++x) {
      pixels.push_back(image->PixelData()[y * image->RowPixels() + x] & 0xFFFFFFu);
    }
  }
  return pixels;
}

// The pictures of the editor at every parameter's default and at all 0.
struct EditorGoldens {
  std::vector<uint32_t> defaults = Golden(kGoldenDefault);
  std::vector<uint32_t> allZero = Golden(kGoldenAllZero);
  bool Loaded() const { return !defaults.empty() && !allZero.empty(); }
};

// Whether two pictures of the whole editor agree inside area.
inline bool SameInside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                       const IBounds& area) {
  const size_t size = static_cast<size_t>(kEditorWidth * kEditorHeight);
  if (a.size() != b.size() || a.size() != size) return false;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const size_t at = static_cast<size_t>(y * kEditorWidth + x);
      if (a[at] != b[at]) return false;
    }
  }
  return true;
}

// Pumps messages until the editor's window shows the golden picture inside
// every area at once, or timeoutMs passed; whether it did.
inline bool PumpUntilShows(HWND editor, const std::vector<uint32_t>& golden,
                           std::initializer_list<IBounds> areas, DWORD timeoutMs) {
  return PumpUntil(
      [&] {
        const std::vector<uint32_t> shown = WindowPixels(editor, kEditorWidth, kEditorHeight);
        for (const IBounds& area : areas) {
          if (!SameInside(shown, golden, area)) return false;
        }
        return true;
      },
      timeoutMs);
}

// Press on the middle of the Rate knob, drag dy pixels (half way, then all of
// it), release: what a user's hand does.
inline void DragRate(HWND editor, int dy) {
  const int x = 108, y = 36;
  SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(x, y));
  SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(x, y + dy / 2));
  SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(x, y + dy));
  SendMessageA(editor, WM_LBUTTONUP, 0, ClientPoint(x, y + dy));
}
