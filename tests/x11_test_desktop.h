#pragma once
// What the X11 editor tests need of a desktop: the program's one connection to
// the test display, host windows to embed editors in, the pointer moved and
// pressed through XTest as a user's hand, and a window's pixels compared with
// a canvas. Include it after the project's headers: Xlib's macros (None,
// True, KeyPress...) would break them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bounds.h"
#include "imaging/sys_bitmap.h"

#include <X11/Xlib.h>

// One connection for the whole program, never closed: an X server resets
// whenever its last client leaves, and refuses connections while it does.
// Null when no display can be opened.
Display* TestDisplay();

// A window's id as a host hands it to a plug-in.
inline void* WindowPointer(Window window) {
  return reinterpret_cast<void*>(uintptr_t(window));
}

void Pause(int ms);

// Calls tick() every 10 ms, as a host's idle calls or run loop do, until
// done() holds or two seconds pass; whether done() held.
template <class Tick, class Done>
bool TickUntil(Tick tick, Done done) {
  for (int i = 0; i < 200; ++i) {
    tick();
    if (done()) return true;
    Pause(10);
  }
  return false;
}

// DISPLAY as it was, whatever a test does with it.
class DisplayVariable {
 public:
  DisplayVariable();
  ~DisplayVariable();
  DisplayVariable(const DisplayVariable&) = delete;
  DisplayVariable& operator=(const DisplayVariable&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

// A test on the test display: skipped when none can be opened, failed when
// the display lacks XTest. The pointer starts away from every editor; the
// host windows made go with the test.
class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() final;
  void TearDown() override;
  // The test's own set-up, once the desktop is ready.
  virtual void SetUpOnDesktop() {}

  // A top-level window of 480 by 200 as a host's editor frame, which hears
  // the keys sent to it.
  Window MakeHostWindow(int x, int y);
  void DestroyHostWindow(Window window);

  std::vector<Window> Children(Window parent);
  // The one editor window inside parent, or 0.
  Window EditorIn(Window parent);
  // Where the window stands in its parent and its size: {x, y, width,
  // height}, or nothing when it cannot be read.
  std::vector<int> Placement(Window window);
  // Whether the window and every window above it are mapped.
  bool Viewable(Window window);

  // Pixels of the window's area that differ from the same area of the canvas,
  // each channel compared at the display's precision; -1 when unreadable.
  int DifferingPixels(Window window, const IBounds& area, PIX_SysBitmap* canvas);
  bool Shows(Window window, const IBounds& area, PIX_SysBitmap* canvas) {
    return DifferingPixels(window, area, canvas) == 0;
  }

  void PointerTo(Window window, int x, int y);
  void Button(unsigned button, bool down);
  void Click(unsigned button);
  // Presses the left button at (x, y) of the window, moves dy pixels in steps
  // of step pixels and lets go, calling between() after the press and after
  // every step, as a host's loop runs while a hand drags.
  template <class Between>
  void Drag(Window window, int x, int y, int dy, int step, Between between) {
    PointerTo(window, x, y);
    Button(1, true);
    between();
    const int steps = (dy < 0 ? -dy : dy) / step;
    for (int i = 1; i <= steps; ++i) {
      PointerTo(window, x, y + (dy < 0 ? -step : step) * i);
      between();
    }
    Button(1, false);
  }

  Display* display_ = nullptr;
  std::vector<Window> hosts_;
};
