#include "clap/clap_process.h"

#include <algorithm>
#include <cstdint>

#include "clap/clap_events.h"
#include "clap/plugin_clap.h"
#include "core/denormal_guard.h"
#include "core/host_block.h"
#include "core/mutex_lock.h"

namespace {
constexpr uint32_t kEffectChannels = 2;

// The host's buffers of one block, checked and reduced to what the effect uses.
struct BlockRoute {
  bool doubles = false;
  float* const* in32 = nullptr;
  float* const* out32 = nullptr;
  double* const* in64 = nullptr;
  double* const* out64 = nullptr;
  uint32_t inChannels = 0;
  uint32_t outChannels = 0;
};

// False for buffers a host must not send: no ports, no output channels, no
// channel arrays, or sample sizes that differ between the two sides.
bool RouteBlock(const clap_process& process, BlockRoute& route) {
  if (process.audio_inputs == nullptr || process.audio_inputs_count < 1 ||
      process.audio_outputs == nullptr || process.audio_outputs_count < 1) {
    return false;
  }
  const clap_audio_buffer& in = process.audio_inputs[0];
  const clap_audio_buffer& out = process.audio_outputs[0];
  route.inChannels = std::min(in.channel_count, kEffectChannels);
  route.outChannels = std::min(out.channel_count, kEffectChannels);
  if (route.outChannels == 0) return false;
  route.doubles = out.data32 == nullptr;
  if (route.doubles) {
    if (out.data64 == nullptr || (route.inChannels > 0 && in.data64 == nullptr)) return false;
    route.out64 = out.data64;
    route.in64 = in.data64;
  } else {
    if (route.inChannels > 0 && in.data32 == nullptr) return false;
    route.out32 = out.data32;
    route.in32 = in.data32;
  }
  return true;
}

// Connects as many of the effect's channels as the host's buffers carry: a
// mono pair runs the effect's first channel, as the VST 2.4 plug-in does in mono.
void ConnectChannels(IPluginCLAP& plugin, const BlockRoute& route) {
  const int in = static_cast<int>(route.inChannels);
  const int out = static_cast<int>(route.outChannels);
  if (ConnectedInputCount(plugin) != in) {
    plugin.ConnectInputs(0, in, true);
    plugin.ConnectInputs(in, plugin.InputCount() - in, false);
  }
  if (ConnectedOutputCount(plugin) != out) {
    plugin.ConnectOutputs(0, out, true);
    plugin.ConnectOutputs(out, plugin.OutputCount() - out, false);
  }
}

void RenderSpan(IPluginCLAP& plugin, const BlockRoute& route, uint32_t start, uint32_t frames) {
  // Without input channels the effect reads silence; its arrays only need to exist.
  static float* const kNoFloats[kEffectChannels] = {};
  static double* const kNoDoubles[kEffectChannels] = {};
  if (route.doubles) {
    RenderHostBlock(plugin, route.inChannels > 0 ? route.in64 : kNoDoubles, route.out64,
                    static_cast<int>(start), static_cast<int>(frames));
  } else {
    RenderHostBlock(plugin, route.inChannels > 0 ? route.in32 : kNoFloats, route.out32,
                    static_cast<int>(start), static_cast<int>(frames), false);
  }
}

// Channels past the effect's two get silence, never stale samples.
void SilenceExtraChannels(const clap_audio_buffer& out, const BlockRoute& route, uint32_t frames) {
  for (uint32_t c = route.outChannels; c < out.channel_count; ++c) {
    if (route.doubles) {
      if (out.data64[c] != nullptr) std::fill(out.data64[c], out.data64[c] + frames, 0.0);
    } else {
      if (out.data32[c] != nullptr) std::fill(out.data32[c], out.data32[c] + frames, 0.0f);
    }
  }
}
}  // namespace

int32_t CLAP_ABI ClapProcess(const clap_plugin* record, const clap_process* process) {
  DenormalGuard guard;
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || process == nullptr || !plugin->active) return CLAP_PROCESS_ERROR;
  if (!plugin->OnAudioThread("process")) return CLAP_PROCESS_ERROR;
  BlockRoute route;
  if (process->frames_count > INT32_MAX || !RouteBlock(*process, route)) {
    return CLAP_PROCESS_ERROR;
  }
  MutexHolder hold(plugin->Lock());
  ConnectChannels(*plugin, route);

  const uint32_t frames = process->frames_count;
  uint32_t done = 0;
  const clap_input_events* in = process->in_events;
  const uint32_t count = InputEventCount(in);
  for (uint32_t i = 0; i < count; ++i) {
    const clap_event_header* event = in->get(in, i);
    int index = 0;
    double value = 0.0;
    if (!ReadParamValueEvent(*plugin, event, index, value)) continue;
    // Sorted by time, within the block; a host that breaks either gets its
    // event at the nearest frame still to come.
    const uint32_t at = std::clamp(event->time, done, frames);
    if (at > done) RenderSpan(*plugin, route, done, at - done);
    done = at;
    ApplyParamValue(*plugin, index, value);
  }
  if (frames > done) RenderSpan(*plugin, route, done, frames - done);

  clap_audio_buffer& out = process->audio_outputs[0];
  SilenceExtraChannels(out, route, frames);
  out.constant_mask = 0;  // noise and crackle: no channel stays constant
  DeliverEditorEvents(*plugin, process->out_events, 0);
  return CLAP_PROCESS_CONTINUE;
}
