#include <lv2/ui/ui.h>

#include "lv2/lv2_uris.h"
#include "lv2/lv2ui_callbacks.h"

namespace {
constexpr LV2UI_Descriptor kDescriptor = {kGrittboxLv2UiUri, LV2UIInstantiate, LV2UICleanup,
                                          LV2UIPortEvent, LV2UIExtensionData};
}  // namespace

// Any thread. The host's entry for UIs: the one X11 UI, null past it.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
