#pragma once
// What the effect composes on in the VST 2.4 build: the binding it derives
// from, what the host hands a new instance, and the factory the entry calls.
#include "vst2/plugin_vst.h"

using IPluginBinding = IPluginVST;
using IBindingHost = audioMasterCallback;

// Supplied by the effect: creates one instance for a host, or null when memory
// runs out. Called by the exported entry under the creation lock.
IPluginBinding* CreatePluginInstance(IBindingHost host);
