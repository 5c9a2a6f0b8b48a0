/*
 * Implements the component and audio-processor side of one instance over an IPluginVST3 core, and
 * forwards interface, reference-count and lifetime calls to the owning Vst3Instance. The set-up
 * calls store the bus arrangement and process set-up only while inactive. setActive(true) hands
 * them to the core and sets active_, and process refuses to run until then. process applies the
 * block's parameter changes at their sample offsets and renders the audio between them through
 * RenderAudio. It then fills the output silence flags. Calls that touch shared state first take
 * the core's lock, and most of them also check that the instance is initialized.
 */
#include "vst3/vst3_component.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/denormal_guard.h"
#include "core/host_block.h"
#include "core/mutex_lock.h"
#include "core/program_state.h"
#include "core/state_chunk.h"
#include "vst3/vst3_instance.h"
#include "vst3/vst3_param_queues.h"
#include "vst3/vst3_state_stream.h"
#include "vst3/vst3_text.h"

namespace {
using namespace vst3;

// Longer blocks are processed in pieces, so a huge announcement need not
// become a huge allocation.
constexpr int32 kLargestBlock = 1 << 18;
// The effect's channels: what one bus carries at most.
constexpr int kEffectChannels = 2;
// SilentChannels shifts 1 by the channel index into a 64-bit mask, so clamping to this count keeps
// every shift below 64, where a shift would be undefined.
constexpr int kMaxBusChannels = 64;  // the bits of silenceFlags

// Counts the set bits of the arrangement, one per speaker: each pass clears the lowest set bit.
// For 0b11, 3&2 gives 2 and 2&1 gives 0, so the result is 2.
int ChannelsOf(SpeakerArrangement arrangement) {
  int count = 0;
  for (; arrangement != 0; arrangement &= arrangement - 1) ++count;
  return count;
}

// Only index 0 of the audio type exists, in either direction, matching getBusCount's one bus per
// direction.
bool IsAudioBus(int32 type, int32 dir, int32 index) {
  return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
}

// Whether every sample of a channel is zero (a null channel holds nothing).
template <typename Sample>
bool AllZero(const Sample* samples, int frames) {
  if (samples == nullptr) return true;
  for (int i = 0; i < frames; ++i) {
    // Compares with != 0, so -0.0 counts as silent and NaN counts as sound.
    if (samples[i] != 0) return false;
  }
  return true;
}

// Bit c of the result is set when channel c is silent or null. For a stereo bus with signal on the
// left and zeros on the right, the result is 0b10.
template <typename Sample>
uint64 SilentChannels(Sample** channels, int count, int frames) {
  uint64 flags = 0;
  for (int c = 0; c < count; ++c) {
    Sample* channel = channels[c];
    // Channels past the effect's are ours to write: they stay silent.
    if (c >= kEffectChannels && channel != nullptr) {
      // frames is the block's numSamples, which process has already checked is not negative.
      std::memset(channel, 0, sizeof(Sample) * static_cast<size_t>(frames));
    }
    if (AllZero(channel, frames)) flags |= uint64{1} << c;
  }
  return flags;
}
}  // namespace

// Holds references only, so the instance and the core must outlive this object.
Vst3Component::Vst3Component(Vst3Instance& owner, IPluginVST3& plugin)
    : owner_(owner), plugin_(plugin) {}

// Reference counting and interface lookup all go to the instance, so this object and the
// controller answer as one object.
tresult VST3_CALL Vst3Component::queryInterface(const TUID iid, void** obj) {
  return owner_.QueryInterface(iid, obj);
}

uint32 VST3_CALL Vst3Component::addRef() {
  return owner_.AddRef();
}

uint32 VST3_CALL Vst3Component::release() {
  return owner_.Release();
}

// initialize and terminate also go to the instance, which the controller's entries reach as well.
tresult VST3_CALL Vst3Component::initialize(FUnknown* context) {
  return owner_.Initialize(context);
}

tresult VST3_CALL Vst3Component::terminate() {
  return owner_.Terminate();
}

tresult VST3_CALL Vst3Component::getControllerClassId(TUID /*classId*/) {
  return kNotImplemented;
}

tresult VST3_CALL Vst3Component::setIoMode(int32 /*mode*/) {
  return kNotImplemented;
}

