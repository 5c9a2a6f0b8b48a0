#pragma once
// What the effect composes on in the VST 3 build: the binding it derives
// from, what the factory hands a new instance (the host's context, or null),
// and the factory function the module's class factory calls.
#include "vst3/plugin_vst3.h"

using IPluginBinding = IPluginVST3;
using IBindingHost = vst3::FUnknown*;

// Supplied by the effect: creates one instance, or null when memory runs out.
// Called by the class factory under the creation lock.
IPluginBinding* CreatePluginInstance(IBindingHost host);
