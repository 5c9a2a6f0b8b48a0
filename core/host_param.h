#pragma once
#include <algorithm>

class IPluginBase;

// A normalized value from a host, held to [0, 1] (infinities included): the
// core maps only that range, and a value below it would reach the sound and
// the saved state. NaN comes back as NaN, for the caller to refuse or show.
// Any thread.
inline double HostNormalized(double value) {
  return std::clamp(value, 0.0, 1.0);
}

// A parameter change from a host of any format, normalized: NaN is ignored,
// anything else is held to [0, 1], shown by the editor's controls, stored and
// handed to the effect. False when refused (no such parameter, NaN). Any
// thread; takes the instance lock.
bool SetParamFromHost(IPluginBase& plugin, int index, double normalized);
