#pragma once
// What the effect composes on in the CLAP build: the binding it derives from,
// what the host hands a new instance, and the factory the entry calls.
#include "clap/plugin_clap.h"

using IPluginBinding = IPluginCLAP;
using IBindingHost = const clap_host*;

// Supplied by the effect: creates one instance for a host, or null when memory
// runs out. Called by the factory under the creation lock.
IPluginBinding* CreatePluginInstance(IBindingHost host);
