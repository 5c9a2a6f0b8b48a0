// The editor's child window: its class, opening and closing, the message
// procedure, the redraw timer, painting, pointer and key routing, and resizing.
#include <windows.h>

#include <windowsx.h>

#include "core/plugin_base.h"
#include "graphics/redraw_period.h"
#include "imaging/sys_bitmap.h"
#include "win/editor_input_win.h"
#include "win/graphics_win.h"

namespace {
constexpr const char* kWindowClassName = "IPluginWndClass";
constexpr const char* kWindowTitle = "IPlugin";
constexpr int kWheelNotch = 120;

// Editor windows of all instances are opened and closed on the host's window
// thread, one after another, so these two need no lock.
int windowClassUsers = 0;
double pendingFramesPerSecond = 25.0;

// Takes a reference on the window class, registering it for the first user.
void HoldWindowClass(HINSTANCE module) {
  if (windowClassUsers++ > 0) return;
  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = EditorWindowProc;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
  windowClass.lpszClassName = kWindowClassName;
  RegisterClassA(&windowClass);
}

void ReleaseWindowClass(HINSTANCE module) {
  if (--windowClassUsers == 0) UnregisterClassA(kWindowClassName, module);
}

// A null module stands for the program itself, which is what the window
// functions take it for; naming it keeps registering and unregistering alike.
HINSTANCE ClassModule(HINSTANCE module) {
  return module != nullptr ? module : GetModuleHandleA(nullptr);
}

IGraphicsWin* GraphicsOfWindow(HWND hwnd) {
  return reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

SIZE OuterSize(HWND hwnd) {
  RECT r{};
  if (hwnd != nullptr) GetWindowRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A plain child window grows with the editor inside it; an MDI child is the
// user's to size.
bool FollowsEditorSize(HWND hwnd) {
  return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) != 0 &&
         (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) == 0;
}

void Resize(HWND hwnd, int width, int height) {
  SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT RectOf(const IBounds& b) {
  return RECT{b.left, b.top, b.right, b.bottom};
}
}  // namespace

int IGraphicsWin::WindowClassUsers() {
  return windowClassUsers;
}

void* IGraphicsWin::OpenEditorWindow(void* parent) {
  HWND parentHwnd = static_cast<HWND>(parent);
  POINT position{0, 0};
  SIZE size{Width(), Height()};
  if (window != nullptr) {
    // Opened again in the same parent without a close: where and as large as
    // the old window stands. In another parent it starts afresh, and a window
    // that went with the host's frame has no rectangle left to read.
    if (IsWindow(window) && GetParent(window) == parentHwnd) {
      RECT old{};
      GetWindowRect(window, &old);
      size = SIZE{old.right - old.left, old.bottom - old.top};
      position = POINT{old.left, old.top};
      ScreenToClient(parentHwnd, &position);
    }
    CloseEditorWindow();
  }
  if (parentHwnd != parentWindow) mainWindow = nullptr;  // found again under the new parent
  parentWindow = parentHwnd;
  ReleaseLostWindowClass();
  const HINSTANCE module = ClassModule(moduleHandle);
  HoldWindowClass(module);
  pendingFramesPerSecond = static_cast<double>(FramesPerSecond());
  window = CreateWindowExA(0, kWindowClassName, kWindowTitle, WS_CHILD | WS_VISIBLE, position.x,
                           position.y, size.cx, size.cy, parentHwnd, nullptr, module, this);
  if (window == nullptr) {
    ReleaseWindowClass(module);
    return nullptr;
  }
  for (int i = 0; i < ControlCount(); ++i) ControlAtIndex(i)->MarkDirty(false);
  if (showTooltips) CreateTooltips();
  return window;
}

void IGraphicsWin::CloseEditorWindow() {
  // The host hears the end of an edit a press began before the window goes;
  // it may close us again from inside that notification.
  if (window != nullptr) EndPointerDrag();
  DestroyEditorWindow();
}

void IGraphicsWin::DestroyEditorWindow() {
  if (window == nullptr) return;
  if (entryWindow != nullptr) CloseTextEntry();
  if (tooltipWindow != nullptr) {
    DestroyWindow(tooltipWindow);
    tooltipWindow = nullptr;
    tooltipShown = false;
    tooltipIndex = -1;
  }
  // Cleared first: the messages of its destruction find no editor behind it.
  HWND closing = window;
  window = nullptr;
  DestroyWindow(closing);
  ReleaseWindowClass(ClassModule(moduleHandle));
}

void IGraphicsWin::WindowDestroyedByHost() {
  // Its children go with it; the entry field gets its own procedure back
  // first, so that it cleans up after itself.
  if (entryWindow != nullptr) CloseTextEntry();
  tooltipWindow = nullptr;
  tooltipShown = false;
  tooltipIndex = -1;
  window = nullptr;
  // The class cannot be unregistered while this window still exists.
  lostWindowHoldsClass = true;
  // A drag it carried is over: the host hears the end of its edit.
  EndPointerDrag();
}

void IGraphicsWin::ReleaseLostWindowClass() {
  if (!lostWindowHoldsClass) return;
  lostWindowHoldsClass = false;
  ReleaseWindowClass(ClassModule(moduleHandle));
}

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    SetTimer(hwnd, IGraphicsWin::kRedrawTimerId, RedrawPeriodMs(pendingFramesPerSecond), nullptr);
    SetFocus(hwnd);
    return 0;
  }
  IGraphicsWin* graphics = GraphicsOfWindow(hwnd);
  if (graphics == nullptr || graphics->window != hwnd) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return graphics->HandleMessage(hwnd, message, wParam, lParam);
}

