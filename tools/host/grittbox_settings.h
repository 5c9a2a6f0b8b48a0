#pragma once
#include <cstdint>

class LoadedPlugin;

// The effect's parameters in the plug-in's index order.
enum GrittboxParam { kParamClip, kParamRate, kParamFuzz, kParamStatic, kParamMix, kGrittboxParams };

// Lower-case names, as the command-line options spell them.
constexpr const char* kGrittboxParamNames[kGrittboxParams] = {"clip", "rate", "fuzz", "static",
                                                              "mix"};

// Every knob as a percentage, 0 to 100; the plug-in's own defaults to start with.
struct GrittboxSettings {
  double percent[kGrittboxParams] = {50.0, 50.0, 50.0, 50.0, 50.0};
};

// The demo's settings, which its sound and editor pictures share: Clip 60,
// Rate 30, Fuzz 40, Static 50, Mix 70, gritty with the dry attack still
// audible underneath.
constexpr GrittboxSettings kDemoSettings{{60.0, 30.0, 40.0, 50.0, 70.0}};

// The demo's noise seed, so its sound and pictures come out the same on
// every run (grittbox-render --seed 2026 repeats it).
constexpr uint32_t kDemoSeed = 2026;

// Sends every knob to the plug-in; hosts speak normalized values, 0 to 1.
void ApplySettings(LoadedPlugin& plugin, const GrittboxSettings& settings);
