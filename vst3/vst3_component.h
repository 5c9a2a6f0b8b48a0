#pragma once
#include "vst3/plugin_vst3.h"
#include "vst3/vst3_abi.h"
#include "vst3/vst3_random_state.h"

class Vst3Instance;

// The component side of one instance: buses and arrangements, the processing
// set-up and activation, the audio process call and the processing state.
// Its interfaces share the instance's count and answers (see Vst3Instance).
// Calls that read or change the instance take its lock; those that answer
// constants take none. The thread each may come from is noted.
class Vst3Component final : public vst3::IComponent,
                            public vst3::IAudioProcessor,
                            public vst3::IProcessContextRequirements,
                            public IGrittboxRandomState {
 public:
  Vst3Component(Vst3Instance& owner, IPluginVST3& plugin);

  // Any thread: the instance's.
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // ---- IPluginBase, IComponent (UI thread) -------------------------------
  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;
  // One object: there is no separate controller class.
  vst3::tresult VST3_CALL getControllerClassId(vst3::TUID classId) override;
  vst3::tresult VST3_CALL setIoMode(vst3::int32 mode) override;
  // One main audio input and one main audio output; no event buses.
  vst3::int32 VST3_CALL getBusCount(vst3::int32 type, vst3::int32 dir) override;
  vst3::tresult VST3_CALL getBusInfo(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                     vst3::BusInfo* bus) override;
  vst3::tresult VST3_CALL getRoutingInfo(vst3::RoutingInfo* inInfo,
                                         vst3::RoutingInfo* outInfo) override;
  vst3::tresult VST3_CALL activateBus(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                      vst3::TBool state) override;
  // True sizes the scratch for the set-up and starts; a second true is
  // refused; false stops (also without a true before it).
  vst3::tresult VST3_CALL setActive(vst3::TBool state) override;
  // The program state's bytes, the same as the VST 2.4 program chunk. A
  // stream too short, corrupt or another plug-in's is refused, changing
  // nothing. UI thread, also while processing.
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;

  // ---- IAudioProcessor (UI thread unless noted) --------------------------
  // UI thread, inactive: stereo to stereo or mono to mono; anything else
  // leaves stereo to stereo and answers kResultFalse.
  vst3::tresult VST3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                             vst3::SpeakerArrangement* outputs,
                                             vst3::int32 numOuts) override;
  vst3::tresult VST3_CALL getBusArrangement(vst3::int32 dir, vst3::int32 index,
                                            vst3::SpeakerArrangement* arr) override;
  // Both 32-bit and 64-bit samples.
  vst3::tresult VST3_CALL canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 VST3_CALL getLatencySamples() override;
  // UI thread, inactive: kept for the next activation.
  vst3::tresult VST3_CALL setupProcessing(vst3::ProcessSetup* setup) override;
  // UI or audio thread: true only while active; false at any time.
  vst3::tresult VST3_CALL setProcessing(vst3::TBool state) override;
  // Audio thread, active: the block's parameter changes at their offsets,
  // the audio (in place allowed) and the outputs' silence flags. It holds the
  // instance lock, as the VST 2.4 entries do: the UI thread holds it only for
  // short, bounded work (a state, a value, one editor tick).
  vst3::tresult VST3_CALL process(vst3::ProcessData* data) override;
  vst3::uint32 VST3_CALL getTailSamples() override;

  // ---- IProcessContextRequirements: no time information is needed --------
  vst3::uint32 VST3_CALL getProcessContextRequirements() override;

  // ---- IGrittboxRandomState: any thread ----------------------------------
  vst3::tresult VST3_CALL setRandomState(vst3::uint32 state) override;

  // The instance's last terminate: processing stops. UI thread, under the
  // instance lock.
  void Stop();

 private:
  // Renders frames of the host's buffers from start, in the sample size asked.
  void RenderAudio(const vst3::ProcessData& data, int start, int frames);
  // Connects the core's ports to the channel counts of this call's buses.
  void ConnectChannels(int inputs, int outputs);
  // Sets an output bus's flags from what its channels hold; extra channels
  // (beyond the effect's two) are zeroed.
  void MarkSilence(const vst3::ProcessData& data);

  Vst3Instance& owner_;
  IPluginVST3& plugin_;
  vst3::SpeakerArrangement arrangement_ = vst3::kArrangementStereo;  // both buses alike
  vst3::ProcessSetup setup_{vst3::kRealtime, vst3::kSample32, 1024, 44100.0};
  bool active_ = false;
  int connectedInputs_ = -1;  // the core's ports as last connected
  int connectedOutputs_ = -1;
};
