#pragma once
#include <lv2/core/lv2.h>

#include <cstdint>

// The plug-in's side of LV2_Descriptor, for both plug-ins of the bundle. LV2's
// threading classes decide who may call what: instantiate, activate,
// deactivate, cleanup and extension_data's random-state set are the
// instantiation class, never called while an audio-class function (run,
// connect_port) runs on the same instance.

// Instantiation class. Null (refused) for a descriptor not ours, a sample
// rate that is not a positive number, a null feature list or no memory.
LV2_Handle LV2Instantiate(const LV2_Descriptor* descriptor, double sampleRate,
                          const char* bundlePath, const LV2_Feature* const* features);
// Audio class; takes no lock.
void LV2ConnectPort(LV2_Handle instance, uint32_t port, void* data);
// Instantiation class; take the instance lock.
void LV2Activate(LV2_Handle instance);
void LV2Deactivate(LV2_Handle instance);
// Audio class: applies the changed control ports at the block's start, then
// renders the block, holding the denormal guard and the instance lock. With
// an audio port unconnected it renders nothing and silences the connected
// outputs. Allocates nothing, does no I/O, never waits (see the lock's note).
void LV2Run(LV2_Handle instance, uint32_t sampleCount);
// Instantiation class.
void LV2Cleanup(LV2_Handle instance);
// Any thread: our random-state extension, null for any other URI.
const void* LV2ExtensionData(const char* uri);
