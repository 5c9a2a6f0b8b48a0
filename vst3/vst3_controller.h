#pragma once
#include "vst3/plugin_vst3.h"
#include "vst3/vst3_abi.h"

class Vst3Instance;
class Vst3PlugView;

// The edit controller side of one instance: parameter descriptions, texts and
// the controller's values, the host's component handler, the controller's
// part of the state and the editor's views. Its interfaces share the
// instance's count and answers (see Vst3Instance). Every call comes on the UI
// thread; those that read or change the instance take its lock.
class Vst3Controller final : public vst3::IEditController, public vst3::IEditController2 {
 public:
  Vst3Controller(Vst3Instance& owner, IPluginVST3& plugin);

  // Any thread: the instance's.
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // ---- IPluginBase: the instance's, counted with the component's ---------
  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;

  // ---- IEditController ---------------------------------------------------
  // The component's state bytes: the controller's values follow them. A
  // stream too short, corrupt or another plug-in's is refused, changing nothing.
  vst3::tresult VST3_CALL setComponentState(vst3::IBStream* state) override;
  // The controller keeps nothing of its own: any chunk, even an empty one, is fine.
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;
  // Parameter ids are the parameters' indices, fixed for ever.
  vst3::int32 VST3_CALL getParameterCount() override;
  vst3::tresult VST3_CALL getParameterInfo(vst3::int32 paramIndex,
                                           vst3::ParameterInfo* info) override;
  // The VST 2.4 plug-in's display text for a value.
  vst3::tresult VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::String128 string) override;
  // A typed entry, read as the VST 2.4 plug-in reads one: the longest numeric
  // prefix (0 for none), held to the range.
  vst3::tresult VST3_CALL getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                vst3::ParamValue* valueNormalized) override;
  vst3::ParamValue VST3_CALL normalizedParamToPlain(vst3::ParamID id,
                                                    vst3::ParamValue valueNormalized) override;
  vst3::ParamValue VST3_CALL plainParamToNormalized(vst3::ParamID id,
                                                    vst3::ParamValue plainValue) override;
  vst3::ParamValue VST3_CALL getParamNormalized(vst3::ParamID id) override;
  // The host's value: held to [0, 1] (NaN refused), shown on the knobs,
  // never sent back with performEdit.
  vst3::tresult VST3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
  // A new view with one reference for "editor"; null for any other name and
  // before initialize.
  vst3::IPlugView* VST3_CALL createView(vst3::FIDString name) override;

  // ---- IEditController2 --------------------------------------------------
  // The knobs follow vertical drags: only the linear mode is ours.
  vst3::tresult VST3_CALL setKnobMode(vst3::int32 mode) override;
  vst3::tresult VST3_CALL openHelp(vst3::TBool onlyCheck) override;
  vst3::tresult VST3_CALL openAboutBox(vst3::TBool onlyCheck) override;

  // The editor has one window: one view at a time may show it. True when
  // view may (and now does); UI thread, under the instance lock.
  bool ClaimEditor(const Vst3PlugView* view);
  void ReleaseEditor(const Vst3PlugView* view);

  // The instance's last terminate: the host's handler is let go. UI thread,
  // under the instance lock.
  void Stop();

 private:
  Vst3Instance& owner_;
  IPluginVST3& plugin_;
  const Vst3PlugView* editorView_ = nullptr;
};
