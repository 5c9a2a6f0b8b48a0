#pragma once
#include <windows.h>

#include <memory>

#include "core/heap_string.h"
#include "graphics/graphics.h"

// The editor's window host on Windows: a child window of the host's editor
// frame, redrawn from its own timer. Everything here runs on the thread that
// owns the host's window, unless an operation says otherwise. Its input goes
// through the graphics core's routing calls, which take the instance lock;
// its modal menus, dialogs, boxes and shell calls let go of that lock while
// they wait, so a host's audio thread never waits on a person.
class IGraphicsWin : public IGraphics {
 public:
  // The inline entry field's states; the editor's timer finishes what the
  // field's messages decide.
  enum EntryState {
    EntryIdle = 0,
    EntryFocused = 1,
    EntryRepainted = 2,
    EntryCancel = 3,
    EntryCommit = 4,
  };
  // The timer that drives redrawing.
  static constexpr UINT_PTR kRedrawTimerId = 2;

  IGraphicsWin(IPluginBase* plug, int width, int height, int framesPerSecond = 25);
  ~IGraphicsWin() override;

  // ---- Window (editor_window_win.cpp) -------------------------------------
  // Host's window thread, under the instance lock (the dispatcher's): shows
  // the editor inside parent at (0, 0) and the editor's size; reopened in the
  // same parent without a close, where and as large as the earlier window
  // stood. Returns the editor's window, or null.
  void* OpenEditorWindow(void* parent) override;
  // Host's window thread, under the instance lock: ends a drag in progress
  // (the host hears the end of its edit), then removes the window.
  void CloseEditorWindow() override;
  void* NativeWindow() override { return window; }
  bool HasWindow() override { return window != nullptr; }
  const char* BackendName() override { return "Windows GDI"; }
  // Window thread: new editor size; the controls must be attached again. The
  // host's frames around the editor grow and shrink with it. An open entry
  // field closes first.
  void ChangeSize(int width, int height) override;
  // Window thread, inside a paint cycle, under the instance lock: copies that
  // area of the canvas to the window.
  bool PresentArea(const IBounds& area) override;
  // Window thread: hides the pointer and puts it back where it was.
  void ConcealCursor() override;
  void RevealCursor() override;
  void ReservedHookC() override {}
  // Window thread: the image stored in moduleHandle as resource "PNG" id.
  PIX_MemBitmap* LoadImageResource(int id, const char* fileName) override;

  // How many editor windows of this library use the window class.
  static int WindowClassUsers();

  // ---- Popup menu (popup_menu_win.cpp) ------------------------------------
  // Window thread: shows the menu under the anchor and waits for the user's
  // choice, with the instance lock released; returns the list that holds it,
  // with its chosen set, or null.
  IMenuList* RunPopupMenu(IMenuList& menu, const IBounds& anchor) override;

  // ---- Entry field (entry_field_win.cpp) ----------------------------------
  // Window thread: opens a text field over area for the control's value; the
  // editor's timer commits or cancels it.
  void BeginTextEntry(IControl* control, const ITextStyle& style, const IBounds& area,
                      const char* initialText, IParameter* param) override;
  // Window thread: the open field is closed on the next tick without a value.
  void AbortTextEntry() override;

  // ---- Dialogs (file_dialog_win.cpp, color_dialog_win.cpp) ----------------
  // Window thread, modal, with the instance lock released while it waits: the
  // user's file; empty when cancelled or without window.
  void AskForFile(HeapString& fileName, int mode, HeapString& folder,
                  const char* extensions) override;
  // Window thread, modal, lock released likewise: true with the chosen red,
  // green and blue when confirmed.
  bool AskForColor(IColorARGB& color, const char* prompt) override;

  // ---- Messages and the browser (message_box_win.cpp, web_address_win.cpp) -
  // Window thread, modal, lock released likewise: the button pressed.
  int ShowMessage(const char* text, const char* caption, int type) override;
  // Window thread, lock released likewise: opens the address in the user's
  // browser, after asking when a confirmation text is given; false when
  // declined or refused.
  bool OpenWebAddress(const char* address, const char* caption, const char* confirmation,
                      const char* failure) override;

  // ---- Folders and clipboard (folders_win.cpp, clipboard_win.cpp) ---------
  // Any thread: well-known folders, with a trailing backslash where noted.
  void HostFolder(HeapString& out) override;
  void LibraryFolder(HeapString& out) override;
  void DesktopFolder(HeapString& out) override;
  void AppDataFolder(HeapString& out, bool systemWide) override;
  void UserAppDataFolder(HeapString& out) override;
  // Window thread: the clipboard's Unicode text in UTF-8; false and "" without one.
  bool ReadClipboardText(HeapString& out) override;

  // ---- State, in the order the window host fills it -----------------------
  HINSTANCE moduleHandle = nullptr;  // the plug-in library's; set by its creator
  HWND window = nullptr;
  HWND entryWindow = nullptr;
  HWND tooltipWindow = nullptr;
  IControl* entryControl = nullptr;  // not owned
  IParameter* entryParam = nullptr;  // not owned
  WNDPROC entryPrevProc = nullptr;
  int entryState = EntryIdle;
  bool tooltipShown = false;
  int tooltipIndex = -1;
  std::unique_ptr<COLORREF[]> customColors;  // 16, from the first colour dialog on
  HWND parentWindow = nullptr;
  HWND mainWindow = nullptr;
  HeapString mainWindowClass{128};
  HFONT entryFont = nullptr;          // the open entry field's, released with it
  bool lostWindowHoldsClass = false;  // a window the host destroyed still counts as a class user

 protected:
  // Window thread, under the instance lock: asks for a paint of area and has
  // it delivered now.
  void RepaintArea(const IBounds& area) override;

 private:
  friend LRESULT CALLBACK EditorWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK EntryFieldProc(HWND, UINT, WPARAM, LPARAM);

  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Removes the window without a word to the host (the plug-in may be going).
  void DestroyEditorWindow();
  // The host destroyed our window along with its own: forgets it.
  void WindowDestroyedByHost();
  // Gives up the class reference of a window the host destroyed.
  void ReleaseLostWindowClass();
  void TimerTick();
  void PointerMoved(int x, int y, WPARAM flags);
  void WheelTurned(WPARAM wParam, LPARAM lParam);
  void KeyDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void CreateTooltips();
  void ShowTooltip();
  void HideTooltip();
  // The entry field's end, decided by its state.
  void FinishTextEntry();
  void CommitTextEntry();
  void CloseTextEntry();
  HWND FindMainWindow();
};

// The editor window's and the entry field's message procedures. Window thread.
LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EntryFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
