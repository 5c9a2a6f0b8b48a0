#pragma once
// The run loop a Linux host lends a plug-in's editor (IRunLoop), run by the
// test itself: descriptors watched with poll, timers by their period, each
// handler called through its interface's slot on the test's thread. Like
// Ardour's, it refuses a second handler for one descriptor and a timer of 0 ms.
#include <chrono>
#include <functional>
#include <vector>

#include "tests/vst3_host.h"

namespace host3 {

class RunLoop : public Counted {
 public:
  RunLoop();
  ~RunLoop();
  void* Loop() { return &loop_; }

  // Runs until done() holds or timeoutMs passes; whether done() held.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);
  void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
  }

  int EventHandlers() const { return static_cast<int>(events_.size()); }
  int Timers() const { return static_cast<int>(timers_.size()); }
  // The period of the only timer, 0 without one.
  uint64_t TimerPeriod() const { return timers_.empty() ? 0 : timers_.front().periodMs; }
  int WatchedDescriptor() const { return events_.empty() ? -1 : events_.front().fd; }
  int calls = 0;  // handler calls made

 private:
  friend struct RunLoopTables;
  struct EventWatch {
    void* handler;
    int fd;
  };
  struct Timer {
    void* handler;
    uint64_t periodMs;
    std::chrono::steady_clock::time_point due;
  };
  // One round: waits for a descriptor or the next timer, then calls them.
  void RunOnce(int maxWaitMs);

  Face loop_;
  std::vector<EventWatch> events_;
  std::vector<Timer> timers_;
};

}  // namespace host3
