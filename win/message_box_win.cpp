// Message boxes, owned by the host's main window so that they stay in front
// of it and block it.
#include "win/graphics_win.h"

namespace {
constexpr int kClassNameSize = 128;
}  // namespace

int IGraphicsWin::ShowMessage(const char* text, const char* caption, int type) {
  HWND owner = FindMainWindow();
  MutexReleaser boxWaitsOnAPerson(InstanceLock());
  return MessageBoxA(owner, text, caption, static_cast<UINT>(type));
}

HWND IGraphicsWin::FindMainWindow() {
  if (mainWindow != nullptr) return mainWindow;
  if (parentWindow == nullptr) return nullptr;
  HWND top = parentWindow;
  while (HWND up = GetParent(top)) top = up;
  mainWindow = top;
  char className[kClassNameSize] = "";
  GetClassNameA(top, className, sizeof className);
  mainWindowClass.Set(className);
  return mainWindow;
}
