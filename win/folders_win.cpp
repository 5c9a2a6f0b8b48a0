// Well-known folders: the host's and the plug-in's, the desktop and the
// application-data folders.
#include "win/folders_win.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>

#include "win/graphics_win.h"

namespace {
constexpr DWORD kPathSize = 256;

// The result is cleared first, so every early return leaves it empty.
void FolderOfModule(HMODULE module, HeapString& out) {
  out.Set("");
  char path[kPathSize];
  // GetModuleFileNameA returns the full buffer size when the path was cut.
  const DWORD length = GetModuleFileNameA(module, path, kPathSize);
  // A cut path would name some other folder.
  if (length == 0 || length >= kPathSize) return;
  // The length is below kPathSize here, so this index is in range.
  path[length] = '\0';
  FolderOfPath(path, out);
}
}  // namespace

void FolderOfPath(const char* path, HeapString& folder) {
  folder.Set("");
  const char* last = std::strrchr(path, '\\');
  if (last == nullptr || last[1] == '\0') return;
  // "C:\a\b.dll" gives "C:\a\": the 4 characters before the backslash at offset 4, plus the
  // backslash.
  folder.Set(path, static_cast<int32_t>(last - path) + 1);
}

void IGraphicsWin::HostFolder(HeapString& out) {
  // A null module names the executable that loaded the library, that is the host.
  FolderOfModule(nullptr, out);
}

void IGraphicsWin::LibraryFolder(HeapString& out) {
  FolderOfModule(moduleHandle, out);
}

void IGraphicsWin::DesktopFolder(HeapString& out) {
  char path[MAX_PATH] = "";
  // The shell's path is stored as it comes back, with no backslash added; on failure the result is
  // empty.
  out.Set(SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE) ? path : "");
}

void IGraphicsWin::AppDataFolder(HeapString& out, bool systemWide) {
  char path[MAX_PATH] = "";
  // The all-users data folder for systemWide, otherwise the current user's local one.
  const int which = systemWide ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA;
  out.Set(SUCCEEDED(SHGetFolderPathA(nullptr, which, nullptr, 0, path)) ? path : "");
}

void IGraphicsWin::UserAppDataFolder(HeapString& out) {
  AppDataFolder(out, false);
}
