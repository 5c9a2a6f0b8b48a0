#pragma once
#include <lv2/core/lv2.h>

#include <cstdint>

#include "core/plugin_base.h"
#include "lv2/lv2_port_layout.h"

// What the LV2 entry hands a new instance: which of the bundle's plug-ins it
// is, and what the host gave instantiate (its texts and features are the
// host's, valid only during the construction).
struct LV2BindingHost {
  const Lv2PluginLayout* layout = nullptr;
  double sampleRate = 0.0;
  const char* bundlePath = nullptr;
  const LV2_Feature* const* features = nullptr;
};

// Binds the plug-in base to an LV2 host: holds the port buffers the host
// connects and applies the control ports to the parameters. An LV2 plug-in
// never calls its host while it runs: the host owns the port values, so the
// host services have no one to tell and answer "nothing".
class IPluginLV2 : public IPluginBase {
 public:
  // Blocks of this many frames when the host does not bound its own.
  static constexpr int kDefaultBlockFrames = 4096;
  // Scratch for at most this many frames, however large the host's blocks:
  // longer ones are processed in pieces.
  static constexpr int kLargestBlockFrames = 65536;

  // Instantiation thread, under the process-wide creation lock. host.layout
  // must be one of kLv2Plugins.
  IPluginLV2(const LV2BindingHost& host, const IPluginSetup& setup);

  // Host services: any thread, no lock taken; nothing to do in LV2.
  void NotifyHostGestureBegin(int /*index*/) override {}
  void NotifyHostParamValue(int /*index*/, double /*normalized*/) override {}
  void NotifyHostGestureEnd(int /*index*/) override {}
  void NotifyHostDisplayChanged() override {}
  int32_t QueryTransportSample() override { return 0; }
  double QueryHostTempo() override { return 0.0; }
  void QueryTimeSignature(int32_t& numerator, int32_t& denominator) override {
    numerator = denominator = 0;
  }
  void QueryTransport(ITransportInfo& /*info*/) override {}
  void EditorSizeChanged(int /*width*/, int /*height*/) override {}
  bool EmitMidiMessage(const IMidiShortMessage& /*message*/) override { return false; }
  // Construction thread. The DSP library shows no editor: an LV2 UI lives in
  // a library of its own and may run in another process, so the effect
  // composes none and run never pushes values to knobs.
  bool ShowsEditor() const override { return false; }

  const Lv2PluginLayout& Layout() const { return layout_; }

  // Audio thread (connect_port); takes no lock. An index past the ports is
  // ignored; null disconnects.
  void ConnectPort(uint32_t port, float* data);
  float* PortBuffer(uint32_t port) const {
    return port < kLv2MaxPortCount ? ports_[port] : nullptr;
  }

  // Audio thread (run), under the instance lock. Each connected control port
  // whose value changed since the last call reaches the effect as a host
  // value (range held, NaN refused), as the VST 2.4 binding treats one.
  void ApplyControlPorts();

 private:
  const Lv2PluginLayout& layout_;
  float* ports_[kLv2MaxPortCount] = {};
  uint32_t appliedBits_[kLv2ControlPortCount] = {};  // the port values last applied, bit for bit
  bool applied_[kLv2ControlPortCount] = {};
};
