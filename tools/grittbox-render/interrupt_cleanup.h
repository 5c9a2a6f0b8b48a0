#pragma once
#include <signal.h>

#include <string>

// Removes the file being written when the process is told to stop (Ctrl-C's
// SIGINT, SIGTERM, a closed terminal's SIGHUP), then ends the process as that
// signal would have. The file's name lives in a process-wide slot, the one
// place a signal handler can reach; one file at a time.

// Main thread, once, before any file is watched. Signals the process was
// started with ignored (a background job's SIGINT) stay ignored.
void InstallInterruptCleanup();

// Names the file to remove; false when the name does not fit the slot. Call
// with StopSignalsHeld in scope, together with creating the file.
bool WatchPendingFile(const std::string& path);
// Empties the slot; call with StopSignalsHeld in scope, together with
// renaming or removing the file.
void ForgetPendingFile();

// Holds back the stop signals for its scope, so creating a file and watching
// it, or renaming it and forgetting it, happen as one step. A signal that
// arrives meanwhile is delivered when the scope ends.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};
