/*
 * Looks up host features by URI and reads the host's block-size promise out of its options list.
 * HostMaxBlockLength finds urid:map and opts:options with FindLv2Feature, maps the two URIDs it
 * needs, then scans the options for an instance option keyed by maxBlockLength.
 */
#include "lv2/lv2_features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace {
// More options than any host lists: a list without its end is not walked forever.
constexpr int kMaxOptions = 1024;
}  // namespace

const LV2_Feature* FindLv2Feature(const LV2_Feature* const* features, const char* uri) {
  if (features == nullptr || uri == nullptr) return nullptr;
  // The list ends at its first null entry; a null list was already refused above.
  for (const LV2_Feature* const* entry = features; *entry != nullptr; ++entry) {
    const char* listed = (*entry)->URI;
    if (listed != nullptr && std::strcmp(listed, uri) == 0) return *entry;
  }
  return nullptr;
}

int HostMaxBlockLength(const LV2_Feature* const* features) {
  const LV2_Feature* mapFeature = FindLv2Feature(features, LV2_URID__map);
  const LV2_Feature* optionsFeature = FindLv2Feature(features, LV2_OPTIONS__options);
  if (mapFeature == nullptr || optionsFeature == nullptr) return 0;
  const auto* map = static_cast<const LV2_URID_Map*>(mapFeature->data);
  const auto* options = static_cast<const LV2_Options_Option*>(optionsFeature->data);
  if (map == nullptr || map->map == nullptr || options == nullptr) return 0;
  const LV2_URID maxBlockLength = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
  // URID 0 is the map's answer for a URI it cannot map, so either one being 0 means no option can
  // be matched.
  if (maxBlockLength == 0 || atomInt == 0) return 0;
  // The list ends at the entry whose key is 0 and value null, or after kMaxOptions entries.
  for (int i = 0; i < kMaxOptions && (options[i].key != 0 || options[i].value != nullptr); ++i) {
    const LV2_Options_Option& option = options[i];
    if (option.context != LV2_OPTIONS_INSTANCE || option.key != maxBlockLength) continue;
    // The first matching option decides: one of the wrong type or size gives 0, and no later entry
    // is tried.
    if (option.type != atomInt || option.size != sizeof(int32_t) || option.value == nullptr) {
      return 0;
    }
    int32_t frames = 0;
    std::memcpy(&frames, option.value, sizeof frames);
    // A value of 512 gives 512; zero or a negative value gives 0, as if nothing were said.
    return frames > 0 ? frames : 0;
  }
  return 0;
}
