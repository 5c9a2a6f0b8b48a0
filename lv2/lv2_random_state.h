#pragma once
#include <lv2/core/lv2.h>

#include <cstdint>

#include "lv2/lv2_uris.h"

// Our own extension, answered by the plug-in's extension_data: restarts the
// effect's noise sequence (shared by every instance the library made) from
// state, so a render can be repeated exactly and compared with the other
// formats' plug-ins seeded the same way. set returns false for a null
// instance. Call it as an instantiation-class function: never while run is
// running on that instance.
#define GRITTBOX_LV2_RANDOM_STATE_URI GRITTBOX_LV2_URI "#random-state"

struct GrittboxLv2RandomState {
  bool (*set)(LV2_Handle instance, uint32_t state);
};
