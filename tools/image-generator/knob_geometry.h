#pragma once
#include "tools/image-generator/editor_layout.h"

// The knob's shapes within its 56 x 56 frame. Radii that end on whole pixels
// keep the outer edges crisp where they run along a row or a column.
constexpr double kPi = 3.14159265358979323846;
constexpr double kKnobCentre = kKnobSize / 2.0;

constexpr double kRingOuterRadius = 26.0;
constexpr double kRingWidth = 4.0;
constexpr double kRingRadius = kRingOuterRadius - kRingWidth / 2;  // of the stroke's centre line

constexpr double kCapRadius = 17.0;

// The gauge runs clockwise (cairo's y points down) from the lower left through
// the top to the lower right, leaving a quarter open at the bottom.
constexpr double kSweepStart = 0.75 * kPi;
constexpr double kSweep = 1.5 * kPi;

// Frame i of the strip shows the value i / 63.
inline double FrameValue(int frame) {
  return frame / static_cast<double>(kKnobFrames - 1);
}
inline double ValueAngle(double value) {
  return kSweepStart + kSweep * value;
}
