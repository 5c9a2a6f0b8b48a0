#pragma once
#include <xcb/xcb.h>

#include <cstdint>

#include "core/heap_buffer.h"
#include "graphics/frame_deadline.h"
#include "graphics/graphics.h"
#include "x11/x11_input.h"

struct X11EditorWindow;

// The editor's window host on Linux: a child window of the host's X11 window,
// on a connection of its own. Linux hosts give an editor no timer: their idle
// calls drain its events and, once per frame on a schedule of deadlines,
// repaint what changed.
// Everything here runs on the host's user-interface thread; the host's editor
// calls arrive under the instance lock, and painting takes it too.
class IGraphicsX11 : public IGraphics {
 public:
  IGraphicsX11(IPluginBase* plug, int width, int height, int framesPerSecond = 25);
  ~IGraphicsX11() override;

  // ---- The window ----------------------------------------------------------
  // parent carries the host's X11 window id. Returns our window's id, or null
  // when there is no display or no such window; nothing changes then. The
  // window opens at (0, 0) and the editor's size; opened again in the same
  // parent without a close, where and as large as the earlier one stood.
  void* OpenEditorWindow(void* parent) override;
  // Ends a drag in progress (the host hears the end of its edit), then closes.
  void CloseEditorWindow() override;
  // Handles the window's events and runs the redraw tick when a frame is due:
  // one period after the previous frame was due (FrameDeadline).
  void IdleEditorWindow() override;
  // Twice a frame, so a host's timer meets every deadline a frame late at
  // most, and keeps all frames; the connection's descriptor while the window
  // is open.
  int IdlePeriodMs() const override;
  int EventDescriptor() const override;
  // Our window's id (pointer-sized) while open, else null.
  void* NativeWindow() override;
  void ChangeSize(int width, int height) override;
  bool PresentArea(const IBounds& area) override;
  const char* BackendName() override { return "X11"; }

  // ---- The pointer ---------------------------------------------------------
  // Hides the pointer over the editor, remembering where it was; Reveal puts
  // it back there and shows it.
  void ConcealCursor() override;
  void RevealCursor() override;

  // ---- Not available on X11: no native menus, entry fields, dialogs or
  // message boxes. Each answers as its failure does: 0, null, false or "".
  void AbortTextEntry() override {}
  int ShowMessage(const char* text, const char* caption, int type) override;
  IMenuList* RunPopupMenu(IMenuList& menu, const IBounds& anchor) override;
  void BeginTextEntry(IControl* control, const ITextStyle& style, const IBounds& area,
                      const char* initialText, IParameter* param) override;
  void AskForFile(HeapString& fileName, int mode, HeapString& folder,
                  const char* extensions) override;
  bool AskForColor(IColorARGB& color, const char* prompt) override;
  bool ReadClipboardText(HeapString& out) override;

  // ---- The desktop ---------------------------------------------------------
  // Hands a web address to the desktop's opener and returns without waiting.
  // Without message boxes, a confirmation cannot be asked (false, nothing
  // opened) and a failure text is not shown.
  bool OpenWebAddress(const char* address, const char* caption, const char* confirmation,
                      const char* failure) override;
  void HostFolder(HeapString& out) override;
  void LibraryFolder(HeapString& out) override;
  void DesktopFolder(HeapString& out) override;
  void AppDataFolder(HeapString& out, bool systemWide) override;
  void UserAppDataFolder(HeapString& out) override;

  void ReservedHookC() override {}
  // The image built into this binary under id (cmake/resources.cmake).
  PIX_MemBitmap* LoadImageResource(int id, const char* fileName) override;

  void* moduleHandle = nullptr;  // the plug-in library's; set by its creator

 protected:
  // The clock the redraw ticks are scheduled by, in ms: the system's
  // monotonic clock; tests put one of their own in. Editor thread.
  virtual int64_t NowMs() const;

 private:
  // Closes the window and its connection. With endDrag, a drag in progress is
  // finished first, so the host hears the end of its edit.
  void CloseWindow(bool endDrag);
  // Handles every event that has arrived; closes the window when the server
  // destroyed it or the connection broke.
  void DrainEvents();
  // False once the window is gone.
  bool HandleEvent(const xcb_generic_event_t& event);
  void HandleButtonPress(const xcb_button_press_event_t& event);
  void HandleButtonRelease(const xcb_button_press_event_t& event);
  void HandleMotion(const xcb_motion_notify_event_t& event);
  void HandleKeyPress(const xcb_key_press_event_t& event);
  // Passes a key no control took on to the host's window, as if we had not
  // asked for it.
  void ForwardKeyToHost(const xcb_key_press_event_t& event);
  // Repaints an area the server lost, with whatever is dirty besides. Under
  // the instance lock.
  void PaintExposed(const IBounds& area);
  void GrabPointer(uint32_t time);
  void ReleasePointer(uint32_t time);
  bool ResizeStaging(int width, int height);

  X11EditorWindow* window_ = nullptr;  // owned; null while closed
  HeapBuffer staging_{65536};          // one editor's pixels in the server's layout
  IBounds exposed_;                    // exposures gathered until the last of a series
  X11ClickHistory clicks_;
  bool pointerGrabbed_ = false;
  FrameDeadline frameDeadline_;  // restarted with each window
  int lastPointerX_ = 0;
  int lastPointerY_ = 0;
};
