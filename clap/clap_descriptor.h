#pragma once
#include "clap/clap_abi.h"

// Grittbox as a CLAP library lists it: its one plug-in, with stereo ports.
// Static, valid for the library's whole life.
extern const clap_plugin_descriptor kGrittboxDescriptor;
