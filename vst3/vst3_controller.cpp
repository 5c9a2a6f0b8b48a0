/*
 * Implements the edit-controller side of the same instance over its core, and forwards interface
 * and lifetime calls to Vst3Instance. A parameter id is the core's parameter index. Parameter
 * info, text conversion and value mapping come from the core's IParameter objects under the core's
 * lock. setComponentState decodes the component's state bytes into normalized values held by the
 * core, while the controller's own state is empty. createView hands out views, and ClaimEditor and
 * ReleaseEditor let only one view hold the editor at a time.
 */
#include "vst3/vst3_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/host_param.h"
#include "core/mutex_lock.h"
#include "core/state_chunk.h"
#include "vst3/vst3_instance.h"
#include "vst3/vst3_plug_view.h"
#include "vst3/vst3_state_stream.h"
#include "vst3/vst3_text.h"

namespace {
using namespace vst3;

// Matches the capacity of a String128.
constexpr int kTextSize = 128;

// The normalized values of a program state's bytes, checked as
// LoadProgramState checks them: our header, then one finite value per
// parameter (held to its range) and nothing more. False changes nothing.
bool DecodeProgramState(const ::IPluginBase& plugin, const IStateChunk& chunk,
                        std::vector<double>& normalized) {
  int32_t position = 0;
  // A header result of 0 or a negative position refuses the chunk.
  if (::IPluginBase::ReadChunkHeader(chunk, position) == 0 || position < 0) return false;
  // Values collect in a local vector and are swapped in only after the whole chunk checks out, so
  // on false the caller's vector is untouched.
  std::vector<double> values(static_cast<size_t>(plugin.ParamCount()));
  for (int i = 0; i < plugin.ParamCount(); ++i) {
    double value = 0.0;
    position = chunk.ReadDouble(value, position);
    if (position < 0 || !std::isfinite(value)) return false;
    values[static_cast<size_t>(i)] = plugin.ParamAt(i)->NormalizedOf(value);
  }
  // Trailing bytes refuse the chunk: a header plus one double per parameter plus one extra byte
  // returns false.
  if (position != chunk.Size()) return false;
  normalized.swap(values);
  return true;
}

// The parameter's real value for a normalized one: SetFromNormalized's
// mapping, without storing it.
double PlainOf(const IParameter& param, double normalized) {
  return param.ValueOfNormalized(HostNormalized(normalized));
}

int32 StepCount(const IParameter& param) {
  // Double parameters, and steps that are zero, negative or NaN, report 0 (continuous). Otherwise,
  // minimum 0, maximum 10 and step 1 give 10 steps.
  if (param.kind == kParamDouble || !(param.step > 0.0)) return 0;
  return static_cast<int32>(std::lround((param.maximum - param.minimum) / param.step));
}
}  // namespace

Vst3Controller::Vst3Controller(Vst3Instance& owner, IPluginVST3& plugin)
    : owner_(owner), plugin_(plugin) {}

tresult VST3_CALL Vst3Controller::queryInterface(const TUID iid, void** obj) {
  return owner_.QueryInterface(iid, obj);
}

uint32 VST3_CALL Vst3Controller::addRef() {
  return owner_.AddRef();
}

uint32 VST3_CALL Vst3Controller::release() {
  return owner_.Release();
}

tresult VST3_CALL Vst3Controller::initialize(FUnknown* context) {
  return owner_.Initialize(context);
}

tresult VST3_CALL Vst3Controller::terminate() {
  return owner_.Terminate();
}

tresult VST3_CALL Vst3Controller::setComponentState(IBStream* state) {
  MutexHolder hold(plugin_.Lock());
  IStateChunk bytes;
  std::vector<double> normalized;
  // The stream is fully read and decoded before any value changes, so a refused stream leaves
  // every controller value as it was.
  if (!ReadProgramStateBytes(plugin_, state, bytes) ||
      !DecodeProgramState(plugin_, bytes, normalized)) {
    return kInvalidArgument;
  }
  for (int i = 0; i < plugin_.ParamCount(); ++i) {
    plugin_.SetControllerValue(i, normalized[static_cast<size_t>(i)]);
  }
  return kResultOk;
}

tresult VST3_CALL Vst3Controller::setState(IBStream* state) {
  // Any non-null stream is accepted and nothing is read or written, because the controller keeps
  // no state of its own.
  return state != nullptr ? kResultOk : kInvalidArgument;
}

tresult VST3_CALL Vst3Controller::getState(IBStream* state) {
  return state != nullptr ? kResultOk : kInvalidArgument;
}

int32 VST3_CALL Vst3Controller::getParameterCount() {
  return plugin_.ParamCount();
}

