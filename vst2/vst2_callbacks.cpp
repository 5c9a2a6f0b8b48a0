/*
 * Implements the processing and parameter entries of the VST 2 effect record. Each processing
 * entry sets up a DenormalGuard and then reaches RunBlock. RunBlock finds the instance, takes its
 * lock, asks the host for MIDI when the plugin wants it, and renders through RenderHostBlock. For
 * replacing calls it then silences the outputs beyond the connected ones. When the record yields
 * no instance, every entry returns without effect, and the getter returns 0.
 */
#include "vst2/vst2_callbacks.h"

#include <algorithm>

#include "core/denormal_guard.h"
#include "core/host_block.h"
#include "core/host_param.h"
#include "core/mutex_lock.h"
#include "vst2/plugin_vst.h"

namespace {
// Caps how many output buffers SilenceUnconnected touches, whatever numOutputs the record
// declares.
constexpr int kMaxPorts = 64;

enum class OutputMode { kAccumulate, kReplace };

// A host hands numOutputs buffers to every call; those beyond the connected
// outputs get silence when the call replaces, so none keeps stale samples.
template <typename Sample>
void SilenceUnconnected(const AEffect& effect, Sample** outputs, int connected, int frames) {
  // Example: numOutputs 8 with 2 connected clears buffers 2 through 7; null buffers are skipped.
  const int count = std::min<int>(effect.numOutputs, kMaxPorts);
  for (int k = connected; k < count; ++k) {
    if (outputs[k] != nullptr) std::fill(outputs[k], outputs[k] + frames, Sample{0});
  }
}

template <typename Sample, typename Render>
void RunBlock(AEffect* effect, Sample** outputs, VstInt32 frames, OutputMode mode, Render render) {
  IPluginVST* plugin = IPluginVST::FromEffect(effect);
  if (plugin == nullptr) return;
  MutexHolder hold(plugin->Lock());
  // Asked again on every block for as long as the plugin wants MIDI.
  if (plugin->WantsMidi()) plugin->CallHost(audioMasterWantMidi);
  // A failed render returns before any silencing, so the outputs are left as the render left them.
  if (!render(*plugin)) return;
  if (mode == OutputMode::kReplace) {
    SilenceUnconnected(*effect, outputs, ConnectedOutputCount(*plugin), frames);
  }
}

void RunFloatBlock(AEffect* effect, float** inputs, float** outputs, VstInt32 frames,
                   OutputMode mode) {
  RunBlock(effect, outputs, frames, mode, [&](IPluginVST& plugin) {
    // Only the float path can accumulate, so only it passes the accumulate flag; the double entry
    // always replaces.
    return RenderHostBlock(plugin, inputs, outputs, 0, frames, mode == OutputMode::kAccumulate);
  });
}
}  // namespace

// Each processing entry holds a DenormalGuard as its first statement, so every
// way out, early returns included, gives the host its control word back.
void VSTCALLBACK VSTProcess(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  DenormalGuard flushTinyNumbers;
  RunFloatBlock(effect, inputs, outputs, frames, OutputMode::kAccumulate);
}

void VSTCALLBACK VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs,
                                     VstInt32 frames) {
  DenormalGuard flushTinyNumbers;
  RunFloatBlock(effect, inputs, outputs, frames, OutputMode::kReplace);
}

void VSTCALLBACK VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                           VstInt32 frames) {
  DenormalGuard flushTinyNumbers;
  RunBlock(effect, outputs, frames, OutputMode::kReplace,
           [&](IPluginVST& plugin) { return RenderHostBlock(plugin, inputs, outputs, 0, frames); });
}

void VSTCALLBACK VSTSetParameter(AEffect* effect, VstInt32 index, float value) {
  IPluginVST* plugin = IPluginVST::FromEffect(effect);
  if (plugin == nullptr) return;
  SetParamFromHost(*plugin, index, value);
}

float VSTCALLBACK VSTGetParameter(AEffect* effect, VstInt32 index) {
  IPluginVST* plugin = IPluginVST::FromEffect(effect);
  if (plugin == nullptr) return 0.0f;
  // The parameter is read under the instance lock; an index with no parameter reads as 0.
  MutexHolder hold(plugin->Lock());
  const IParameter* param = plugin->ParamAt(index);
  return param != nullptr ? static_cast<float>(param->Normalized()) : 0.0f;
}
