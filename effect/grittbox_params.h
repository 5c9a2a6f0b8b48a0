#pragma once

// Grittbox's five parameters as the effect declares them, in index order. Every
// binding and every generated description reads this one table, so names,
// ranges, defaults and units cannot drift apart.
struct GrittboxParamSpec {
  const char* name;
  double defaultValue;
  double minimum;
  double maximum;
  double step;
  const char* label;
  double shape;
};

constexpr int kGrittboxParamCount = 5;
constexpr GrittboxParamSpec kGrittboxParamSpecs[kGrittboxParamCount] = {
    {"Clip", 50.0, 0.0, 100.0, 0.01, "%", 1.0}, {"Rate", 50.0, 0.0, 100.0, 0.01, "%", 1.0},
    {"Fuzz", 50.0, 0.0, 100.0, 0.01, "%", 1.0}, {"Static", 50.0, 0.0, 100.0, 0.01, "%", 1.0},
    {"Mix", 50.0, 0.0, 100.0, 0.01, "%", 1.0},
};
