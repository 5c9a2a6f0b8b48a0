// The host's idle calls: the window's events become the graphics core's
// routing calls, and the redraw tick runs once per frame.
#include <time.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/redraw_period.h"
#include "x11/graphics_x11.h"
#include "x11/x11_window.h"

namespace {
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 3;
constexpr uint8_t kWheelForward = 4;
constexpr uint8_t kWheelBackward = 5;
constexpr uint16_t kButtonMasks = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3;

}  // namespace

void IGraphicsX11::IdleEditorWindow() {
  if (window_ == nullptr) return;
  MutexHolder hold(InstanceLock());
  DrainEvents();
  if (window_ == nullptr) return;
  // A frame is due every 1000 / frames-per-second ms, truncated as a timer's
  // period would be; a host idling faster than that repaints no more often.
  if (frameDeadline_.Due(NowMs(), RedrawPeriodMs(FramesPerSecond()))) RedrawDirtyArea();
  if (window_ != nullptr) xcb_flush(window_->connection);
}

int64_t IGraphicsX11::NowMs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int IGraphicsX11::IdlePeriodMs() const {
  return std::max(1, RedrawPeriodMs(FramesPerSecond()) / 2);
}

int IGraphicsX11::EventDescriptor() const {
  if (window_ == nullptr || window_->connection == nullptr) return -1;
  return xcb_get_file_descriptor(window_->connection);
}

void IGraphicsX11::DrainEvents() {
  bool open = true;
  // A host may close the editor from inside a notification we send it.
  while (open && window_ != nullptr) {
    xcb_generic_event_t* event = xcb_poll_for_event(window_->connection);
    if (event == nullptr) break;
    open = HandleEvent(*event);
    std::free(event);
  }
  if (window_ == nullptr) return;
  // The server went away, or destroyed our window with the host's.
  if (!open || xcb_connection_has_error(window_->connection)) CloseWindow(true);
}

bool IGraphicsX11::HandleEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case 0:  // an error for a request of ours, such as a key sent to a vanished host window
      return true;
    case XCB_EXPOSE: {
      const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
      exposed_ = exposed_.Union(
          IBounds{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height});
      if (expose.count == 0) {
        PaintExposed(exposed_);
        exposed_ = IBounds{};
      }
      return true;
    }
    case XCB_BUTTON_PRESS:
      HandleButtonPress(reinterpret_cast<const xcb_button_press_event_t&>(event));
      return true;
    case XCB_BUTTON_RELEASE:
      HandleButtonRelease(reinterpret_cast<const xcb_button_press_event_t&>(event));
      return true;
    case XCB_MOTION_NOTIFY:
      HandleMotion(reinterpret_cast<const xcb_motion_notify_event_t&>(event));
      return true;
    case XCB_ENTER_NOTIFY: {
      const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
      if ((enter.state & kButtonMasks) == 0) {
        HandleMouseHover(enter.event_x, enter.event_y, MouseKeysFromState(enter.state, 0, false));
      }
      return true;
    }
    case XCB_LEAVE_NOTIFY:
      // During a drag the pointer may leave; the drag goes on until the release.
      if (!pointerGrabbed_) HandleMouseLeave();
      return true;
    case XCB_KEY_PRESS:
      HandleKeyPress(reinterpret_cast<const xcb_key_press_event_t&>(event));
      return true;
    case XCB_MAPPING_NOTIFY: {
      const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
      if (mapping.request == XCB_MAPPING_KEYBOARD) {
        LoadX11KeyMap(window_->connection, window_->keyMap);
      }
      return true;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (destroy.window != window_->window) return true;
      window_->destroyed = true;
      return false;
    }
    default:
      return true;
  }
}

void IGraphicsX11::PaintExposed(const IBounds& area) {
  // With the dirty controls included: the draw pass cleans every control,
  // painted or not. Events are handled under the idle call's instance lock.
  IBounds repaint = area;
  FindDirtyArea(repaint);
  DrawArea(repaint);
}

void IGraphicsX11::HandleButtonPress(const xcb_button_press_event_t& event) {
  const int x = event.event_x;
  const int y = event.event_y;
  lastPointerX_ = x;
  lastPointerY_ = y;
  if (event.detail == kWheelForward || event.detail == kWheelBackward) {
    const int steps = event.detail == kWheelForward ? 1 : -1;
    HandleMouseWheel(x, y, MouseKeysFromState(event.state, 0, false), steps);
    return;
  }
  if (event.detail != kLeftButton && event.detail != kRightButton) return;
  const IMouseKeys keys = MouseKeysFromState(event.state, event.detail, true);
  if (IsDoubleClick(clicks_, event.detail, event.time, x, y)) {
    if (HandleDoubleClick(x, y, keys)) GrabPointer(event.time);
    return;
  }
  GrabPointer(event.time);
  // A host that closes the editor as the edit begins ends it with the close.
  HandleMouseDown(x, y, keys);
}

void IGraphicsX11::HandleButtonRelease(const xcb_button_press_event_t& event) {
  if (event.detail != kLeftButton && event.detail != kRightButton) return;
  lastPointerX_ = event.event_x;
  lastPointerY_ = event.event_y;
  ReleasePointer(event.time);
  HandleMouseUp(event.event_x, event.event_y, MouseKeysFromState(event.state, event.detail, false));
}

void IGraphicsX11::HandleMotion(const xcb_motion_notify_event_t& event) {
  lastPointerX_ = event.event_x;
  lastPointerY_ = event.event_y;
  const IMouseKeys keys = MouseKeysFromState(event.state, 0, false);
  if (keys.left || keys.right) {
    // A button held without our grab (pressed elsewhere) drags nothing.
    if (pointerGrabbed_) HandleMouseDrag(event.event_x, event.event_y, keys);
    return;
  }
  HandleMouseHover(event.event_x, event.event_y, keys);
}

void IGraphicsX11::HandleKeyPress(const xcb_key_press_event_t& event) {
  IEditorKey key;
  if (EditorKeyForKeycode(window_->keyMap, event.detail, key) &&
      HandleKeyDown(event.event_x, event.event_y, key)) {
    return;
  }
  if (window_ != nullptr) ForwardKeyToHost(event);
}

void IGraphicsX11::ForwardKeyToHost(const xcb_key_press_event_t& event) {
  int x = 0, y = 0;
  if (!X11WindowOffsetIn(*window_, window_->parent, x, y)) return;
  // The event as the host's window would have had it had we not asked for keys.
  xcb_key_press_event_t forwarded = event;
  forwarded.event = window_->parent;
  forwarded.child = window_->window;
  forwarded.event_x = int16_t(event.event_x + x);
  forwarded.event_y = int16_t(event.event_y + y);
  xcb_send_event(window_->connection, 1, window_->parent, XCB_EVENT_MASK_KEY_PRESS,
                 reinterpret_cast<const char*>(&forwarded));
}
