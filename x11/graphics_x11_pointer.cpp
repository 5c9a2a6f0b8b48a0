// The pointer during a drag: held by our window until the release, and hidden
// and put back for fine adjustments.
#include <cstdlib>

#include "x11/graphics_x11.h"
#include "x11/x11_window.h"

namespace {
constexpr uint16_t kGrabEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// An all-transparent cursor: a one-pixel cursor whose mask is clear.
xcb_cursor_t BlankCursor(X11EditorWindow& window) {
  if (window.blankCursor != 0) return window.blankCursor;
  xcb_connection_t* c = window.connection;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, 1, pixmap, window.window, 1, 1);
  const xcb_gcontext_t clear = xcb_generate_id(c);
  const uint32_t foreground[] = {0};
  xcb_create_gc(c, clear, pixmap, XCB_GC_FOREGROUND, foreground);
  const xcb_rectangle_t pixel{0, 0, 1, 1};
  xcb_poly_fill_rectangle(c, pixmap, clear, 1, &pixel);
  xcb_free_gc(c, clear);
  window.blankCursor = xcb_generate_id(c);
  xcb_create_cursor(c, window.blankCursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_pixmap(c, pixmap);
  return window.blankCursor;
}
}  // namespace

void IGraphicsX11::GrabPointer(uint32_t time) {
  if (window_ == nullptr) return;
  // Like capture on other systems: every pointer event reaches our window
  // until the release, wherever the pointer goes. Should another client hold
  // the pointer, the press's own implicit grab still carries the drag.
  const xcb_cursor_t cursor = cursorHidden_ ? BlankCursor(*window_) : xcb_cursor_t(XCB_NONE);
  const xcb_grab_pointer_cookie_t grab =
      xcb_grab_pointer(window_->connection, 0, window_->window, kGrabEvents, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor, time);
  xcb_discard_reply(window_->connection, grab.sequence);
  pointerGrabbed_ = true;
}

void IGraphicsX11::ReleasePointer(uint32_t time) {
  if (!pointerGrabbed_) return;
  pointerGrabbed_ = false;
  if (window_ != nullptr) xcb_ungrab_pointer(window_->connection, time);
}

void IGraphicsX11::ConcealCursor() {
  if (cursorHidden_ || window_ == nullptr || window_->destroyed) return;
  xcb_connection_t* c = window_->connection;
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(c, xcb_query_pointer(c, window_->window), nullptr);
  if (pointer == nullptr) return;
  savedCursorX_ = pointer->root_x;
  savedCursorY_ = pointer->root_y;
  std::free(pointer);
  const xcb_cursor_t blank = BlankCursor(*window_);
  xcb_change_window_attributes(c, window_->window, XCB_CW_CURSOR, &blank);
  if (pointerGrabbed_) xcb_change_active_pointer_grab(c, blank, XCB_CURRENT_TIME, kGrabEvents);
  xcb_flush(c);
  cursorHidden_ = true;
}

void IGraphicsX11::RevealCursor() {
  if (!cursorHidden_) return;
  cursorHidden_ = false;
  if (window_ == nullptr || window_->destroyed) return;
  xcb_connection_t* c = window_->connection;
  xcb_warp_pointer(c, XCB_NONE, window_->root, 0, 0, 0, 0, int16_t(savedCursorX_),
                   int16_t(savedCursorY_));
  const uint32_t parentCursor = XCB_NONE;
  xcb_change_window_attributes(c, window_->window, XCB_CW_CURSOR, &parentCursor);
  if (pointerGrabbed_) xcb_change_active_pointer_grab(c, XCB_NONE, XCB_CURRENT_TIME, kGrabEvents);
  xcb_flush(c);
}
