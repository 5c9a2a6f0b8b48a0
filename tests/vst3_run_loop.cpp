/*
 * Serves the IRunLoop a plug-in's editor is given: `loop_` is a Face whose `owner` is the RunLoop,
 * and the static functions in RunLoopTables get back to it through `Self`. Registering a
 * descriptor handler or a timer adds a reference to the handler, which is dropped on unregister or
 * in the destructor. RunOnce polls the watched descriptors no longer than the nearest timer, then
 * calls ready handlers and due timers, checking each is still registered. RunUntil repeats RunOnce
 * in slices of at most 50 ms until done() holds or time runs out.
 */
#include "tests/vst3_run_loop.h"

#include <poll.h>

#include <algorithm>

namespace host3 {

// A friend of RunLoop, so these static entry points can reach its private `events_` and `timers_`.
struct RunLoopTables {
  // Field order is the slot order the plug-in calls through: the three FUnknown entries, then the
  // four IRunLoop ones. Reordering them would send calls to the wrong function.
  struct Loop {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    tresult(HOST3_CALL* registerEventHandler)(void*, void*, int);
    tresult(HOST3_CALL* unregisterEventHandler)(void*, void*);
    tresult(HOST3_CALL* registerTimer)(void*, void*, uint64_t);
    tresult(HOST3_CALL* unregisterTimer)(void*, void*);
  };
  // `face` is `loop_` inside a RunLoop, whose `owner` the constructor set to that RunLoop.
  static RunLoop* Self(void* face) {
    return static_cast<RunLoop*>(static_cast<Face*>(face)->owner);
  }
  static tresult HOST3_CALL QueryInterface(void* face, const char* iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    // Both interface ids hand back the same face and add a reference for the caller.
    if (kFUnknown.Is(iid) || kIRunLoop.Is(iid)) {
      Self(face)->AddRef();
      *obj = face;
      return kOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  static uint32_t HOST3_CALL AddRef(void* face) { return Self(face)->AddRef(); }
  static uint32_t HOST3_CALL Release(void* face) { return Self(face)->Release(); }
  static tresult HOST3_CALL RegisterEvents(void* face, void* handler, int fd) {
    RunLoop* self = Self(face);
    // A null handler or negative descriptor is refused before the list is searched.
    if (handler == nullptr || fd < 0) return kInvalidArgument;
    for (const auto& watch : self->events_) {
      // A second handler for a registered descriptor gets kFalse and takes no reference.
      if (watch.fd == fd) return kFalse;  // one handler per descriptor
    }
    // The reference is held until UnregisterEvents or the destructor releases it.
    host3::AddRef(handler);
    self->events_.push_back({handler, fd});
    return kOk;
  }
  static tresult HOST3_CALL UnregisterEvents(void* face, void* handler) {
    RunLoop* self = Self(face);
    auto& events = self->events_;
    const auto found =
        std::find_if(events.begin(), events.end(),
                     [&](const RunLoop::EventWatch& w) { return w.handler == handler; });
    // An unknown or null handler is not found and gets kInvalidArgument with no release. Only the
    // first matching entry is removed.
    if (found == events.end()) return kInvalidArgument;
    events.erase(found);
    host3::Release(handler);
    return kOk;
  }
  static tresult HOST3_CALL RegisterTimer(void* face, void* handler, uint64_t ms) {
    // A 0 ms period is refused. Otherwise the first call falls due one period after registration.
    if (handler == nullptr || ms == 0) return kInvalidArgument;
    host3::AddRef(handler);
    Self(face)->timers_.push_back(
        {handler, ms, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)});
    return kOk;
  }
  static tresult HOST3_CALL UnregisterTimer(void* face, void* handler) {
    auto& timers = Self(face)->timers_;
    const auto found = std::find_if(timers.begin(), timers.end(),
                                    [&](const RunLoop::Timer& t) { return t.handler == handler; });
    // As with descriptors, only the first entry for the handler is removed and released.
    if (found == timers.end()) return kInvalidArgument;
    timers.erase(found);
    host3::Release(handler);
    return kOk;
  }
  // One table shared by every RunLoop; the instance is told apart only by the face's `owner`.
  static constexpr Loop kLoop{QueryInterface,   AddRef,        Release,        RegisterEvents,
                              UnregisterEvents, RegisterTimer, UnregisterTimer};
};

RunLoop::RunLoop() : loop_{&RunLoopTables::kLoop, this} {}

// Drops the references still held for handlers the plug-in never unregistered.
RunLoop::~RunLoop() {
  for (const auto& watch : events_) host3::Release(watch.handler);
  for (const auto& timer : timers_) host3::Release(timer.handler);
}

void RunLoop::RunOnce(int maxWaitMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  int wait = maxWaitMs;
  // The poll waits no longer than the nearest timer. Overdue timers clamp to 0. Example: maxWaitMs
  // 50 with a timer due in 12 ms gives a 12 ms wait.
  for (const Timer& timer : timers_) {
    const auto until =
        std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
    wait = std::min<int>(wait, static_cast<int>(std::max<int64_t>(until, 0)));
  }
  std::vector<pollfd> fds;
  // `fds` follows the order of `events_`. No handler runs between here and the copy below, so
  // `fds[i]` matches `watched[i]`.
  for (const EventWatch& watch : events_) fds.push_back({watch.fd, POLLIN, 0});
  // With no descriptors, poll simply sleeps for `wait`. Its return value is not needed, because
  // each `revents` starts at 0.
  poll(fds.data(), fds.size(), wait);

  // Handlers may unregister themselves or others: call only what is still
  // registered when its turn comes.
  const std::vector<EventWatch> watched = events_;
  for (size_t i = 0; i < watched.size(); ++i) {
    // Hang-up and error count as ready too, because poll reports them whether or not they were
    // asked for.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    // The entry must match on both handler and descriptor to show it was not unregistered, or
    // re-registered elsewhere, by an earlier handler this round.
    const bool still = std::any_of(events_.begin(), events_.end(), [&](const EventWatch& w) {
      return w.handler == watched[i].handler && w.fd == watched[i].fd;
    });
    if (!still) continue;
    ++calls;
    Invoke<void(int)>(watched[i].handler, slot::kOnFDIsSet, watched[i].fd);
  }
  const std::vector<Timer> timers = timers_;
  for (const Timer& timer : timers) {
    // The time is read again for each timer, so time spent in earlier handlers counts.
    if (Clock::now() < timer.due) continue;
    auto found = std::find_if(timers_.begin(), timers_.end(),
                              [&](const Timer& t) { return t.handler == timer.handler; });
    if (found == timers_.end()) continue;
    // The next due time is set before the call, counted from now rather than from the old due
    // time, so a late round does not fire a burst of catch-up calls.
    found->due = Clock::now() + std::chrono::milliseconds(found->periodMs);
    ++calls;
    Invoke<void()>(timer.handler, slot::kOnTimer);
  }
}

bool RunLoop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // done() is checked before each round, so if it already holds, nothing is polled.
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    // Slices of at most 50 ms make done() get rechecked at least that often while no descriptor or
    // timer wakes the loop.
    RunOnce(static_cast<int>(std::min<int64_t>(left, 50)));
  }
}

}  // namespace host3