// Answers without the lock because the result is constant; event buses and any other media type
// count zero.
int32 VST3_CALL Vst3Component::getBusCount(int32 type, int32 dir) {
  return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult VST3_CALL Vst3Component::getBusInfo(int32 type, int32 dir, int32 index, BusInfo* bus) {
  // The arguments are checked before the lock is taken; only the existence of the bus depends on
  // them.
  if (bus == nullptr || !IsAudioBus(type, dir, index)) return kInvalidArgument;
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  // Zeroes the whole struct so fields not set below, and the tail of the name, are defined.
  std::memset(bus, 0, sizeof *bus);
  bus->mediaType = kAudio;
  bus->direction = dir;
  // Both directions report the same count, taken from the single arrangement_.
  bus->channelCount = ChannelsOf(arrangement_);
  Utf8ToUtf16(dir == kInput ? "Input" : "Output", bus->name, 128);
  bus->busType = kMain;
  bus->flags = kDefaultActive;
  return kResultOk;
}

tresult VST3_CALL Vst3Component::getRoutingInfo(RoutingInfo* /*inInfo*/, RoutingInfo* /*outInfo*/) {
  return kNotImplemented;
}

tresult VST3_CALL Vst3Component::activateBus(int32 type, int32 dir, int32 index, TBool /*state*/) {
  if (!IsAudioBus(type, dir, index)) return kInvalidArgument;
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  // Both buses always process; a host that switches one off passes no
  // buffers for it, which process copes with.
  return active_ ? kResultFalse : kResultOk;
}

tresult VST3_CALL Vst3Component::setActive(TBool state) {
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  // False is honoured even without an earlier true, because Stop returns early when inactive.
  if (state == 0) {
    Stop();
    return kResultOk;
  }
  if (active_) return kResultFalse;
  plugin_.SetSampleRate(setup_.sampleRate);
  // An announced maximum of 1,000,000 frames sizes the core for 262,144.
  plugin_.SetMaxBlockSize(std::min(setup_.maxSamplesPerBlock, kLargestBlock));
  // A non-positive block size counts as failed sizing, and active_ stays false.
  if (plugin_.BlockSize() <= 0) return kOutOfMemory;
  plugin_.RestartProcessing();
  plugin_.ActivationChanged(true);
  // active_ is set last, so process, which checks it under the same lock, only sees a fully
  // prepared core.
  active_ = true;
  return kResultOk;
}

// Clears active_ before notifying the core, and a second call does nothing.
void Vst3Component::Stop() {
  if (!active_) return;
  active_ = false;
  plugin_.ActivationChanged(false);
  plugin_.RestartProcessing();
}

tresult VST3_CALL Vst3Component::setState(IBStream* state) {
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  IStateChunk bytes;
  // Both reading and loading must succeed; either failure answers kInvalidArgument.
  if (!ReadProgramStateBytes(plugin_, state, bytes)) return kInvalidArgument;
  return LoadProgramState(plugin_, bytes.Data(), static_cast<size_t>(bytes.Size()))
             ? kResultOk
             : kInvalidArgument;
}

tresult VST3_CALL Vst3Component::getState(IBStream* state) {
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  if (state == nullptr) return kInvalidArgument;
  IStateChunk chunk;
  // A failed save answers kOutOfMemory, while a failed write to the host's stream answers
  // kResultFalse.
  if (!SaveProgramState(plugin_, chunk)) return kOutOfMemory;
  return WriteStreamBytes(state, chunk.Data(), chunk.Size()) ? kResultOk : kResultFalse;
}

tresult VST3_CALL Vst3Component::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) {
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  if (active_) return kResultFalse;
  // Accepts only exactly one input and one output with the same stereo or mono arrangement. Any
  // other request falls back to stereo, so mono in with stereo out ends as stereo on both buses.
  const bool one = numIns == 1 && numOuts == 1 && inputs != nullptr && outputs != nullptr;
  if (one && *inputs == *outputs &&
      (*inputs == kArrangementStereo || *inputs == kArrangementMono)) {
    arrangement_ = *inputs;
    return kResultOk;
  }
  arrangement_ = kArrangementStereo;
  return kResultFalse;
}

tresult VST3_CALL Vst3Component::getBusArrangement(int32 dir, int32 index,
                                                   SpeakerArrangement* arr) {
  // Unlike most calls, this one does not check initialization; it only reads arrangement_ under
  // the lock.
  if (arr == nullptr || !IsAudioBus(kAudio, dir, index)) return kInvalidArgument;
  MutexHolder hold(plugin_.Lock());
  *arr = arrangement_;
  return kResultOk;
}

tresult VST3_CALL Vst3Component::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultOk
                                                                            : kResultFalse;
}

uint32 VST3_CALL Vst3Component::getLatencySamples() {
  MutexHolder hold(plugin_.Lock());
  // A negative latency from the core is reported as 0.
  return static_cast<uint32>(std::max(plugin_.Latency(), 0));
}

tresult VST3_CALL Vst3Component::setupProcessing(ProcessSetup* setup) {
  if (setup == nullptr) return kInvalidArgument;
  MutexHolder hold(plugin_.Lock());
  if (!owner_.Initialized()) return kNotInitialized;
  if (active_) return kResultFalse;
  // The whole set-up is stored only if the sample size is known, the block maximum is positive and
  // the rate is finite and positive. It takes effect at the next setActive(true).
  const bool sizeKnown =
      setup->symbolicSampleSize == kSample32 || setup->symbolicSampleSize == kSample64;
  if (!sizeKnown || setup->maxSamplesPerBlock <= 0 || !std::isfinite(setup->sampleRate) ||
      setup->sampleRate <= 0.0) {
    return kInvalidArgument;
  }
  setup_ = *setup;
  return kResultOk;
}

