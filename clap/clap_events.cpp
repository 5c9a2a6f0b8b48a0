/*
 * Carries parameter events both ways for process and flush. ApplyAllParamValues walks the host's
 * input list, keeps what ReadParamValueEvent accepts, and hands each value to ApplyParamValue,
 * which turns it into a normalized value for SetParamFromHost. DeliverEditorEvents drains the
 * instance's outgoing queue into the host's output list, building one value or gesture event for
 * each waiting entry.
 */
#include "clap/clap_events.h"

#include "clap/plugin_clap.h"
#include "core/host_param.h"
#include "core/parameter.h"

uint32_t InputEventCount(const clap_input_events* in) {
  // Both callbacks are checked here so that the loop in ApplyAllParamValues can call get without
  // checking it again.
  if (in == nullptr || in->size == nullptr || in->get == nullptr) return 0;
  return in->size(in);
}

bool ReadParamValueEvent(const IPluginCLAP& plugin, const clap_event_header* event, int& index,
                         double& value) {
  if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID ||
      event->type != CLAP_EVENT_PARAM_VALUE || event->size < sizeof(clap_event_param_value)) {
    return false;
  }
  const auto* change = reinterpret_cast<const clap_event_param_value*>(event);
  // Ids are the parameter indices, so with 8 parameters ids 0 to 7 pass and id 8 is refused.
  if (change->param_id >= static_cast<clap_id>(plugin.ParamCount())) return false;
  index = static_cast<int>(change->param_id);
  value = change->value;
  return true;
}

void ApplyParamValue(IPluginCLAP& plugin, int index, double value) {
  const IParameter* param = plugin.ParamAt(index);
  if (param == nullptr) return;
  // NormalizedOf holds the range and lets NaN through, which SetParamFromHost refuses.
  SetParamFromHost(plugin, index, param->NormalizedOf(value));
}

void ApplyAllParamValues(IPluginCLAP& plugin, const clap_input_events* in) {
  const uint32_t count = InputEventCount(in);
  for (uint32_t i = 0; i < count; ++i) {
    int index = 0;
    double value = 0.0;
    // A null event from get is refused by ReadParamValueEvent, and the loop goes on to the next
    // one.
    if (ReadParamValueEvent(plugin, in->get(in, i), index, value)) {
      ApplyParamValue(plugin, index, value);
    }
  }
}

void DeliverEditorEvents(IPluginCLAP& plugin, const clap_output_events* out, uint32_t time) {
  if (out == nullptr || out->try_push == nullptr) return;
  plugin.Outgoing().Deliver([&](ClapOutgoingEvents::Kind kind, int index, double value) {
    if (kind == ClapOutgoingEvents::kValue) {
      clap_event_param_value event{};
      // Every event in one call gets the same time; Flush passes 0.
      event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
      event.param_id = static_cast<clap_id>(index);
      event.cookie = nullptr;
      // In CLAP, -1 in these fields is a wildcard, so the value applies to the whole parameter
      // rather than to one note, port or channel.
      event.note_id = -1;
      event.port_index = -1;
      event.channel = -1;
      event.key = -1;
      event.value = value;
      // A false from try_push stops Deliver, so this event and the ones after it wait for the next
      // call.
      return out->try_push(out, &event.header);
    }
    clap_event_param_gesture event{};
    const uint16_t type = kind == ClapOutgoingEvents::kGestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                    : CLAP_EVENT_PARAM_GESTURE_END;
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    event.param_id = static_cast<clap_id>(index);
    return out->try_push(out, &event.header);
  });
}
