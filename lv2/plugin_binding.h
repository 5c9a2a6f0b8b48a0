#pragma once
// What the effect composes on in the LV2 builds. The effect is compiled twice:
// on the plug-in's binding for the DSP library, and on the UI's binding for
// the UI library, whose host services write the plug-in's control ports
// (GRITTBOX_LV2_UI_BINDING, set by the UI binding's library).
#if defined(GRITTBOX_LV2_UI_BINDING)
#include "lv2/plugin_lv2_ui.h"

using IPluginBinding = IPluginLV2UI;
using IBindingHost = LV2UIBindingHost;
#else
#include "lv2/plugin_lv2.h"

using IPluginBinding = IPluginLV2;
using IBindingHost = LV2BindingHost;
#endif

// Supplied by the effect: creates one instance for a host, or null when memory
// runs out. Called by the entry under the creation lock.
IPluginBinding* CreatePluginInstance(IBindingHost host);
