// The instance record's own calls: the life stages from init to destroy, and
// the way to every extension.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clap/clap_descriptor.h"
#include "clap/clap_editor_link.h"
#include "clap/clap_extensions.h"
#include "clap/clap_process.h"
#include "clap/plugin_clap.h"
#include "core/denormal_guard.h"
#include "core/mutex_lock.h"

namespace {
// The effect runs a block in pieces of this many frames, whatever the host
// announces: its scratch buffers stay small.
constexpr uint32_t kLargestPiece = 4096;

// Main thread.
bool CLAP_ABI Init(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  return plugin->InitWithHost() && plugin->OnMainThread("init");
}

// Main thread. A host that destroys an active instance or leaves its editor
// open gets both closed first.
void CLAP_ABI Destroy(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr) return;
  {
    MutexHolder hold(plugin->Lock());
    plugin->OnMainThread("destroy");  // logged; the instance goes all the same
    DestroyEditor(*plugin);
    if (plugin->active.exchange(false)) plugin->ActivationChanged(false);
  }
  // Wait for any call in progress, then let go: the lock dies with the instance.
  { MutexHolder hold(plugin->Lock()); }
  delete plugin;
}

// Main thread, inactive.
bool CLAP_ABI Activate(const clap_plugin* record, double sampleRate, uint32_t minFrames,
                       uint32_t maxFrames) {
  DenormalGuard guard;
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->Initialised() || !plugin->OnMainThread("activate")) {
    return false;
  }
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) || maxFrames < 1 || maxFrames > INT32_MAX ||
      minFrames > maxFrames) {
    return false;
  }
  MutexHolder hold(plugin->Lock());
  if (plugin->active) return false;  // a second activate
  plugin->SetSampleRate(sampleRate);
  plugin->SetMaxBlockSize(static_cast<int>(std::min(maxFrames, kLargestPiece)));
  if (plugin->BlockSize() < 1) return false;  // no memory for the scratch
  plugin->ActivationChanged(true);
  plugin->active = true;
  return true;
}

// Main thread, active.
void CLAP_ABI Deactivate(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("deactivate")) return;
  MutexHolder hold(plugin->Lock());
  // Some hosts deactivate without stopping first.
  plugin->processing = false;
  if (!plugin->active.exchange(false)) return;
  plugin->ActivationChanged(false);
  plugin->RestartProcessing();
}

// Audio thread, active.
bool CLAP_ABI StartProcessing(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->active || !plugin->OnAudioThread("start_processing")) {
    return false;
  }
  plugin->processing = true;
  return true;
}

// Audio thread, processing.
void CLAP_ABI StopProcessing(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnAudioThread("stop_processing")) return;
  plugin->processing = false;
}

// Audio thread, active.
void CLAP_ABI Reset(const clap_plugin* record) {
  DenormalGuard guard;
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->active || !plugin->OnAudioThread("reset")) return;
  plugin->RestartProcessing();
}

// Any thread.
const void* CLAP_ABI GetExtension(const clap_plugin* record, const char* id) {
  if (IPluginCLAP::FromRecord(record) == nullptr) return nullptr;
  return ClapPluginExtension(id);
}

// Main thread.
void CLAP_ABI OnMainThread(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("on_main_thread")) return;
  plugin->RunMainThreadWork();
}
}  // namespace

const clap_plugin kClapPluginCalls = {
    &kGrittboxDescriptor, nullptr,        Init,  Destroy,     Activate,     Deactivate,
    StartProcessing,      StopProcessing, Reset, ClapProcess, GetExtension, OnMainThread,
};

const void* ClapPluginExtension(const char* id) {
  if (id == nullptr) return nullptr;
  struct Entry {
    const char* id;
    const void* record;
  };
  static const Entry kAnswered[] = {
    {CLAP_EXT_AUDIO_PORTS, &kClapAudioPorts},
    {CLAP_EXT_PARAMS, &kClapParams},
    {CLAP_EXT_STATE, &kClapState},
    {CLAP_EXT_LATENCY, &kClapLatency},
    {CLAP_EXT_GUI, &kClapGui},
    {CLAP_EXT_TIMER_SUPPORT, &kClapTimerSupport},
#if !defined(_WIN32)
    {CLAP_EXT_POSIX_FD_SUPPORT, &kClapPosixFdSupport},
#endif
    {kGrittboxRandomStateId, &kClapRandomState},
  };
  for (const Entry& entry : kAnswered) {
    if (std::strcmp(entry.id, id) == 0) return entry.record;
  }
  return nullptr;
}
