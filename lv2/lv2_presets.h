#pragma once
#include "effect/grittbox_params.h"

// The bundle's presets, as plain parameter values (percent) in parameter
// order: Clip, Rate, Fuzz, Static, Mix. Each becomes an LV2 preset named
// kGrittboxLv2PresetPrefix + slug, for both plug-ins.
struct Lv2Preset {
  const char* slug;
  const char* label;
  double values[kGrittboxParamCount];
};

constexpr int kLv2PresetCount = 4;
constexpr Lv2Preset kLv2Presets[kLv2PresetCount] = {
    // Soft drive, full resolution, a breath of noise, blended with the dry signal.
    {"warm-crunch", "Warm crunch", {40.0, 0.0, 6.0, 0.0, 65.0}},
    // Hard drive, a coarse sample rate, heavy noise and dropouts, all wet.
    {"broken-radio", "Broken radio", {75.0, 70.0, 55.0, 45.0, 100.0}},
    // Nearly clean, with crackle bursts and a little hiss.
    {"vinyl-dust", "Vinyl dust", {10.0, 0.0, 10.0, 70.0, 90.0}},
    // Everything at the top.
    {"full-grit", "Full grit", {100.0, 100.0, 100.0, 100.0, 100.0}},
};
