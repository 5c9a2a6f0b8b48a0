#pragma once
#include <cstdint>

// When a window host whose redraw ticks ride on a host's calls (idle calls, a
// host's timer) runs its next tick. Each tick is due one period after the
// previous one was due, not after the call that ran it, so calls at any steady
// rate faster than the frames give every frame; deadlines missed altogether
// (a host that stalled) are skipped, never made up in a burst. Editor thread.
class FrameDeadline {
 public:
  // The next call's tick is due at once and starts the schedule again.
  void Restart() { started_ = false; }

  // Whether a tick is due at nowMs, on a schedule of periodMs (at least 1);
  // when it is, the next deadline is set.
  bool Due(int64_t nowMs, int64_t periodMs) {
    if (periodMs < 1) periodMs = 1;
    if (!started_) {
      started_ = true;
      nextMs_ = nowMs + periodMs;
      return true;
    }
    if (nowMs < nextMs_) return false;
    nextMs_ += periodMs;
    // The first deadline after now, past every one missed.
    if (nextMs_ <= nowMs) nextMs_ += ((nowMs - nextMs_) / periodMs + 1) * periodMs;
    return true;
  }

 private:
  bool started_ = false;
  int64_t nextMs_ = 0;
};
