#include "x11/web_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {
constexpr const char* kOpenerName = "xdg-open";
constexpr const char* kShell = "/bin/sh";
// The shell starts the opener in the background and ends at once, so waiting
// for it is quick and the opener, orphaned, is reaped by the system.
constexpr const char* kDetachedOpen = "\"$0\" \"$1\" </dev/null >/dev/null 2>&1 &";

bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != 0; ++text, ++prefix) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

// The opener's full path from the PATH, or "" when there is none.
std::string FindOpener() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::string folders(path);
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + kOpenerName;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return "";
}
}  // namespace

bool IsWebAddress(const char* address) {
  if (address == nullptr) return false;
  const char* rest;
  if (StartsWithIgnoringCase(address, "https://")) {
    rest = address + 8;
  } else if (StartsWithIgnoringCase(address, "http://")) {
    rest = address + 7;
  } else {
    return false;
  }
  if (*rest == 0) return false;
  for (const char* c = address; *c != 0; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool OpenWithDesktopOpener(const char* address) {
  if (!IsWebAddress(address)) return false;
  const std::string opener = FindOpener();
  if (opener.empty()) return false;

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    posix_spawnattr_destroy(&attributes);
    return false;
  }
  // A browser of its own session, with ordinary signals, that inherits none of
  // the host's open files (audio devices, sockets).
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  char* arguments[] = {const_cast<char*>("sh"),          const_cast<char*>("-c"),
                       const_cast<char*>(kDetachedOpen), const_cast<char*>(opener.c_str()),
                       const_cast<char*>(address),       nullptr};
  pid_t shell = 0;
  const int spawned = posix_spawn(&shell, kShell, &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;

  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(shell, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // A host that ignores its children's ends has had the shell reaped already.
  if (waited < 0) return errno == ECHILD;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
