#pragma once
// Our own CLAP extension: restarts the effect's noise sequence from a state,
// so a host or a test can repeat a render exactly (the VST 2.4 plug-in's
// vendor call 'GrSd' does the same).
#include <cstdint>

#include "clap/clap_abi.h"

constexpr const char* kGrittboxRandomStateId = "com.tarnfield-audio.grittbox.random-state";

struct grittbox_clap_random_state {
  // Any thread; takes the instance lock. False for an unknown instance.
  bool(CLAP_ABI* set)(const clap_plugin* plugin, uint32_t state);
};
