#pragma once
#include <lv2/core/lv2.h>

// Reading what a host offers in its feature list. Every list is untrusted:
// null lists, null entries and null URIs are passed over, never read through.

// The host's feature with uri, or null when it is not listed. Any thread.
const LV2_Feature* FindLv2Feature(const LV2_Feature* const* features, const char* uri);

// The longest block the host promises (bufsz:maxBlockLength in its
// opts:options), or 0 when it does not say or cannot be understood. The
// options' keys and types are URIDs, so without urid:map they cannot be read:
// the answer is then 0 too. Instantiation thread; calls the host's map.
int HostMaxBlockLength(const LV2_Feature* const* features);
