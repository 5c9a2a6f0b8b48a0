/*
 * Finds the host program's folder, the plug-in library's folder, and the desktop and application
 * data folders, from /proc, the dynamic loader, XDG variables and the user-dirs settings file.
 * Each public function first sets out to "", so any failure leaves it empty. Environment values
 * that must be absolute go through AbsoluteEnvironment. The desktop comes from user-dirs.dirs
 * before the ~/Desktop fallback.
 */
#include "x11/user_folders.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The folder of a file's path, with its final "/"; "" without one.
void SetFolderOf(HeapString& out, const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return;
  // The length keeps the slash: for "/opt/host/bin/app" the last slash is at index 13, so 14
  // characters give "/opt/host/bin/". Without a slash out is left as it was, which callers have
  // already set to "".
  out.Set(path, int32_t(slash - path + 1));
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A variable that must be an absolute path to count, as the XDG rules have it.
std::string AbsoluteEnvironment(const char* name) {
  std::string value = Environment(name);
  return !value.empty() && value[0] == '/' ? value : "";
}

// XDG_DESKTOP_DIR="$HOME/..." from the user-dirs settings file, or "".
std::string DesktopFromUserDirs(const std::string& home) {
  std::string config = AbsoluteEnvironment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
  if (file == nullptr) return "";
  std::string found;
  char line[PATH_MAX + 64];
  const char* key = "XDG_DESKTOP_DIR=\"";
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, key, std::strlen(key)) != 0) continue;
    std::string value(line + std::strlen(key));
    const size_t quote = value.find('"');
    if (quote == std::string::npos) break;
    value.resize(quote);
    // "$HOME/Desktop" becomes home + "/Desktop"; a value shorter than "$HOME" compares unequal and
    // falls to the absolute-path test.
    if (value.compare(0, 5, "$HOME") == 0) {
      found = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
    // Only the first XDG_DESKTOP_DIR line counts; a value that is neither $HOME-based nor absolute
    // leaves found empty, so the caller falls back to ~/Desktop.
    break;
  }
  std::fclose(file);
  return found;
}
}  // namespace

void FindHostFolder(HeapString& out) {
  out.Set("");
  char path[PATH_MAX];
  // readlink writes no terminator, so one byte is kept free for it; a failure gives -1 and leaves
  // out empty.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return;
  path[length] = 0;
  SetFolderOf(out, path);
}

void FindLibraryFolder(HeapString& out) {
  out.Set("");
  Dl_info info{};
  // Looking up the address of this very function names the shared object that contains this code,
  // not the host's program.
  if (dladdr(reinterpret_cast<void*>(&FindLibraryFolder), &info) == 0 ||
      info.dli_fname == nullptr) {
    return;
  }
  // The loader keeps the name the host gave, which may be relative.
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return;
  SetFolderOf(out, resolved);
}

void FindDesktopFolder(HeapString& out) {
  out.Set("");
  const std::string home = AbsoluteEnvironment("HOME");
  if (home.empty()) return;
  const std::string desktop = DesktopFromUserDirs(home);
  out.Set((desktop.empty() ? home + "/Desktop" : desktop).c_str());
}

void FindAppDataFolder(HeapString& out, bool systemWide) {
  out.Set("");
  if (systemWide) {
    const std::string dirs = Environment("XDG_DATA_DIRS");
    // With no ':' find gives npos and the whole value is taken; "/opt/share:/usr/share" gives
    // "/opt/share", while an empty or relative first entry gives "/usr/local/share".
    const std::string first = dirs.substr(0, dirs.find(':'));
    out.Set(!first.empty() && first[0] == '/' ? first.c_str() : "/usr/local/share");
    return;
  }
  const std::string dataHome = AbsoluteEnvironment("XDG_DATA_HOME");
  if (!dataHome.empty()) {
    out.Set(dataHome.c_str());
    return;
  }
  const std::string home = AbsoluteEnvironment("HOME");
  // Without an absolute HOME, out stays "".
  if (!home.empty()) out.Set((home + "/.local/share").c_str());
}
