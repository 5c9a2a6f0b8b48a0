#include "imaging/wine_probe.h"

#include <atomic>

#include "platform/os_text.h"

bool PIX_IsUnderWine() {
  // -1 not probed yet; two threads probing at once reach the same answer.
  static std::atomic<int> state{-1};
  if (state.load() < 0) state.store(OsWineKeyPresent() ? 1 : 0);
  return state.load() > 0;
}
