#include "lv2/plugin_lv2_ui.h"

#include <cstring>

#include "core/host_param.h"
#include "core/mutex_lock.h"
#include "lv2/lv2_port_layout.h"

IPluginLV2UI::IPluginLV2UI(const LV2UIBindingHost& host, const IPluginSetup& setup)
    : IPluginBase(setup), host_(host) {}

void IPluginLV2UI::Touch(int index, bool grabbed) {
  if (host_.touch == nullptr || host_.touch->touch == nullptr || ParamAt(index) == nullptr) return;
  host_.touch->touch(host_.touch->handle, Lv2ControlPort(index), grabbed);
}

void IPluginLV2UI::NotifyHostGestureBegin(int index) {
  Touch(index, true);
}

void IPluginLV2UI::NotifyHostParamValue(int index, double /*normalized*/) {
  const IParameter* param = ParamAt(index);
  if (param == nullptr || host_.write == nullptr) return;
  // Control ports carry plain values; the parameter already holds the one the
  // knob set (SetParamFromEditor stores it first).
  const float plain = static_cast<float>(param->value);
  host_.write(host_.controller, Lv2ControlPort(index), sizeof plain, 0, &plain);
}

void IPluginLV2UI::NotifyHostGestureEnd(int index) {
  Touch(index, false);
}

void IPluginLV2UI::EditorSizeChanged(int width, int height) {
  if (host_.resize == nullptr || host_.resize->ui_resize == nullptr) return;
  host_.resize->ui_resize(host_.resize->handle, width, height);
}

void IPluginLV2UI::ReportEditorSize() {
  if (Editor() != nullptr) EditorSizeChanged(Editor()->Width(), Editor()->Height());
}

void IPluginLV2UI::ReceivePortValue(uint32_t port, uint32_t bufferSize, uint32_t format,
                                    const void* buffer) {
  // Format 0 is the float protocol: one float, the only one control ports use.
  if (format != 0 || bufferSize != sizeof(float) || buffer == nullptr) return;
  const int index = Lv2ParamOfPort(port);
  float plain = 0.0f;
  std::memcpy(&plain, buffer, sizeof plain);
  MutexHolder hold(Lock());
  const IParameter* param = ParamAt(index);
  if (param == nullptr) return;
  // The host echoes what a drag writes: a value the knob already holds would
  // only pull it back by a float's rounding.
  if (static_cast<float>(param->value) == plain) return;
  SetParamFromHost(*this, index, param->NormalizedOf(plain));
}
