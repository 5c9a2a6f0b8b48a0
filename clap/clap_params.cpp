// The parameters as a CLAP host sees them: plain values in each parameter's
// range, the VST 2.4 plug-in's texts, and the event exchange while no block
// runs. Queries are main-thread and take the instance lock.
#include <cmath>
#include <cstdio>

#include "clap/clap_events.h"
#include "clap/clap_extensions.h"
#include "clap/plugin_clap.h"
#include "core/denormal_guard.h"
#include "core/mutex_lock.h"
#include "core/parameter.h"

namespace {
// The instance and the parameter behind id for a main-thread query, or null.
IParameter* QueryParam(const clap_plugin* record, clap_id id, const char* call,
                       IPluginCLAP*& plugin) {
  plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread(call)) return nullptr;
  if (id >= static_cast<clap_id>(plugin->ParamCount())) return nullptr;
  return plugin->ParamAt(static_cast<int>(id));
}

double HeldToRange(const IParameter& param, double value) {
  return value < param.minimum ? param.minimum : value > param.maximum ? param.maximum : value;
}

uint32_t CLAP_ABI Count(const clap_plugin* record) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("params.count")) return 0;
  return static_cast<uint32_t>(plugin->ParamCount());
}

// Ids are the indices: hosts that store values by index and those that store
// them by id find the same parameter.
bool CLAP_ABI GetInfo(const clap_plugin* record, uint32_t index, clap_param_info* info) {
  IPluginCLAP* plugin = nullptr;
  const IParameter* param = QueryParam(record, index, "params.get_info", plugin);
  if (param == nullptr || info == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  *info = clap_param_info{};
  info->id = index;
  info->flags = CLAP_PARAM_IS_AUTOMATABLE;
  if (param->kind != kParamDouble) {
    info->flags |= CLAP_PARAM_IS_STEPPED;
    if (param->DisplayTextCount() > 0) info->flags |= CLAP_PARAM_IS_ENUM;
  }
  info->cookie = nullptr;
  CopyText(info->name, CLAP_NAME_SIZE, param->name);
  info->module[0] = 0;
  info->min_value = param->minimum;
  info->max_value = param->maximum;
  info->default_value = HeldToRange(*param, param->defaultValue);
  return true;
}

bool CLAP_ABI GetValue(const clap_plugin* record, clap_id id, double* value) {
  IPluginCLAP* plugin = nullptr;
  const IParameter* param = QueryParam(record, id, "params.get_value", plugin);
  if (param == nullptr || value == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  *value = HeldToRange(*param, param->value);
  return true;
}

// The VST 2.4 plug-in's display text and unit label together ("25.00 %"); a
// named value shows its name alone.
bool CLAP_ABI ValueToText(const clap_plugin* record, clap_id id, double value, char* text,
                          uint32_t capacity) {
  IPluginCLAP* plugin = nullptr;
  const IParameter* param = QueryParam(record, id, "params.value_to_text", plugin);
  if (param == nullptr || text == nullptr || capacity == 0 || std::isnan(value)) return false;
  MutexHolder hold(plugin->Lock());
  const double held = HeldToRange(*param, value);
  char shown[kParamTextSize];
  param->DisplayText(shown, kParamTextSize, held, false, true);
  int32_t named = 0;
  const bool isName = param->DisplayTextCount() > 0 && param->ValueForText(shown, named);
  const int size = capacity > 1024 ? 1024 : static_cast<int>(capacity);
  if (isName || param->label[0] == 0) {
    CopyText(text, size, shown);
  } else {
    std::snprintf(text, static_cast<size_t>(size), "%s %s", shown, param->label);
  }
  return true;
}

// As the VST 2.4 plug-in reads typed text: a value's name, or the longest
// number at the start (0 for none, a unit after it ignored), held to the range.
bool CLAP_ABI TextToValue(const clap_plugin* record, clap_id id, const char* text, double* value) {
  IPluginCLAP* plugin = nullptr;
  const IParameter* param = QueryParam(record, id, "params.text_to_value", plugin);
  if (param == nullptr || text == nullptr || value == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  double v = 0.0;
  if (!param->ReadTypedText(text, v)) return false;
  *value = std::isnan(v) ? param->minimum : HeldToRange(*param, v);
  return true;
}

// The host's values and the editor's edits while no block runs: on the audio
// thread while active, on the main thread while not.
void CLAP_ABI Flush(const clap_plugin* record, const clap_input_events* in,
                    const clap_output_events* out) {
  DenormalGuard guard;
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr) return;
  const bool threadOk =
      plugin->active ? plugin->OnAudioThread("params.flush") : plugin->OnMainThread("params.flush");
  if (!threadOk) return;
  MutexHolder hold(plugin->Lock());
  ApplyAllParamValues(*plugin, in);
  DeliverEditorEvents(*plugin, out, 0);
}
}  // namespace

const clap_plugin_params kClapParams = {Count, GetInfo, GetValue, ValueToText, TextToValue, Flush};
