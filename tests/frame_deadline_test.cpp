// The redraw schedule of window hosts whose ticks ride on a host's calls,
// driven by a clock the test sets.
#include "graphics/frame_deadline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
constexpr int64_t kPeriodMs = 40;  // 25 frames a second

// Ticks of a schedule called at the given times, in ms.
std::vector<int64_t> TicksAt(const std::vector<int64_t>& calls) {
  FrameDeadline deadline;
  std::vector<int64_t> ticks;
  for (int64_t now : calls) {
    if (deadline.Due(now, kPeriodMs)) ticks.push_back(now);
  }
  return ticks;
}

// Calls at a steady rate for a span, each at the whole ms a host's clock shows.
std::vector<int64_t> SteadyCalls(double perSecond, int64_t spanMs) {
  std::vector<int64_t> calls;
  for (int k = 0;; ++k) {
    const auto now = static_cast<int64_t>(k * 1000.0 / perSecond);
    if (now >= spanMs) return calls;
    calls.push_back(now);
  }
}
}  // namespace

TEST(FrameDeadline, SteadyCallsGiveEveryFrameAndNoMore) {
  const struct {
    double callsPerSecond;
    size_t ticksIn10s;
  } cases[] = {
      {50, 250},    // a host timer at half a frame (IdlePeriodMs)
      {30, 250},    // a host idling 30 times a second
      {60, 250},    // and 60 times
      {1000, 250},  // a host idling as fast as it can
      {25, 250},    // exactly the frame rate
      {20, 200},    // slower than the frames: every call ticks, none twice
  };
  for (const auto& c : cases) {
    const std::vector<int64_t> ticks = TicksAt(SteadyCalls(c.callsPerSecond, 10000));
    EXPECT_EQ(ticks.size(), c.ticksIn10s) << c.callsPerSecond << " calls a second";
    // No tick comes before its deadline on the schedule begun by the first.
    for (size_t i = 0; i < ticks.size() && c.callsPerSecond >= 25; ++i) {
      EXPECT_GE(ticks[i], int64_t(i) * kPeriodMs) << c.callsPerSecond << ", tick " << i;
    }
  }
}

TEST(FrameDeadline, MissedDeadlinesAreSkippedWithoutABurst) {
  // Every 10 ms, a stall of 300 ms after 100 ms, then every 10 ms again.
  std::vector<int64_t> calls;
  for (int64_t t = 0; t <= 100; t += 10) calls.push_back(t);
  for (int64_t t = 400; t <= 520; t += 10) calls.push_back(t);
  const std::vector<int64_t> expected = {0, 40, 80, 400, 440, 480, 520};
  EXPECT_EQ(TicksAt(calls), expected);
  // Late by a fraction of a frame: the schedule keeps its phase.
  EXPECT_EQ(TicksAt({0, 55, 80, 81, 125, 160}), (std::vector<int64_t>{0, 55, 80, 125, 160}));
}

TEST(FrameDeadline, ARestartMakesTheNextCallDue) {
  FrameDeadline deadline;
  EXPECT_TRUE(deadline.Due(1000, kPeriodMs));
  EXPECT_FALSE(deadline.Due(1010, kPeriodMs));
  deadline.Restart();
  EXPECT_TRUE(deadline.Due(1011, kPeriodMs));
  EXPECT_FALSE(deadline.Due(1050, kPeriodMs));
  EXPECT_TRUE(deadline.Due(1051, kPeriodMs));
  // A period below 1 ms counts as 1: a tick per ms at most.
  FrameDeadline fast;
  EXPECT_TRUE(fast.Due(0, 0));
  EXPECT_FALSE(fast.Due(0, 0));
  EXPECT_TRUE(fast.Due(1, 0));
}
