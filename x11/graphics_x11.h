#pragma once
#include "graphics/graphics.h"

// The editor's window host on Linux: a child window of the host's X11 window,
// redrawn from the host's idle calls. Everything here runs on the host's
// user-interface thread.
class IGraphicsX11 : public IGraphics {
 public:
  IGraphicsX11(IPluginBase* plug, int width, int height, int framesPerSecond = 25);
  ~IGraphicsX11() override;

  bool PresentArea(const IBounds& area) override;
  void AbortTextEntry() override {}
  const char* BackendName() override { return "X11"; }
  // Menus, entry fields, dialogs and message boxes have no native form on X11.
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
  void* NativeWindow() override { return nullptr; }
  bool ReadClipboardText(HeapString& out) override;
  void ReservedHookC() override {}
  // The image built into this binary under id (cmake/resources.cmake).
  PIX_MemBitmap* LoadImageResource(int id, const char* fileName) override;

  void* moduleHandle = nullptr;  // the plug-in library's; set by its creator
};
