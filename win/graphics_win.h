#pragma once
#include <windows.h>

#include "graphics/graphics.h"

// The editor's window host on Windows: a child window of the host's editor
// frame, redrawn from its own timer. Everything here runs on the thread that
// owns the host's window.
class IGraphicsWin : public IGraphics {
 public:
  IGraphicsWin(IPluginBase* plug, int width, int height, int framesPerSecond = 25);
  ~IGraphicsWin() override;

  bool PresentArea(const IBounds& area) override;
  void AbortTextEntry() override;
  bool HasWindow() override { return window != nullptr; }
  const char* BackendName() override { return "Windows GDI"; }
  int ShowMessage(const char* text, const char* caption, int type) override;
  IMenuList* RunPopupMenu(IMenuList& menu, const IBounds& anchor) override;
  void BeginTextEntry(IControl* control, const ITextStyle& style, const IBounds& area,
                      const char* initialText, IParameter* param) override;
  void HostFolder(HeapString& out) override;
  void LibraryFolder(HeapString& out) override;
  void DesktopFolder(HeapString& out) override;
  void AppDataFolder(HeapString& out, bool systemWide) override;
  void UserAppDataFolder(HeapString& out) override;
  void AskForFile(HeapString& fileName, int mode, HeapString& folder,
                  const char* extensions) override;
  bool AskForColor(IColorARGB& color, const char* prompt) override;
  bool OpenWebAddress(const char* address, const char* caption, const char* confirmation,
                      const char* failure) override;
  void* OpenEditorWindow(void* parent) override;
  void CloseEditorWindow() override;
  void* NativeWindow() override { return window; }
  bool ReadClipboardText(HeapString& out) override;
  void ReservedHookC() override {}
  PIX_MemBitmap* LoadImageResource(int id, const char* fileName) override;

  HINSTANCE moduleHandle = nullptr;  // the plug-in library's; set by its creator
  HWND window = nullptr;
};
