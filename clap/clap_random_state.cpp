/*
 * Fills the random-state extension record with one entry that hands a state to the instance behind
 * the host's record.
 */
#include "clap/clap_random_state.h"

#include "clap/clap_extensions.h"
#include "clap/plugin_clap.h"

namespace {
bool CLAP_ABI SetRandomState(const clap_plugin* plugin, uint32_t state) {
  IPluginCLAP* instance = IPluginCLAP::FromRecord(plugin);
  return instance != nullptr && instance->SetRandomState(state);
}
}  // namespace

const grittbox_clap_random_state kClapRandomState = {SetRandomState};
