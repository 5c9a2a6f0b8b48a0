// One main input and one main output, stereo, 32- or 64-bit, sharing buffers
// when the host wants: the effect reads every input frame of a piece before
// it writes that piece's outputs. No latency.
#include "clap/clap_extensions.h"
#include "clap/plugin_clap.h"
#include "core/parameter.h"

namespace {
constexpr clap_id kPortId = 0;  // the input's and the output's: each is the other's pair
constexpr uint32_t kPortChannels = 2;

uint32_t CLAP_ABI Count(const clap_plugin* record, bool isInput) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("audio_ports.count")) return 0;
  return (isInput ? plugin->InputCount() : plugin->OutputCount()) > 0 ? 1 : 0;
}

bool CLAP_ABI Get(const clap_plugin* record, uint32_t index, bool isInput,
                  clap_audio_port_info* info) {
  if (info == nullptr || index >= Count(record, isInput)) return false;
  *info = clap_audio_port_info{};
  info->id = kPortId;
  CopyText(info->name, CLAP_NAME_SIZE, isInput ? "Input" : "Output");
  info->flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS |
                CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;
  info->channel_count = kPortChannels;
  info->port_type = CLAP_PORT_STEREO;
  info->in_place_pair = kPortId;
  return true;
}

uint32_t CLAP_ABI Latency(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("latency.get")) return 0;
  return plugin->Latency() > 0 ? static_cast<uint32_t>(plugin->Latency()) : 0;
}
}  // namespace

const clap_plugin_audio_ports kClapAudioPorts = {Count, Get};
const clap_plugin_latency kClapLatency = {Latency};
