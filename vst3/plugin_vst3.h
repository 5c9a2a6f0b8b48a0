#pragma once
#include "core/heap_buffer.h"
#include "core/plugin_base.h"
#include "vst3/vst3_abi.h"

// Binds the plug-in base to a VST 3 host. VST 3 keeps a processor's values
// and an edit controller's values apart, even in one object: the processor
// (the core's parameters, which the effect sounds) takes values only from the
// host's parameter queues and from a loaded state; the controller keeps values
// of its own, which the host reads and sets and the editor's knobs show. A knob
// drag becomes the controller's value and reaches the host as beginEdit,
// performEdit and endEdit on its component handler; the host hands it back to
// the processor through its queues.
class IPluginVST3 : public IPluginBase {
 public:
  // UI thread, under the process-wide creation lock. hostContext is the
  // host's context the instance starts with (the factory's, or null); it is
  // kept until initialize hands another.
  IPluginVST3(vst3::FUnknown* hostContext, const IPluginSetup& setup);
  // Any thread, with no other call running on the instance. Releases the
  // host's objects still held.
  ~IPluginVST3() override;

  // ---- Host services: they take no lock and may be called under the
  // instance lock. The edits come from the editor, on the UI thread.
  void NotifyHostGestureBegin(int index) override;
  void NotifyHostParamValue(int index, double normalized) override;
  void NotifyHostGestureEnd(int index) override;
  // VST 3 hosts ask for texts when they show them: nothing to tell.
  void NotifyHostDisplayChanged() override {}
  // From the last process call's mode and context. Audio thread, under the
  // instance lock.
  bool QueryOfflineRendering() override;
  int32_t QueryTransportSample() override;
  double QueryHostTempo() override;
  void QueryTimeSignature(int32_t& numerator, int32_t& denominator) override;
  void QueryTransport(ITransportInfo& info) override;
  // The editor has one fixed size. Editor thread.
  void EditorSizeChanged(int /*width*/, int /*height*/) override {}
  // Grittbox declares no event bus.
  bool EmitMidiMessage(const IMidiShortMessage& /*message*/) override { return false; }
  // Editor thread; takes the instance lock. The knob's value becomes the
  // controller's and goes to the host with performEdit; the processor hears it
  // through the host's queues. A change outside a drag (the wheel) is sent as
  // a gesture of its own, since hosts record edits between begin and end.
  void SetParamFromEditor(int index, double normalized) override;

  // ---- The host's objects (UI thread, under the instance lock) ------------
  // Each keeps a reference to the new object and releases the old; null
  // releases it.
  void SetHostContext(vst3::FUnknown* context);
  void SetComponentHandler(vst3::IComponentHandler* handler);
  vst3::FUnknown* HostContext() const { return hostContext_; }

  // ---- The controller's values (UI thread, under the instance lock) -------
  // Makes the controller's values the processor's (at creation).
  void AlignControllerWithProcessor();
  // Normalized; 0 for an index outside the parameters.
  double ControllerValue(int index) const;
  // Stores a host's normalized value, held to [0, 1], and shows it on the
  // knobs. False, changing nothing, for NaN or an index outside the parameters.
  bool SetControllerValue(int index, double normalized);

  // ---- The processor (audio thread, under the instance lock) --------------
  // A value from the host's queues: NaN is ignored and anything else held to
  // [0, 1], as SetParamFromHost does, but the knobs are left to the
  // controller: a queue's value trails the drag that produced it, and pushed
  // to the knob being dragged it would take back the pointer's last moves.
  bool SetProcessorValue(int index, double normalized);
  // Keeps what the host's transport services answer from; null keeps the last.
  void TakeProcessContext(const vst3::ProcessContext* context, vst3::int32 processMode);

 private:
  double* ControllerValues() const { return reinterpret_cast<double*>(controllerValues_.Data()); }

  // Whether the gesture started by beginEdit is open, per parameter below 64.
  bool GestureOpen(int index) const;

  vst3::FUnknown* hostContext_ = nullptr;
  vst3::IComponentHandler* handler_ = nullptr;
  uint64_t openGestures_ = 0;
  HeapBuffer controllerValues_;
  vst3::ProcessContext context_{};
  vst3::int32 processMode_ = vst3::kRealtime;
};
