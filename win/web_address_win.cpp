// Opening a web address in the user's browser through the shell.
#include <windows.h>

#include <shellapi.h>
#include <wininet.h>

#include "win/graphics_win.h"

namespace {
// The shell reports success with a value above this.
constexpr INT_PTR kShellErrorLimit = 32;
}  // namespace

bool IGraphicsWin::OpenWebAddress(const char* address, const char* caption,
                                  const char* confirmation, const char* failure) {
  // Boxes wait on a person and the shell may take seconds to start a browser.
  MutexReleaser shellWaits(InstanceLock());
  if (confirmation != nullptr && MessageBoxA(window, confirmation, caption, MB_YESNO) != IDYES) {
    return false;
  }
  DWORD connection = 0;
  if (address != nullptr && InternetGetConnectedState(&connection, 0) &&
      reinterpret_cast<INT_PTR>(ShellExecuteA(window, "open", address, nullptr, nullptr,
                                              SW_SHOWNORMAL)) > kShellErrorLimit) {
    return true;
  }
  if (failure != nullptr) MessageBoxA(window, failure, caption, MB_OK);
  return false;
}
