#include "tools/grittbox-render/interrupt_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The slot: written only while the stop signals are held back, read by the handler.
char pendingPath[PATH_MAX];
volatile sig_atomic_t pendingArmed = 0;

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  if (pendingArmed) unlink(pendingPath);
  // The handler was reset to the default on entry (SA_RESETHAND): the signal,
  // raised again, ends the process once the handler returns.
  raise(signal);
  errno = savedErrno;
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}
}  // namespace

void InstallInterruptCleanup() {
  for (int signal : kStopSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = StopSignalSet();
    sigaction(signal, &action, nullptr);
  }
}

bool WatchPendingFile(const std::string& path) {
  if (path.size() >= sizeof pendingPath) return false;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pendingArmed = 1;
  return true;
}

void ForgetPendingFile() {
  pendingArmed = 0;
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = StopSignalSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}
