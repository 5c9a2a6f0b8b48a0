#pragma once
#include <string>

#include "core/plugin_setup.h"

// The bundle's Turtle descriptions, written from the effect's own declarations
// (kGrittboxParamSpecs for the controls, the setup for name, maker and
// version), the port layout and the presets, so that what hosts read cannot
// drift from what the libraries do.
struct Lv2BundleText {
  std::string manifest;     // manifest.ttl: plug-ins, UI and presets, with their files
  std::string description;  // the plug-ins' ports and features, and the UI's
  std::string presets;      // the presets' port values
};

struct Lv2BundleTextResult {
  Lv2BundleText text;
  std::string error;  // empty when the declarations could be described
};

// Any thread. A declaration LV2 cannot carry (a name that gives no valid port
// symbol, a unit without an LV2 unit) is an error, never a guess.
Lv2BundleTextResult WriteLv2BundleText(const IPluginSetup& setup);
