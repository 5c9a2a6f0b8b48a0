#pragma once
// What the Windows editor tests need of a host: frames to open editors in and
// the editor window inside one, mouse positions, a bounded message pump, a way
// to answer modal menus and dialogs, and the pixels a window shows.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A window standing for a host's editor frame: top-level with a thin border
// (a caption would hand it to a window manager, whose absence under Xvfb costs
// Wine seconds per window), or a plain child of another frame. It records the
// keys that reach it.
class HostFrame {
 public:
  HostFrame(int x, int y, int width, int height, HWND parent = nullptr) {
    RegisterFrameClass();
    const DWORD style =
        parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_BORDER | WS_VISIBLE;
    hwnd = CreateWindowExA(0, kClassName, "Grittbox test host", style, x, y, width, height, parent,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~HostFrame() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  HostFrame(const HostFrame&) = delete;
  HostFrame& operator=(const HostFrame&) = delete;

  SIZE OuterSize() const {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  HWND hwnd = nullptr;
  std::vector<WPARAM> keysDown;
  std::vector<WPARAM> keysUp;

 private:
  static constexpr const char* kClassName = "GrittboxTestFrame";
  static void RegisterFrameClass() {
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    frameClass.lpszClassName = kClassName;
    RegisterClassA(&frameClass);  // fails harmlessly once registered
  }
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = reinterpret_cast<HostFrame*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (frame != nullptr && message == WM_KEYDOWN) frame->keysDown.push_back(wParam);
    if (frame != nullptr && message == WM_KEYUP) frame->keysUp.push_back(wParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
};

// The editor window a host frame holds, or null.
inline HWND EditorIn(HWND frame) {
  return FindWindowExA(frame, nullptr, "IPluginWndClass", nullptr);
}

// A point of a window's client area as mouse messages carry it.
inline LPARAM ClientPoint(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Dispatches this thread's messages until done() holds or timeoutMs passed;
// whether done() held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// Answers the modal windows of one class ("#32768" for menus, "#32770" for
// dialogs and message boxes) that this thread shows while it lives: a thread
// timer, which the modal loops dispatch, hands each newly shown one to answer
// once, after noting the texts of the window and its children.
class ModalAnswerer {
 public:
  ModalAnswerer(const char* className, std::function<void(HWND)> answer)
      : className_(className), answer_(std::move(answer)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, Tick);
  }
  ~ModalAnswerer() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // Whether any answered window or one of its children showed text.
  bool Showed(const std::string& text) const {
    for (const auto& seen : texts) {
      if (seen.find(text) != std::string::npos) return true;
    }
    return false;
  }
  int Answered() const { return static_cast<int>(answered_.size()); }

  std::vector<std::string> texts;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr) EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
  }
  static BOOL CALLBACK Visit(HWND hwnd, LPARAM) {
    ModalAnswerer* self = current_;
    if (self == nullptr || !IsWindowVisible(hwnd)) return TRUE;
    char name[64] = "";
    GetClassNameA(hwnd, name, sizeof name);
    if (self->className_ != name) return TRUE;
    for (HWND seen : self->answered_) {
      if (seen == hwnd) return TRUE;
    }
    self->answered_.push_back(hwnd);
    self->NoteTexts(hwnd);
    EnumChildWindows(hwnd, NoteChild, 0);
    self->answer_(hwnd);
    return FALSE;
  }
  static BOOL CALLBACK NoteChild(HWND child, LPARAM) {
    if (current_ != nullptr) current_->NoteTexts(child);
    return TRUE;
  }
  void NoteTexts(HWND hwnd) {
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    if (text[0] != '\0') texts.push_back(text);
  }

  static inline ModalAnswerer* current_ = nullptr;
  std::string className_;
  std::function<void(HWND)> answer_;
  std::vector<HWND> answered_;
  UINT_PTR timer_ = 0;
};

// Posts key presses to a window, as a user typing into a modal loop would.
inline void PostKeys(HWND hwnd, std::initializer_list<WPARAM> keys) {
  for (WPARAM key : keys) {
    PostMessageA(hwnd, WM_KEYDOWN, key, 0);
    PostMessageA(hwnd, WM_KEYUP, key, 0);
  }
}

// The pixels a window shows in its client area, rows top to bottom, as 0xRRGGBB.
inline std::vector<uint32_t> WindowPixels(HWND hwnd, int width, int height) {
  std::vector<uint32_t> pixels;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  HDC screen = GetDC(hwnd);
  if (BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY)) {
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels.push_back(words[i] & 0xFFFFFFu);
  }
  ReleaseDC(hwnd, screen);
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return pixels;
}
