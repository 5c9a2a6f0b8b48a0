#pragma once
#include <lv2/ui/ui.h>

#include <cstdint>

#include "core/plugin_base.h"

// What the UI entry hands a new UI instance: the host's way to write the
// plug-in's ports, and its touch and resize features when it offers them.
struct LV2UIBindingHost {
  LV2UI_Write_Function write = nullptr;
  LV2UI_Controller controller = nullptr;
  const LV2UI_Touch* touch = nullptr;    // optional
  const LV2UI_Resize* resize = nullptr;  // optional
};

// The effect's other half in an LV2 host: the editor with parameters of its
// own, which reaches the plug-in only through the port protocol (LV2 UIs may
// run in another process). A knob turned by the user writes its control
// port with the parameter's plain value, between touch grabbed and released;
// the host's port events come back in as host values and move the knobs.
class IPluginLV2UI : public IPluginBase {
 public:
  // UI thread, under the UI library's creation lock.
  IPluginLV2UI(const LV2UIBindingHost& host, const IPluginSetup& setup);

  // Host services: the UI thread, under the instance lock (knob drags).
  void NotifyHostGestureBegin(int index) override;
  void NotifyHostParamValue(int index, double normalized) override;
  void NotifyHostGestureEnd(int index) override;
  void NotifyHostDisplayChanged() override {}
  int32_t QueryTransportSample() override { return 0; }
  double QueryHostTempo() override { return 0.0; }
  void QueryTimeSignature(int32_t& numerator, int32_t& denominator) override {
    numerator = denominator = 0;
  }
  void QueryTransport(ITransportInfo& /*info*/) override {}
  // UI thread: tells the host through ui:resize.
  void EditorSizeChanged(int width, int height) override;
  bool EmitMidiMessage(const IMidiShortMessage& /*message*/) override { return false; }

  // UI thread, under the instance lock: the editor's size to the host, once
  // its window is open (ui:resize).
  void ReportEditorSize();

  // UI thread (port_event); takes the instance lock. A control port's plain
  // value from the host, shown by its knob at the next idle. Other ports,
  // other formats and values the knob already shows are passed over.
  void ReceivePortValue(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);

 private:
  void Touch(int index, bool grabbed);

  LV2UIBindingHost host_;
};
