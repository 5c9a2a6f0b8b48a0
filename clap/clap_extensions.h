#pragma once
// The records Grittbox hands a CLAP host, one file each: the instance's own
// calls, then the extensions in the order a host meets them.
#include "clap/clap_abi.h"
#include "clap/clap_random_state.h"

// clap_plugin_calls.cpp: the instance record's functions (desc set, plugin_data
// left for the instance).
extern const clap_plugin kClapPluginCalls;
// clap_audio_ports.cpp: one stereo input and output; no latency.
extern const clap_plugin_audio_ports kClapAudioPorts;
extern const clap_plugin_latency kClapLatency;
// clap_params.cpp: the parameters, their texts and the flush.
extern const clap_plugin_params kClapParams;
// clap_state.cpp: the program state's bytes.
extern const clap_plugin_state kClapState;
// clap_gui.cpp: the embedded editor; clap_editor_ticks.cpp: its tick on the
// host's timer and descriptor watch.
extern const clap_plugin_gui kClapGui;
extern const clap_plugin_timer_support kClapTimerSupport;
extern const clap_plugin_posix_fd_support kClapPosixFdSupport;
// clap_random_state.cpp: our own extension restarting the noise sequence.
extern const grittbox_clap_random_state kClapRandomState;

// The record for an extension id, or null for ids we do not answer. Any thread.
const void* ClapPluginExtension(const char* id);