tresult VST3_CALL Vst3Controller::getParameterInfo(int32 paramIndex, ParameterInfo* info) {
  MutexHolder hold(plugin_.Lock());
  const IParameter* param = plugin_.ParamAt(paramIndex);
  if (param == nullptr || info == nullptr) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  // The index doubles as the id, which the later calls cast back to an index.
  info->id = static_cast<ParamID>(paramIndex);
  Utf8ToUtf16(param->name, info->title, kTextSize);
  Utf8ToUtf16(param->name, info->shortTitle, kTextSize);
  Utf8ToUtf16(param->UnitLabel(), info->units, kTextSize);
  info->stepCount = StepCount(*param);
  info->defaultNormalizedValue = param->NormalizedOf(param->defaultValue);
  info->unitId = kRootUnitId;
  info->flags = kCanAutomate;
  return kResultOk;
}

tresult VST3_CALL Vst3Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                        String128 string) {
  MutexHolder hold(plugin_.Lock());
  const IParameter* param = plugin_.ParamAt(static_cast<int>(id));
  // NaN is refused before the value is passed through HostNormalized for display.
  if (param == nullptr || string == nullptr || std::isnan(valueNormalized)) {
    return kInvalidArgument;
  }
  char text[kTextSize];
  param->DisplayText(text, kTextSize, HostNormalized(valueNormalized), true, true);
  Utf8ToUtf16(text, string, kTextSize);
  return kResultOk;
}

tresult VST3_CALL Vst3Controller::getParamValueByString(ParamID id, TChar* string,
                                                        ParamValue* valueNormalized) {
  MutexHolder hold(plugin_.Lock());
  const IParameter* param = plugin_.ParamAt(static_cast<int>(id));
  if (param == nullptr || string == nullptr || valueNormalized == nullptr) {
    return kInvalidArgument;
  }
  // Room for 128 UTF-16 units at up to four bytes each.
  char text[4 * kTextSize];
  Utf16ToUtf8(string, text, sizeof text);
  double v = 0.0;
  // Text the parameter cannot parse answers kResultFalse and leaves *valueNormalized unchanged.
  if (!param->ReadTypedText(text, v)) return kResultFalse;
  // A "nan" typed by the user counts as the minimum, as the parameter keeps it.
  if (std::isnan(v)) v = param->minimum;
  *valueNormalized = param->NormalizedOf(v);
  return kResultOk;
}

ParamValue VST3_CALL Vst3Controller::normalizedParamToPlain(ParamID id,
                                                            ParamValue valueNormalized) {
  MutexHolder hold(plugin_.Lock());
  const IParameter* param = plugin_.ParamAt(static_cast<int>(id));
  // An unknown id returns the value unchanged rather than an error.
  return param != nullptr ? PlainOf(*param, valueNormalized) : valueNormalized;
}

ParamValue VST3_CALL Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  MutexHolder hold(plugin_.Lock());
  const IParameter* param = plugin_.ParamAt(static_cast<int>(id));
  return param != nullptr ? param->NormalizedOf(plainValue) : plainValue;
}

ParamValue VST3_CALL Vst3Controller::getParamNormalized(ParamID id) {
  MutexHolder hold(plugin_.Lock());
  return plugin_.ControllerValue(static_cast<int>(id));
}

tresult VST3_CALL Vst3Controller::setParamNormalized(ParamID id, ParamValue value) {
  MutexHolder hold(plugin_.Lock());
  // A false answer from the core, for example for an unknown id, answers kInvalidArgument.
  return plugin_.SetControllerValue(static_cast<int>(id), value) ? kResultOk : kInvalidArgument;
}

tresult VST3_CALL Vst3Controller::setComponentHandler(IComponentHandler* handler) {
  MutexHolder hold(plugin_.Lock());
  plugin_.SetComponentHandler(handler);
  return kResultOk;
}

IPlugView* VST3_CALL Vst3Controller::createView(FIDString name) {
  // The name is compared before the lock is taken. No view is made before initialization or when
  // the core has no editor.
  if (name == nullptr || std::strcmp(name, kEditorViewName) != 0) return nullptr;
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized() || plugin_.Editor() == nullptr) return nullptr;
  return Vst3PlugView::Create(owner_);
}

tresult VST3_CALL Vst3Controller::setKnobMode(int32 mode) {
  // Only linear knob mode is accepted.
  return mode == kLinearMode ? kResultOk : kResultFalse;
}

tresult VST3_CALL Vst3Controller::openHelp(TBool /*onlyCheck*/) {
  return kResultFalse;
}

tresult VST3_CALL Vst3Controller::openAboutBox(TBool /*onlyCheck*/) {
  return kResultFalse;
}

// Succeeds when the editor is free or already held by the same view, so repeated claims by the
// holder succeed.
bool Vst3Controller::ClaimEditor(const Vst3PlugView* view) {
  if (editorView_ != nullptr && editorView_ != view) return false;
  editorView_ = view;
  return true;
}

void Vst3Controller::ReleaseEditor(const Vst3PlugView* view) {
  // Only the holder can release; a release from any other view is ignored.
  if (editorView_ == view) editorView_ = nullptr;
}

void Vst3Controller::Stop() {
  // Clears the host's handler from the core.
  plugin_.SetComponentHandler(nullptr);
}