LRESULT IGraphicsWin::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing must always go through CloseEditorWindow: the default handling
  // would destroy the window behind the editor's back.
  if (message == WM_CLOSE) {
    CloseEditorWindow();
    return 0;
  }
  // Our own closing clears window first; this is the host destroying its frame.
  if (message == WM_DESTROY) {
    WindowDestroyedByHost();
    return 0;
  }
  // While the entry field has the focus the editor neither paints nor ticks;
  // a click beside the field abandons it.
  if (entryWindow != nullptr && entryState == EntryFocused) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
      entryState = EntryCancel;
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT: {
      RECT update{};
      if (GetUpdateRect(hwnd, &update, FALSE)) {
        // The controls' values may be changing on a host's audio thread.
        MutexHolder hold(InstanceLock());
        DrawArea(IBounds{update.left, update.top, update.right, update.bottom});
      }
      // An editor without controls presents nothing; the paint cycle must end anyway.
      if (GetUpdateRect(hwnd, nullptr, FALSE)) ValidateRect(hwnd, nullptr);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(hwnd, message, wParam, lParam);
      return 0;
    case WM_KEYUP:
      SendMessageA(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kRedrawTimerId) TimerTick();
      return 0;
    case WM_CTLCOLOREDIT: {
      if (entryControl == nullptr) return 0;
      HDC dc = reinterpret_cast<HDC>(wParam);
      const ITextStyle& style = entryControl->textStyle;
      const COLORREF background =
          RGB(style.entryBackground.R, style.entryBackground.G, style.entryBackground.B);
      SetBkColor(dc, background);
      SetTextColor(dc,
                   RGB(style.entryForeground.R, style.entryForeground.G, style.entryForeground.B));
      SetBkMode(dc, OPAQUE);
      // The brush fills the field beyond its text: the same colour as behind the text.
      SetDCBrushColor(dc, background);
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_MOUSEMOVE:
      PointerMoved(x, y, wParam);
      return 0;
    // The middle button is not the editor's (as on X11): it neither captures
    // the pointer nor begins an edit.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      HideTooltip();
      if (entryWindow != nullptr) {
        entryState = EntryCommit;
      } else {
        SetFocus(hwnd);
        SetCapture(hwnd);
        HandleMouseDown(x, y, KeysFromMessage(wParam));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // Released after the release is handled, so losing the capture finds
      // no drag left to cut short.
      HandleMouseUp(x, y, KeysFromMessage(wParam));
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the pointer during a drag: its release will go
      // there, so the drag and its edit end now.
      if (reinterpret_cast<HWND>(lParam) != hwnd && CaptureIndex() >= 0) EndPointerDrag();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (HandleDoubleClick(x, y, KeysFromMessage(wParam))) SetCapture(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
      WheelTurned(wParam, lParam);
      return 0;
    case WM_MOUSEHOVER:
      ShowTooltip();
      return 0;
    case WM_MOUSELEAVE:
      HideTooltip();
      HandleMouseLeave();
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void IGraphicsWin::KeyDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  IEditorKey key;
  if (VirtualKeyToEditorKey(wParam, key)) {
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(hwnd, &pointer);
    if (HandleKeyDown(pointer.x, pointer.y, key)) return;
  }
  // Keys the editor does not take belong to the host: its shortcuts and transport.
  SendMessageA(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
  DefWindowProcA(hwnd, message, wParam, lParam);
}

void IGraphicsWin::TimerTick() {
  if (entryWindow != nullptr && entryState != EntryIdle) {
    // A committed entry changes a control's value, which a host's parameter
    // change may be writing meanwhile.
    MutexHolder hold(InstanceLock());
    FinishTextEntry();
    return;
  }
  RedrawDirtyArea();
}

void IGraphicsWin::RepaintArea(const IBounds& area) {
  if (window == nullptr) return;
  const RECT dirty = RectOf(area);
  InvalidateRect(window, &dirty, FALSE);
  const bool fieldOpen = entryWindow != nullptr && entryControl != nullptr;
  if (fieldOpen) {
    // The field covers its control; painting the editor there would hide it.
    const RECT underField = RectOf(entryControl->drawRect);
    ValidateRect(window, &underField);
  }
  UpdateWindow(window);
  if (fieldOpen) entryState = EntryRepainted;
}

bool IGraphicsWin::PresentArea(const IBounds& area) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window, &paint);
  PIX_SysBitmap* canvas = Canvas();
  if (target != nullptr && canvas != nullptr) {
    BitBlt(target, area.left, area.top, area.Width(), area.Height(),
           static_cast<HDC>(canvas->DrawingContext()), area.left, area.top, SRCCOPY);
  }
  EndPaint(window, &paint);
  return true;
}

void IGraphicsWin::PointerMoved(int x, int y, WPARAM flags) {
  const IMouseKeys keys = KeysFromMessage(flags);
  if ((flags & (MK_LBUTTON | MK_RBUTTON)) != 0) {
    // Only a drag that began with a press in the editor moves its controls.
    if (GetCapture() == window && entryWindow == nullptr) HandleMouseDrag(x, y, keys);
    return;
  }
  if (!HandleMouseHover(x, y, keys)) return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = window;
  track.dwHoverTime = HOVER_DEFAULT;
  bool trackedControlChanged = false;
  if (showTooltips && HoverIndex() != tooltipIndex) {
    tooltipIndex = HoverIndex();
    if (tooltipIndex >= 0) track.dwFlags |= TME_HOVER;
    trackedControlChanged = true;
  }
  TrackMouseEvent(&track);
  if (trackedControlChanged) HideTooltip();
}

void IGraphicsWin::WheelTurned(WPARAM wParam, LPARAM lParam) {
  if (entryWindow != nullptr) {
    entryState = EntryCancel;
    return;
  }
  const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / kWheelNotch;
  // The wheel's position comes in screen coordinates.
  RECT frame{};
  GetWindowRect(window, &frame);
  const int x = GET_X_LPARAM(lParam) - frame.left;
  const int y = GET_Y_LPARAM(lParam) - frame.top;
  HandleMouseWheel(x, y, KeysFromMessage(GET_KEYSTATE_WPARAM(wParam)), steps);
}

void IGraphicsWin::ChangeSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  const int dw = width - Width();
  const int dh = height - Height();
  // The controls are about to go: nothing may keep pointing at one of them.
  if (entryWindow != nullptr) CloseTextEntry();
  HideTooltip();
  tooltipIndex = -1;
  IGraphics::ChangeSize(width, height);
  if (!HasWindow()) return;

  const SIZE own = OuterSize(window);
  HWND parent = nullptr;
  HWND grandparent = nullptr;
  SIZE parentSize{};
  SIZE grandparentSize{};
  if (FollowsEditorSize(window)) {
    parent = GetParent(window);
    if (parent != nullptr) {
      parentSize = OuterSize(parent);
      if (FollowsEditorSize(parent)) {
        grandparent = GetParent(parent);
        grandparentSize = OuterSize(grandparent);
      }
    }
  }
  Resize(window, own.cx + dw, own.cy + dh);
  const int binding = Plug() != nullptr ? Plug()->BindingKind() : 0;
  if (binding != 1 && binding != 3) {
    if (parent != nullptr) Resize(parent, parentSize.cx + dw, parentSize.cy + dh);
    if (grandparent != nullptr)
      Resize(grandparent, grandparentSize.cx + dw, grandparentSize.cy + dh);
  }
  const RECT all{0, 0, Width(), Height()};
  InvalidateRect(window, &all, FALSE);
}
