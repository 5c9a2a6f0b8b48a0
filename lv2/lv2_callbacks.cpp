#include "lv2/lv2_callbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/denormal_guard.h"
#include "core/host_block.h"
#include "core/mutex_lock.h"
#include "lv2/lv2_random_state.h"
#include "lv2/plugin_binding.h"

namespace {
// The longest piece of a run handed to the block runner at once: its frame
// counts are ints, a host's are 32-bit unsigned.
constexpr uint32_t kLongestRunPiece = 1u << 30;

// Serializes instance creation; made on first use, destroyed at process exit.
MutexLock& CreationLock() {
  static MutexLock lock;
  return lock;
}

IPluginLV2* FromHandle(LV2_Handle instance) {
  return static_cast<IPluginLV2*>(instance);
}

const Lv2PluginLayout* LayoutOf(const LV2_Descriptor* descriptor) {
  if (descriptor == nullptr || descriptor->URI == nullptr) return nullptr;
  for (const Lv2PluginLayout& layout : kLv2Plugins) {
    if (std::strcmp(descriptor->URI, layout.uri) == 0) return &layout;
  }
  return nullptr;
}

bool SetRandomState(LV2_Handle instance, uint32_t state) {
  IPluginLV2* plugin = FromHandle(instance);
  return plugin != nullptr && plugin->SetRandomState(state);
}

constexpr GrittboxLv2RandomState kRandomState = {SetRandomState};
}  // namespace

LV2_Handle LV2Instantiate(const LV2_Descriptor* descriptor, double sampleRate,
                          const char* bundlePath, const LV2_Feature* const* features) {
  LV2BindingHost host;
  host.layout = LayoutOf(descriptor);
  host.sampleRate = sampleRate;
  host.bundlePath = bundlePath;
  host.features = features;
  // The feature list is a null-terminated array even when it holds nothing.
  if (host.layout == nullptr || features == nullptr) return nullptr;
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0) return nullptr;
  MutexHolder hold(CreationLock());
  IPluginLV2* plugin = CreatePluginInstance(host);
  if (plugin == nullptr) return nullptr;
  if (plugin->BlockSize() <= 0) {  // no scratch: run would have to allocate
    delete plugin;
    return nullptr;
  }
  return plugin;
}

void LV2ConnectPort(LV2_Handle instance, uint32_t port, void* data) {
  IPluginLV2* plugin = FromHandle(instance);
  if (plugin != nullptr) plugin->ConnectPort(port, static_cast<float*>(data));
}

void LV2Activate(LV2_Handle instance) {
  IPluginLV2* plugin = FromHandle(instance);
  if (plugin != nullptr) plugin->ActivationChanged(true);
}

void LV2Deactivate(LV2_Handle instance) {
  IPluginLV2* plugin = FromHandle(instance);
  if (plugin == nullptr) return;
  plugin->ActivationChanged(false);
  plugin->RestartProcessing();
}

void LV2Run(LV2_Handle instance, uint32_t sampleCount) {
  DenormalGuard guard;
  IPluginLV2* plugin = FromHandle(instance);
  if (plugin == nullptr) return;
  // Never contended, so run never waits: only run takes the lock in the audio
  // class, the instantiation class (the only other callers) never overlaps it
  // by LV2's threading rules, and the effect's editor, whose idle calls take
  // it elsewhere, is not composed in this library.
  MutexHolder hold(plugin->Lock());
  plugin->ApplyControlPorts();  // also for sampleCount 0, which LV2 uses to settle controls

  const Lv2PluginLayout& layout = plugin->Layout();
  float* inputs[kLv2MaxChannels] = {};
  float* outputs[kLv2MaxChannels] = {};
  bool connected = true;
  for (int c = 0; c < layout.channels; ++c) {
    inputs[c] = plugin->PortBuffer(layout.FirstInputPort() + c);
    outputs[c] = plugin->PortBuffer(layout.FirstOutputPort() + c);
    connected = connected && inputs[c] != nullptr && outputs[c] != nullptr;
  }
  if (!connected) {
    // A host that left an audio port unconnected gets silence, never stale audio.
    for (float* output : outputs) {
      if (output != nullptr) std::fill(output, output + sampleCount, 0.0f);
    }
    return;
  }
  for (uint32_t done = 0; done < sampleCount;) {
    const uint32_t frames = std::min(sampleCount - done, kLongestRunPiece);
    float* in[kLv2MaxChannels] = {};
    float* out[kLv2MaxChannels] = {};
    for (int c = 0; c < layout.channels; ++c) {
      in[c] = inputs[c] + done;
      out[c] = outputs[c] + done;
    }
    RenderHostBlock(*plugin, in, out, 0, static_cast<int>(frames), false);
    done += frames;
  }
}

void LV2Cleanup(LV2_Handle instance) {
  delete FromHandle(instance);
}

const void* LV2ExtensionData(const char* uri) {
  if (uri != nullptr && std::strcmp(uri, GRITTBOX_LV2_RANDOM_STATE_URI) == 0) return &kRandomState;
  return nullptr;
}
