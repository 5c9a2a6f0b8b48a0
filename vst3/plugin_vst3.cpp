/*
 * Binds the plug-in core to a VST 3 host. It holds counted references to the host's context and
 * component handler, and keeps one normalized double per parameter as the controller's values,
 * apart from the core's parameters. Editor edits land in those values and reach the host through
 * the handler's begin, perform and end calls, while values from the host's queues go straight to
 * the parameters. The transport queries answer from the last process context that
 * TakeProcessContext stored; before the first one they read a zeroed context.
 */
#include "vst3/plugin_vst3.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/host_param.h"
#include "core/mutex_lock.h"

namespace {
// Replaces a kept host object with another, holding one reference to it.
template <typename Object>
void Replace(Object*& kept, Object* next) {
  // Takes the new reference before dropping the old one, so passing the object already kept never
  // lets its count reach zero in between; a null next only releases the old object and leaves kept
  // null.
  if (next != nullptr) next->addRef();
  Object* old = kept;
  kept = next;
  if (old != nullptr) old->release();
}
}  // namespace

IPluginVST3::IPluginVST3(vst3::FUnknown* hostContext, const IPluginSetup& setup)
    : IPluginBase(setup), controllerValues_(256) {
  Replace(hostContext_, hostContext);
  // One zero-filled double per parameter, sized in bytes: 10 parameters take 80 bytes, and every
  // controller value reads 0 until AlignControllerWithProcessor runs.
  controllerValues_.ResizeZeroFill(ParamCount() * static_cast<int32_t>(sizeof(double)));
  ConnectInputs(0, InputCount(), true);
  ConnectOutputs(0, OutputCount(), true);
}

IPluginVST3::~IPluginVST3() {
  // The casts give the template one pointer type to deduce from both arguments; a bare nullptr
  // would not deduce as Object*.
  Replace(handler_, static_cast<vst3::IComponentHandler*>(nullptr));
  Replace(hostContext_, static_cast<vst3::FUnknown*>(nullptr));
}

namespace {
// Bounded by the 64 bits of openGestures_; indices outside 0..63 are never tracked, which also
// keeps the shifts below under 64.
constexpr int kTrackedGestures = 64;
}

void IPluginVST3::NotifyHostGestureBegin(int index) {
  // Index 3 sets bit 0x8. The handler still hears about untracked indices.
  if (index >= 0 && index < kTrackedGestures) openGestures_ |= uint64_t{1} << index;
  if (handler_ != nullptr) handler_->beginEdit(static_cast<vst3::ParamID>(index));
}

void IPluginVST3::NotifyHostParamValue(int index, double normalized) {
  if (handler_ != nullptr) handler_->performEdit(static_cast<vst3::ParamID>(index), normalized);
}

void IPluginVST3::NotifyHostGestureEnd(int index) {
  if (index >= 0 && index < kTrackedGestures) openGestures_ &= ~(uint64_t{1} << index);
  if (handler_ != nullptr) handler_->endEdit(static_cast<vst3::ParamID>(index));
}

bool IPluginVST3::GestureOpen(int index) const {
  // Untracked indices read as closed, so SetParamFromEditor wraps each of their edits in a gesture
  // of its own.
  return index >= 0 && index < kTrackedGestures && (openGestures_ >> index) & 1;
}

bool IPluginVST3::QueryOfflineRendering() {
  // A prefetch mode counts as real time here.
  return processMode_ == vst3::kOffline;
}

int32_t IPluginVST3::QueryTransportSample() {
  const vst3::TSamples position = context_.projectTimeSamples;
  // Zero or negative positions answer 0, and positions beyond the int32 range clamp: 3,000,000,000
  // samples answers INT32_MAX.
  if (position <= 0) return 0;
  return position >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(position);
}

double IPluginVST3::QueryHostTempo() {
  // A tempo of exactly 0 passes here, while QueryTransport needs it above zero.
  if ((context_.state & vst3::kTempoValid) && context_.tempo >= 0.0) return context_.tempo;
  return 0.0;
}

