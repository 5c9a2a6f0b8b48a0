#pragma once
#include <cstdint>

// The process-wide noise generator shared by every instance and channel: a
// linear congruential sequence seeded from the calendar clock on its first draw.
// A block takes the state once, draws from a local copy and puts it back, so
// instances on different threads never race on it and a single thread's draws
// follow the sequence exactly.
class NoiseGenerator {
 public:
  // Audio thread: the shared state, seeded on first use.
  static uint32_t Take();
  // Audio thread: stores the state after a block's draws.
  static void Put(uint32_t state);
  // Tests and repeatable renders: sets the shared state as if seeded.
  static void Reset(uint32_t state) { Put(state); }

  static constexpr uint32_t kMultiplier = 196314165u;
  static constexpr uint32_t kIncrement = 907633515u;

  // Several draws folded into one step (all modulo 2^32), so later draws need
  // not wait for earlier ones: the state after n draws is
  // state * AheadMultiplier(n) + AheadIncrement(n).
  static constexpr uint32_t AheadMultiplier(int draws) {
    uint32_t multiplier = 1u;
    for (int i = 0; i < draws; ++i) multiplier *= kMultiplier;
    return multiplier;
  }
  static constexpr uint32_t AheadIncrement(int draws) {
    uint32_t increment = 0u;
    for (int i = 0; i < draws; ++i) increment = increment * kMultiplier + kIncrement;
    return increment;
  }

  // Advances a state by one draw and returns the new state.
  static inline uint32_t Draw(uint32_t& state) {
    state = state * kMultiplier + kIncrement;
    return state;
  }
  // The state draws after state, without changing it.
  template <int draws>
  static inline uint32_t Peek(uint32_t state) {
    constexpr uint32_t multiplier = AheadMultiplier(draws);
    constexpr uint32_t increment = AheadIncrement(draws);
    return state * multiplier + increment;
  }
};
