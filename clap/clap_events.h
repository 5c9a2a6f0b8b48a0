#pragma once
// Parameter events between host and instance, for process and flush alike.
#include "clap/clap_abi.h"

class IPluginCLAP;

// The parameter index and plain value of a core value event for one of our
// parameters; false for every other event (other spaces and types, short
// records, unknown ids), which the caller skips. Any thread.
bool ReadParamValueEvent(const IPluginCLAP& plugin, const clap_event_header* event, int& index,
                         double& value);

// Applies a host's plain value as the VST 2.4 plug-in applies its values: NaN
// ignored, held to the range, shown by the editor, handed to the effect.
// Audio thread, or main while inactive; takes the instance lock.
void ApplyParamValue(IPluginCLAP& plugin, int index, double value);

// Every event from the host's list that sets a value, applied in order with no
// regard to time. Audio thread, or main while inactive.
void ApplyAllParamValues(IPluginCLAP& plugin, const clap_input_events* in);

// The number of events in a host's list; 0 for a missing or broken list.
uint32_t InputEventCount(const clap_input_events* in);

// Hands the editor's waiting edits to the host's list at time, as gesture and
// value events; what the list refuses waits for the next call. Audio thread,
// or main while inactive.
void DeliverEditorEvents(IPluginCLAP& plugin, const clap_output_events* out, uint32_t time);