tresult VST3_CALL Vst3Component::setProcessing(TBool state) {
  // Processing follows activation: process runs whenever the instance is
  // active, for hosts that never call this. Starting an inactive one is refused.
  MutexHolder hold(plugin_.Lock());
  return state == 0 || active_ ? kResultOk : kResultFalse;
}

tresult VST3_CALL Vst3Component::process(ProcessData* data) {
  // Constructed before any early return, so the guard covers the whole call.
  DenormalGuard flushDenormals;
  if (data == nullptr) return kInvalidArgument;
  MutexHolder hold(plugin_.Lock());
  if (!active_) return kResultFalse;
  if ((data->symbolicSampleSize != kSample32 && data->symbolicSampleSize != kSample64) ||
      data->numSamples < 0) {
    return kInvalidArgument;
  }
  // The core receives the host's context and mode on every block, including blocks that render no
  // audio.
  plugin_.TakeProcessContext(data->processContext, data->processMode);
  ParamQueueWalk changes(data->inputParameterChanges, plugin_);
  const bool hasOutput = data->numOutputs > 0 && data->outputs != nullptr &&
                         data->outputs[0].numChannels > 0 &&
                         data->outputs[0].channelBuffers32 != nullptr;
  // A zero-sample block or a missing output applies every queued change at once and renders
  // nothing.
  if (data->numSamples == 0 || !hasOutput) {
    changes.ApplyAll();  // only values this time
    return kResultOk;
  }
  const int frames = data->numSamples;
  changes.ApplyUpTo(0);
  // The block is split at change offsets. If NextOffset yields 200 in a 512-frame block and then a
  // value at or past 512, frames 0–200 render, the change at 200 applies, and frames 200–512
  // render.
  for (int start = 0; start < frames;) {
    const int end = std::min(changes.NextOffset(), frames);
    RenderAudio(*data, start, end - start);
    start = end;
    changes.ApplyUpTo(start);
  }
  changes.ApplyAll();  // points past the block hold from the next one on
  // Runs after rendering so the flags describe what was written.
  MarkSilence(*data);
  return kResultOk;
}

// connectedInputs_ and connectedOutputs_ start at -1, so the first call always connects. Later
// calls touch the core only when a count changes. The first n ports are connected and the rest
// disconnected.
void Vst3Component::ConnectChannels(int inputs, int outputs) {
  if (inputs != connectedInputs_) {
    plugin_.ConnectInputs(0, inputs, true);
    plugin_.ConnectInputs(inputs, plugin_.InputCount() - inputs, false);
    connectedInputs_ = inputs;
  }
  if (outputs != connectedOutputs_) {
    plugin_.ConnectOutputs(0, outputs, true);
    plugin_.ConnectOutputs(outputs, plugin_.OutputCount() - outputs, false);
    connectedOutputs_ = outputs;
  }
}

void Vst3Component::RenderAudio(const ProcessData& data, int start, int frames) {
  const AudioBusBuffers& out = data.outputs[0];
  const bool hasInput = data.numInputs > 0 && data.inputs != nullptr &&
                        data.inputs[0].numChannels > 0 &&
                        data.inputs[0].channelBuffers32 != nullptr;
  // At most the effect's two input channels are used; a missing input bus gives 0.
  const int inputs = hasInput ? std::min(data.inputs[0].numChannels, kEffectChannels) : 0;
  ConnectChannels(inputs, std::min(out.numChannels, kEffectChannels));
  if (data.symbolicSampleSize == kSample64) {
    double* none[1] = {nullptr};
    // Without input, a one-element array holding null is passed instead of the host's pointer
    // array.
    double* const* in = hasInput ? data.inputs[0].channelBuffers64 : none;
    RenderHostBlock(plugin_, in, out.channelBuffers64, start, frames);
  } else {
    float* none[1] = {nullptr};
    float* const* in = hasInput ? data.inputs[0].channelBuffers32 : none;
    RenderHostBlock(plugin_, in, out.channelBuffers32, start, frames, false);
  }
}

void Vst3Component::MarkSilence(const ProcessData& data) {
  for (int32 bus = 0; bus < data.numOutputs; ++bus) {
    AudioBusBuffers& out = data.outputs[bus];
    // Every output bus starts with no flags; only bus 0 with buffers is examined.
    out.silenceFlags = 0;
    if (bus != 0 || out.channelBuffers32 == nullptr) continue;
    // A negative channel count becomes 0, and more than 64 becomes 64.
    const int channels = std::clamp(out.numChannels, 0, kMaxBusChannels);
    out.silenceFlags = data.symbolicSampleSize == kSample64
                           ? SilentChannels(out.channelBuffers64, channels, data.numSamples)
                           : SilentChannels(out.channelBuffers32, channels, data.numSamples);
  }
}

uint32 VST3_CALL Vst3Component::getTailSamples() {
  return kNoTail;
}

uint32 VST3_CALL Vst3Component::getProcessContextRequirements() {
  return 0;
}

// Takes no lock and passes the core's answer through as kResultOk or kResultFalse.
tresult VST3_CALL Vst3Component::setRandomState(uint32 state) {
  return plugin_.SetRandomState(state) ? kResultOk : kResultFalse;
}
