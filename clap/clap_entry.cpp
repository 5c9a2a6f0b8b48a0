// The library's exported entry, clap_entry, and the factory behind it: one
// plug-in, created for hosts of any CLAP 1.x version.
#include <atomic>
#include <cstring>

#include "clap/clap_descriptor.h"
#include "clap/plugin_binding.h"
#include "core/mutex_lock.h"

#if defined(_WIN32)
#define GRITTBOX_CLAP_EXPORT extern "C" __declspec(dllexport)
#else
#define GRITTBOX_CLAP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Serializes init, deinit and instance creation; made on first use.
MutexLock& EntryLock() {
  static MutexLock lock;
  return lock;
}
// Hosts and wrappers in one process may each init the library: it stays ready
// until the last deinit.
int initCount = 0;  // under EntryLock
std::atomic<bool> ready{false};

uint32_t CLAP_ABI GetPluginCount(const clap_plugin_factory* /*factory*/) {
  return 1;
}

const clap_plugin_descriptor* CLAP_ABI GetPluginDescriptor(const clap_plugin_factory* /*factory*/,
                                                           uint32_t index) {
  return index == 0 ? &kGrittboxDescriptor : nullptr;
}

// Any thread. Stores the host for the instance's init; calls nothing on it.
const clap_plugin* CLAP_ABI CreatePlugin(const clap_plugin_factory* /*factory*/,
                                         const clap_host* host, const char* pluginId) {
  if (!ready || host == nullptr || pluginId == nullptr ||
      !clap_version_is_compatible(host->clap_version) ||
      std::strcmp(pluginId, kGrittboxDescriptor.id) != 0) {
    return nullptr;
  }
  MutexHolder hold(EntryLock());
  IPluginCLAP* plugin = CreatePluginInstance(host);
  return plugin != nullptr ? plugin->Record() : nullptr;
}

const clap_plugin_factory kFactory = {GetPluginCount, GetPluginDescriptor, CreatePlugin};

// Any thread, never concurrently with another entry call.
bool CLAP_ABI Init(const char* pluginPath) {
  if (pluginPath == nullptr) return false;
  MutexHolder hold(EntryLock());
  ++initCount;
  ready = true;
  return true;
}

void CLAP_ABI Deinit() {
  MutexHolder hold(EntryLock());
  if (initCount == 0) return;  // never initialised: nothing to undo
  if (--initCount == 0) ready = false;
}

// Any thread, concurrently: the factory once the library is initialised.
const void* CLAP_ABI GetFactory(const char* factoryId) {
  if (!ready || factoryId == nullptr || std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) != 0) {
    return nullptr;
  }
  return &kFactory;
}
}  // namespace

GRITTBOX_CLAP_EXPORT const clap_plugin_entry clap_entry = {CLAP_VERSION, Init, Deinit, GetFactory};
