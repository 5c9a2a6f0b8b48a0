#pragma once

// The window hosts' redraw period in milliseconds for a frame rate: 40 at 25,
// truncated as a timer's period is; 1000 for a rate that is not positive,
// which would otherwise divide by zero. Any thread.
inline int RedrawPeriodMs(double framesPerSecond) {
  if (!(framesPerSecond > 0.0)) return 1000;
  return static_cast<int>(1000.0 / framesPerSecond);
}
