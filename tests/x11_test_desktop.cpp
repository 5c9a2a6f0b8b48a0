/*
 * Gives the X11 editor tests a shared connection to the test display, a fixture that sets that
 * display up, and helpers for host windows, window trees and faked pointer input. SetUp takes the
 * shared connection, checks that the display has XTest and parks the pointer before calling the
 * test's own set-up. The window helpers record every host in hosts_, and TearDown destroys
 * whatever remains there. DifferingPixels reads a window area back through XGetImage and compares
 * it with the same area of a canvas, using a ChannelView per colour channel.
 */
#include "tests/x11_test_desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {
// A channel of a pixel value as an 8-bit value's top bits, and the same of an
// 8-bit channel, so displays of any depth compare at their own precision.
struct ChannelView {
  // Shift is the number of zero bits below the mask and bits is the width of its run, so a 5-6-5
  // red mask of 0xF800 gives shift 11 and bits 5.
  unsigned long mask;
  int shift = 0;
  int bits = 0;
  explicit ChannelView(unsigned long m) : mask(m) {
    while (m != 0 && (m & 1) == 0) m >>= 1, ++shift;
    while ((m & 1) != 0) m >>= 1, ++bits;
  }
  unsigned FromPixel(unsigned long pixel) const {
    const unsigned value = unsigned((pixel & mask) >> shift);
    // A channel wider than 8 bits keeps only its top 8, so a 10-bit channel is shifted right by 2.
    return bits > 8 ? value >> (bits - 8) : value;
  }
  // Narrows an 8-bit canvas channel to the display's width, so 0xFF against a 5-bit mask becomes
  // 0x1F and equals a full pixel channel.
  unsigned From8Bits(unsigned channel) const { return bits < 8 ? channel >> (8 - bits) : channel; }
};
}  // namespace

Display* TestDisplay() {
  // The static is initialised once, so a failed open stays null for the rest of the program and is
  // not retried.
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DisplayVariable::DisplayVariable() {
  const char* value = std::getenv("DISPLAY");
  // Whether DISPLAY existed is kept apart from its value, so only a value that was really there
  // gets restored.
  had_ = value != nullptr;
  if (had_) saved_ = value;
}

DisplayVariable::~DisplayVariable() {
  if (had_) setenv("DISPLAY", saved_.c_str(), 1);
}

void X11DesktopTest::SetUp() {
  display_ = TestDisplay();
  if (display_ == nullptr) GTEST_SKIP() << "no X display could be opened";
  int event, error, major, minor;
  ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor));
  // Screen -1 moves the pointer on whichever screen it is already on.
  XTestFakeMotionEvent(display_, -1, 2, 2, CurrentTime);  // away from every editor
  XSync(display_, False);
  SetUpOnDesktop();
}

void X11DesktopTest::TearDown() {
  if (display_ == nullptr) return;
  for (Window window : hosts_) XDestroyWindow(display_, window);
  hosts_.clear();
  // Passing True discards events still queued, so nothing from this test's windows reaches the
  // next test.
  XSync(display_, True);  // and drop what the host windows heard
}

Window X11DesktopTest::MakeHostWindow(int x, int y) {
  const Window window =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, 480, 200, 0, 0, 0x404040);
  XSelectInput(display_, window, KeyPressMask);
  XMapWindow(display_, window);
  XSync(display_, False);
  hosts_.push_back(window);
  return window;
}

void X11DesktopTest::DestroyHostWindow(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
  // The window must have come from MakeHostWindow and still be in hosts_.
  hosts_.erase(std::find(hosts_.begin(), hosts_.end(), window));
}

std::vector<Window> X11DesktopTest::Children(Window parent) {
  Window root = 0, ignored = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  // On failure the result is empty and children is not freed.
  if (XQueryTree(display_, parent, &root, &ignored, &children, &count) != 0) {
    found.assign(children, children + count);
    XFree(children);
  }
  return found;
}

Window X11DesktopTest::EditorIn(Window parent) {
  const std::vector<Window> children = Children(parent);
  return children.size() == 1 ? children[0] : 0;
}

std::vector<int> X11DesktopTest::Placement(Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
  return {attributes.x, attributes.y, attributes.width, attributes.height};
}

bool X11DesktopTest::Viewable(Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

int X11DesktopTest::DifferingPixels(Window window, const IBounds& area, PIX_SysBitmap* canvas) {
  XSync(display_, False);
  // The read-back area is in window coordinates.
  XImage* image = XGetImage(display_, window, area.left, area.top, unsigned(area.Width()),
                            unsigned(area.Height()), AllPlanes, ZPixmap);
  // A window that cannot be read returns -1, which Shows treats as a mismatch.
  if (image == nullptr) return -1;
  const ChannelView red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
  int differing = 0;
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // The canvas is read at the same offsets as the window area. Its words are 0xAARRGGBB, and
      // the alpha byte is never compared.
      const uint32_t word =
          canvas->PixelData()[(area.top + y) * canvas->RowPixels() + area.left + x];
      const bool same = red.FromPixel(pixel) == red.From8Bits((word >> 16) & 0xFF) &&
                        green.FromPixel(pixel) == green.From8Bits((word >> 8) & 0xFF) &&
                        blue.FromPixel(pixel) == blue.From8Bits(word & 0xFF);
      differing += same ? 0 : 1;
    }
  }
  XDestroyImage(image);
  return differing;
}

void X11DesktopTest::PointerTo(Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                        &child);
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XSync(display_, False);
}

void X11DesktopTest::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void X11DesktopTest::Click(unsigned button) {
  Button(button, true);
  Button(button, false);
}
