#include <lv2/core/lv2.h>

#include "lv2/lv2_callbacks.h"
#include "lv2/lv2_port_layout.h"

namespace {
constexpr LV2_Descriptor Describe(const Lv2PluginLayout& layout) {
  return LV2_Descriptor{layout.uri, LV2Instantiate, LV2ConnectPort, LV2Activate,
                        LV2Run,     LV2Deactivate,  LV2Cleanup,     LV2ExtensionData};
}

constexpr LV2_Descriptor kDescriptors[kLv2PluginCount] = {Describe(kLv2Plugins[0]),
                                                          Describe(kLv2Plugins[1])};
}  // namespace

// Any thread. The host's entry: the bundle's plug-ins in order (stereo, then
// mono), null past the last.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index < kLv2PluginCount ? &kDescriptors[index] : nullptr;
}