void IPluginVST3::QueryTimeSignature(int32_t& numerator, int32_t& denominator) {
  numerator = denominator = 0;
  if ((context_.state & vst3::kTimeSigValid) && context_.timeSigNumerator >= 0 &&
      context_.timeSigDenominator >= 0) {
    numerator = context_.timeSigNumerator;
    denominator = context_.timeSigDenominator;
  }
}

void IPluginVST3::QueryTransport(ITransportInfo& info) {
  const vst3::ProcessContext& c = context_;
  // Only the sample position and the two flags are always written; every other field keeps the
  // caller's value unless its validity bit is set and its numbers are in range.
  info.samplePosition = static_cast<double>(c.projectTimeSamples);
  if ((c.state & vst3::kProjectTimeMusicValid) && c.projectTimeMusic >= 0.0) {
    info.beatPosition = c.projectTimeMusic;
  }
  if ((c.state & vst3::kTempoValid) && c.tempo > 0.0) info.beatsPerMinute = c.tempo;
  if ((c.state & vst3::kBarPositionValid) && c.barPositionMusic >= 0.0) {
    info.barStartBeat = c.barPositionMusic;
  }
  if ((c.state & vst3::kCycleValid) && c.cycleStartMusic >= 0.0 && c.cycleEndMusic >= 0.0) {
    info.loopStartBeat = c.cycleStartMusic;
    info.loopEndBeat = c.cycleEndMusic;
  }
  if ((c.state & vst3::kTimeSigValid) && c.timeSigNumerator > 0 && c.timeSigDenominator > 0) {
    info.meterNumerator = c.timeSigNumerator;
    info.meterDenominator = c.timeSigDenominator;
  }
  info.isPlaying = (c.state & vst3::kPlaying) != 0;
  info.isLooping = (c.state & vst3::kCycleActive) != 0;
}

void IPluginVST3::SetParamFromEditor(int index, double normalized) {
  MutexHolder hold(Lock());
  // NaN and unknown indices change nothing and tell the host nothing.
  if (ParamAt(index) == nullptr || std::isnan(normalized)) return;
  const double held = HostNormalized(normalized);
  ControllerValues()[index] = held;
  // Inside a drag the host already has the open beginEdit, so only the value goes out.
  if (GestureOpen(index)) {
    NotifyHostParamValue(index, held);
    return;
  }
  // Outside a drag: begin, value, end, in that order, so the host records a complete edit.
  NotifyHostGestureBegin(index);
  NotifyHostParamValue(index, held);
  NotifyHostGestureEnd(index);
}

void IPluginVST3::SetHostContext(vst3::FUnknown* context) {
  Replace(hostContext_, context);
}

void IPluginVST3::SetComponentHandler(vst3::IComponentHandler* handler) {
  Replace(handler_, handler);
}

void IPluginVST3::AlignControllerWithProcessor() {
  // Copies each parameter's current normalized value into its controller slot, so both sides start
  // equal.
  for (int i = 0; i < ParamCount(); ++i) ControllerValues()[i] = ParamAt(i)->Normalized();
}

double IPluginVST3::ControllerValue(int index) const {
  // Unknown indices answer 0 without reading the buffer.
  return ParamAt(index) != nullptr ? ControllerValues()[index] : 0.0;
}

bool IPluginVST3::SetControllerValue(int index, double normalized) {
  if (ParamAt(index) == nullptr || std::isnan(normalized)) return false;
  const double held = HostNormalized(normalized);
  ControllerValues()[index] = held;
  // The knobs follow only when an editor exists.
  if (Editor() != nullptr) Editor()->PushParamToControls(index, held, true);
  return true;
}

bool IPluginVST3::SetProcessorValue(int index, double normalized) {
  IParameter* param = ParamAt(index);
  if (param == nullptr || std::isnan(normalized)) return false;
  // Only the processor's parameter changes; the controller's value and the knobs are left alone.
  param->SetFromNormalized(HostNormalized(normalized));
  ParamChanged(index);
  return true;
}

void IPluginVST3::TakeProcessContext(const vst3::ProcessContext* context, vst3::int32 processMode) {
  processMode_ = processMode;
  // The mode is stored on every call, the context only when given, so a null context leaves the
  // queries answering from the previous one.
  if (context != nullptr) std::memcpy(&context_, context, sizeof context_);
}
