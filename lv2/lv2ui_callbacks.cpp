/*
 * Answers the host's UI descriptor calls for the one X11 UI, each handle being an IPluginLV2UI.
 * Instantiate checks the request, builds the binding host from the host's write function and its
 * optional touch and resize features, creates the instance under a process-wide lock, then opens
 * the editor in the host's parent window under the instance's own lock. Cleanup, idle and port
 * events take the instance straight from the handle.
 */
#include "lv2/lv2ui_callbacks.h"

#include <cstring>

#include "core/mutex_lock.h"
#include "lv2/lv2_features.h"
#include "lv2/lv2_port_layout.h"
#include "lv2/plugin_binding.h"

namespace {
// Serializes UI creation; made on first use, destroyed at process exit.
MutexLock& CreationLock() {
  // A function-local static: the language makes its first-use construction happen once even when
  // two threads call at once.
  static MutexLock lock;
  return lock;
}

IPluginLV2UI* FromHandle(LV2UI_Handle ui) {
  return static_cast<IPluginLV2UI*>(ui);
}

bool ControlsOurPlugin(const char* pluginUri) {
  if (pluginUri == nullptr) return false;
  for (const Lv2PluginLayout& layout : kLv2Plugins) {
    if (std::strcmp(pluginUri, layout.uri) == 0) return true;
  }
  return false;
}

template <typename Data>
const Data* FeatureData(const LV2_Feature* const* features, const char* uri) {
  const LV2_Feature* feature = FindLv2Feature(features, uri);
  return feature != nullptr ? static_cast<const Data*>(feature->data) : nullptr;
}

constexpr LV2UI_Idle_Interface kIdleInterface = {LV2UIIdle};
}  // namespace

LV2UI_Handle LV2UIInstantiate(const LV2UI_Descriptor* descriptor, const char* pluginUri,
                              const char* /*bundlePath*/, LV2UI_Write_Function write,
                              LV2UI_Controller controller, LV2UI_Widget* widget,
                              const LV2_Feature* const* features) {
  // A plug-in URI other than the two of kLv2Plugins is refused; the bundle path is not used.
  if (descriptor == nullptr || features == nullptr || write == nullptr || widget == nullptr ||
      !ControlsOurPlugin(pluginUri)) {
    return nullptr;
  }
  // The X11 window host only embeds: without a parent there is nowhere to show.
  const LV2_Feature* parent = FindLv2Feature(features, LV2_UI__parent);
  if (parent == nullptr || parent->data == nullptr) return nullptr;

  LV2UIBindingHost host;
  host.write = write;
  host.controller = controller;
  // Touch and resize are optional: each stays null when the host does not list it.
  host.touch = FeatureData<LV2UI_Touch>(features, LV2_UI__touch);
  host.resize = FeatureData<LV2UI_Resize>(features, LV2_UI__resize);
  IPluginLV2UI* ui = nullptr;
  {
    MutexHolder hold(CreationLock());
    ui = CreatePluginInstance(host);
  }
  if (ui == nullptr) return nullptr;
  void* window = nullptr;
  {
    MutexHolder hold(ui->Lock());
    if (ui->Editor() != nullptr) window = ui->Editor()->OpenEditorWindow(parent->data);
    // The size goes to the host only once a window exists.
    if (window != nullptr) ui->ReportEditorSize();
  }
  // A failed open frees the instance and returns null, leaving *widget untouched.
  if (window == nullptr) {
    delete ui;
    return nullptr;
  }
  *widget = window;
  return ui;
}

void LV2UICleanup(LV2UI_Handle handle) {
  IPluginLV2UI* ui = FromHandle(handle);
  if (ui == nullptr) return;
  {
    MutexHolder hold(ui->Lock());
    if (ui->Editor() != nullptr) ui->Editor()->CloseEditorWindow();
  }
  // Deleted after the holder's scope ends, since the lock it held belongs to the instance itself.
  delete ui;
}

void LV2UIPortEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format,
                    const void* buffer) {
  IPluginLV2UI* ui = FromHandle(handle);
  if (ui != nullptr) ui->ReceivePortValue(port, bufferSize, format, buffer);
}

int LV2UIIdle(LV2UI_Handle handle) {
  IPluginLV2UI* ui = FromHandle(handle);
  if (ui == nullptr) return 0;
  MutexHolder hold(ui->Lock());
  if (ui->Editor() != nullptr) ui->Editor()->IdleEditorWindow();
  // Always 0, so the host never takes the UI as having closed itself.
  return 0;
}

const void* LV2UIExtensionData(const char* uri) {
  // The one extension answered; its only function is LV2UIIdle.
  if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
  return nullptr;
}
