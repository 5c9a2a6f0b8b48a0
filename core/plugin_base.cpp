/*
 * Builds and runs the instance core. The constructor creates the parameters and preset slots,
 * parses the channel string into configurations, and makes one port per possible input and output.
 * Each port holds a pointer to its own slot in the buffer-pointer arrays that RenderDouble
 * receives, and the attach calls fill those slots with host buffers or with port scratch.
 * SetMaxBlockSize sizes the scratch and fixes how many frames the float path may render. A float
 * block is widened into scratch, rendered by RenderDouble, then narrowed into the remembered host
 * buffers by WriteFloatOutputs, either replacing or adding.
 */
#include "core/plugin_base.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/trace.h"

namespace {
// Reads a decimal integer as "%d" would (leading blanks, optional sign),
// advancing text; a number that cannot be read counts as 0.
int ReadCount(const char*& text) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  // When no digits are read, text stays where it was and the count is 0, so a malformed field
  // yields a config with no inputs instead of ending the parse.
  if (end == text) return 0;
  text = end;
  return static_cast<int>(std::clamp<long>(parsed, 0, 64));  // a plug-in has few channels
}
}  // namespace

IPluginBase::IPluginBase(const IPluginSetup& setup)
    : uniqueId_(setup.uniqueId),
      makerId_(setup.makerId),
      versionWord_(setup.versionWord),
      bindingKind_(setup.bindingKind),
      stateAsChunks_(setup.stateAsChunks),
      instrument_(setup.instrument),
      wantsMidi_(setup.wantsMidi),
      latency_(setup.latency) {
  Trace("IPluginBase::IPluginBase", __LINE__, "%s:%s", setup.effectName, "");
  // Each parameter and slot is allocated here and owned by its list until the destructor deletes
  // it.
  for (int i = 0; i < setup.parameterCount; ++i) params_.Add(new IParameter);
  for (int i = 0; i < setup.presetCount; ++i) presets_.Add(new IPresetSlot);
  CopyText(effectName_, kIdentityTextSize, setup.effectName);
  CopyText(productName_, kIdentityTextSize, setup.productName);
  CopyText(makerName_, kIdentityTextSize, setup.makerName);

  int maxInputs = 0;
  int maxOutputs = 0;
  // The largest counts over all configs decide how many ports exist.
  ParseChannelIO(setup.channelIO, maxInputs, maxOutputs);
  // Sized once: each port keeps a pointer to its own entry.
  inputBuffers_.ResizeZeroFill(maxInputs * static_cast<int32_t>(sizeof(double*)));
  outputBuffers_.ResizeZeroFill(maxOutputs * static_cast<int32_t>(sizeof(double*)));
  // If the pointer array could not be allocated, no ports are made and the count stays 0.
  for (int i = 0; i < maxInputs && InputBuffers() != nullptr; ++i) {
    auto* port = new IChannelPort;
    port->bufferEntry = &InputBuffers()[i];
    inputPorts_.Add(port);
  }
  for (int i = 0; i < maxOutputs && OutputBuffers() != nullptr; ++i) {
    auto* port = new IChannelPort;
    port->bufferEntry = &OutputBuffers()[i];
    outputPorts_.Add(port);
  }
}

IPluginBase::~IPluginBase() {
  delete editor_;
  editor_ = nullptr;
  // Owned objects are deleted first, then each list's own storage is released.
  params_.DeleteAll();
  presets_.DeleteAll();
  inputPorts_.DeleteAll();
  outputPorts_.DeleteAll();
  configs_.DeleteAll();
  params_.Release();
  presets_.Release();
  inputPorts_.Release();
  outputPorts_.Release();
  configs_.Release();
  inputBuffers_.Release();
  outputBuffers_.Release();
}

void IPluginBase::ParseChannelIO(const char* channelIO, int& maxInputs, int& maxOutputs) {
  // The string holds space-separated in-out pairs: "1-1 2-2" yields configs (1,1) and (2,2) and
  // maxima of 2 and 2. A null or empty string still yields one config with 0 inputs.
  const char* cursor = channelIO != nullptr ? channelIO : "";
  while (true) {
    auto* config = new IChannelConfig;
    config->inputs = ReadCount(cursor);
    // A field without '-' leaves the outputs as the new config was created.
    if (*cursor == '-') {
      ++cursor;
      config->outputs = ReadCount(cursor);
    }
    maxInputs = std::max(maxInputs, config->inputs);
    maxOutputs = std::max(maxOutputs, config->outputs);
    // A config the list refuses is freed, but its counts have already raised the maxima.
    if (!configs_.Add(config)) delete config;
    // Anything between the parsed counts and the next space is skipped.
    const char* space = std::strchr(cursor, ' ');
    if (space == nullptr) break;
    cursor = space + 1;
  }
}

void IPluginBase::RestartProcessing() {
  MutexHolder hold(lock_);
}

void IPluginBase::ParamChanged(int /*index*/) {
  MutexHolder hold(lock_);
}

void IPluginBase::ActivationChanged(bool /*active*/) {
  MutexHolder hold(lock_);
}

void IPluginBase::RenderDouble(double** inputs, double** outputs, int frames) {
  if (outputs == nullptr || frames <= 0) return;
  const auto bytes = static_cast<size_t>(frames) * sizeof(double);
  for (int j = 0; j < OutputCount(); ++j) {
    if (outputs[j] == nullptr) continue;
    if (inputs != nullptr && j < InputCount() && inputs[j] != nullptr) {
      // memmove is used because an output may be exactly its own input. With one input and two
      // outputs, input 0 is copied to output 0 and output 1 is zeroed.
      std::memmove(outputs[j], inputs[j], bytes);
    } else {
      std::memset(outputs[j], 0, bytes);
    }
  }
}

void IPluginBase::RenderFloat(float** inputs, float** outputs, int frames, bool accumulate) {
  // Inputs are widened into scratch only up to the scratch length, and the render call below
  // limits frames to BlockSize().
  AttachInputsFloat(InputCount(), inputs, frames);
  AttachOutputsFloat(OutputCount(), outputs);
  if (accumulate) {
    RenderFloatAccumulating(frames);
  } else {
    RenderFloatReplacing(frames);
  }
}

void IPluginBase::HandleMidiMessage(const IMidiShortMessage& message) {
  EmitMidiMessage(message);
}

bool IPluginBase::MidiKeyLabel(int /*key*/, char* text, int textSize) {
  if (text != nullptr && textSize > 0) text[0] = 0;
  return false;
}

bool IPluginBase::SaveState(IStateChunk& chunk) {
  return SerializeParams(chunk);
}

int32_t IPluginBase::LoadState(const IStateChunk& chunk, int32_t position) {
  return UnserializeParams(chunk, position);
}

void IPluginBase::SetParamFromEditor(int index, double normalized) {
  MutexHolder hold(lock_);
  IParameter* param = ParamAt(index);
  if (param == nullptr) return;
  param->SetFromNormalized(normalized);
  NotifyHostParamValue(index, normalized);
  // The stored value is snapped to the step, but the host is told the editor's unsnapped
  // normalized value. ParamChanged takes the lock again, which the recursive lock allows.
  ParamChanged(index);
}

void IPluginBase::BindEditor(IEditorHooks* editor) {
  if (editor == nullptr) return;
  MutexHolder hold(lock_);
  for (int i = 0; i < ParamCount(); ++i) {
    // The new editor's controls get every normalized value before PrepareDrawing. The old editor
    // is deleted only if it is a different object, so rebinding the same editor does not free it.
    editor->PushParamToControls(i, ParamAt(i)->Normalized(), true);
  }
  editor->PrepareDrawing();
  if (editor_ != editor) delete editor_;
  editor_ = editor;
}

void IPluginBase::RefreshEditorControls() {
  if (editor_ == nullptr) return;
  // Unlike BindEditor, this passes each real value rather than its normalized form, with the flag
  // false, and takes no lock.
  for (int i = 0; i < ParamCount(); ++i) editor_->PushParamToControls(i, ParamAt(i)->value, false);
}

void IPluginBase::SetMaxBlockSize(int frames) {
  frames = std::max(frames, 0);
  // A request equal to the current size does nothing. After a failed growth blockSize_ is smaller
  // than the request, so repeating the same request tries again.
  if (frames == blockSize_) return;
  // Each frame needs 8 bytes, so 300,000,000 frames would need 2.4e9 bytes, which is over
  // INT32_MAX.
  const int64_t bytes = int64_t{frames} * static_cast<int64_t>(sizeof(double));
  if (bytes > INT32_MAX) return;  // no scratch of that size: keep the old block size
  int held = frames;
  for (PtrList<IChannelPort>* ports : {&inputPorts_, &outputPorts_}) {
    for (int i = 0; i < ports->Count(); ++i) {
      IChannelPort* port = ports->Get(i);
      port->scratch.Resize(static_cast<int32_t>(bytes), true);
      if (port->scratch.Data() != nullptr) {
        std::memset(port->scratch.Data(), 0, static_cast<size_t>(port->scratch.Size()));
      }
      held = std::min(held, port->ScratchFrames());
      // Resizing may move the scratch, so unconnected ports, whose entry points straight at it,
      // are pointed at it again; connected ports get their buffer at the next attach.
      if (!port->connected) *port->bufferEntry = port->ScratchSamples();
    }
  }
  // A failed growth leaves some scratch smaller: never promise more than all hold.
  blockSize_ = held;
}

void IPluginBase::NotifyAllParamsChanged() {
  for (int i = 0; i < ParamCount(); ++i) ParamChanged(i);
}

bool IPluginBase::SerializeParams(IStateChunk& chunk) {
  MutexHolder hold(lock_);
  bool ok = true;
  for (int i = 0; i < ParamCount() && ok; ++i) {
    IParameter* param = ParamAt(i);
    Trace("IPluginBase::SerializeParams", __LINE__, "%d %s %f", i, param->name, param->value);
    // The loop stops at the first append that fails, and false is returned; values appended before
    // that stay in the chunk.
    ok = chunk.AppendDouble(param->value);
  }
  return ok;
}

int32_t IPluginBase::UnserializeParams(const IStateChunk& chunk, int32_t position) {
  MutexHolder hold(lock_);
  for (int i = 0; i < ParamCount() && position >= 0; ++i) {
    IParameter* param = ParamAt(i);
    Trace("IPluginBase::UnserializeParams", __LINE__, "%d %s %f", i, param->name, param->value);
    double v = 0.0;
    // On a short read, the parameter gets 0 limited to its range, and the negative position ends
    // the loop.
    position = chunk.ReadDouble(v, position);
    param->SetClamped(v);
  }
  // The effect is told about every parameter, even after a short read.
  NotifyAllParamsChanged();
  return position;
}

void IPluginBase::FillEmptyPresets(const char* name, int count) {
  for (int n = 0; n < count; ++n) {
    IPresetSlot* slot = nullptr;
    // Each round takes the first unused slot, so a count of 3 with two free slots fills those two
    // and stops.
    for (int i = 0; i < PresetCount() && slot == nullptr; ++i) {
      if (!PresetAt(i)->used) slot = PresetAt(i);
    }
    if (slot == nullptr) return;  // no free slot: the remaining repetitions do nothing too
    slot->used = true;
    CopyText(slot->name, kPresetNameSize, name != nullptr ? name : "Empty");
    // SaveState is virtual, so an effect's own state format is what gets stored in the slot.
    SaveState(slot->state);
  }
}

bool IPluginBase::LegalIO(int inputs, int outputs) const {
  bool legal = false;
  for (int i = 0; i < ConfigCount() && !legal; ++i) {
    const IChannelConfig* config = ConfigAt(i);
    // An outputs value of -1 matches any output count: with configs 1-1 and 2-2, LegalIO(2, -1) is
    // true and LegalIO(1, 2) is false.
    legal = config->inputs == inputs && (outputs == -1 || config->outputs == outputs);
  }
  Trace("IPluginBase::LegalIO", __LINE__, "%d:%d:%s", inputs, outputs, legal ? "legal" : "illegal");
  return legal;
}

void IPluginBase::ConnectPorts(PtrList<IChannelPort>& ports, int start, int count, bool connected) {
  // 64-bit arithmetic keeps start + count from overflowing; the range is cut to the existing
  // ports, and a negative start is raised to 0.
  const int64_t end = std::min<int64_t>(int64_t{start} + count, ports.Count());
  for (int64_t i = std::max(start, 0); i < end; ++i) {
    IChannelPort* port = ports.Get(static_cast<int>(i));
    port->connected = connected;
    if (!connected) {
      // An unconnected input reads its scratch: silence, not the last block
      // converted into it while it was connected.
      *port->bufferEntry = port->ScratchSamples();
      SilenceScratch(*port, port->ScratchFrames());
    }
  }
}

void IPluginBase::SilenceScratch(IChannelPort& port, int frames) {
  if (port.scratch.Data() == nullptr || frames <= 0) return;
  std::memset(port.scratch.Data(), 0,
              static_cast<size_t>(std::min(frames, port.ScratchFrames())) * sizeof(double));
}

void IPluginBase::ConnectInputs(int start, int count, bool connected) {
  ConnectPorts(inputPorts_, start, count, connected);
}

void IPluginBase::ConnectOutputs(int start, int count, bool connected) {
  ConnectPorts(outputPorts_, start, count, connected);
}

void IPluginBase::AttachDouble(PtrList<IChannelPort>& ports, int count, double** hostBuffers,
                               bool inputs) {
  if (hostBuffers == nullptr) return;
  const int n = std::min(count, ports.Count());
  int next = 0;
  for (int i = 0; i < n; ++i) {
    IChannelPort* port = ports.Get(i);
    if (!port->connected) continue;
    // The host array covers connected ports only: with ports 0 and 2 connected, hostBuffers[0]
    // goes to port 0 and hostBuffers[1] to port 2.
    double* host = hostBuffers[next++];
    if (host == nullptr) {
      // A host that hands no buffer gets silence in, and output to nowhere.
      host = port->ScratchSamples();
      if (inputs) SilenceScratch(*port, port->ScratchFrames());
    }
    *port->bufferEntry = host;
  }
}

void IPluginBase::AttachInputsDouble(int count, double** hostBuffers) {
  AttachDouble(inputPorts_, count, hostBuffers, true);
}

void IPluginBase::AttachOutputsDouble(int count, double** hostBuffers) {
  AttachDouble(outputPorts_, count, hostBuffers, false);
}

void IPluginBase::AttachInputsFloat(int count, float** hostBuffers, int frames) {
  if (hostBuffers == nullptr) return;
  const int n = std::min(count, InputCount());
  int next = 0;
  for (int i = 0; i < n; ++i) {
    IChannelPort* port = InputPort(i);
    if (!port->connected) continue;
    // Uses the same packing as the double path: one host buffer per connected port, in port order.
    const float* source = hostBuffers[next++];
    double* scratch = port->ScratchSamples();
    // Never past the scratch: callers split longer blocks.
    const int convert = std::min(frames, port->ScratchFrames());
    if (source != nullptr) {
      for (int s = 0; s < convert; ++s) scratch[s] = source[s];
    } else {
      SilenceScratch(*port, convert);  // not last block's samples again
    }
    *port->bufferEntry = scratch;
  }
}

void IPluginBase::AttachOutputsFloat(int count, float** hostBuffers) {
  if (hostBuffers == nullptr) return;
  const int n = std::min(count, OutputCount());
  int next = 0;
  for (int i = 0; i < n; ++i) {
    IChannelPort* port = OutputPort(i);
    if (!port->connected) continue;
    *port->bufferEntry = port->ScratchSamples();
    port->hostFloatBuffer = hostBuffers[next++];
  }
}

void IPluginBase::WriteFloatOutputs(int frames, bool accumulate) {
  for (int i = 0; i < OutputCount(); ++i) {
    IChannelPort* port = OutputPort(i);
    const double* rendered = *port->bufferEntry;
    float* host = port->hostFloatBuffer;
    if (!port->connected || rendered == nullptr || host == nullptr) continue;
    if (accumulate) {
      // Each result is narrowed to float before the add, so the accumulation itself happens in
      // float.
      for (int s = 0; s < frames; ++s) host[s] = static_cast<float>(rendered[s]) + host[s];
    } else {
      for (int s = 0; s < frames; ++s) host[s] = static_cast<float>(rendered[s]);
    }
  }
}

void IPluginBase::RenderFloatReplacing(int frames) {
  frames = std::min(frames, blockSize_);  // the scratch buffers hold no more
  RenderDouble(InputBuffers(), OutputBuffers(), frames);
  WriteFloatOutputs(frames, false);
}

void IPluginBase::RenderFloatAccumulating(int frames) {
  // Same limit as the replacing path: a longer request renders only BlockSize() frames.
  frames = std::min(frames, blockSize_);
  RenderDouble(InputBuffers(), OutputBuffers(), frames);
  WriteFloatOutputs(frames, true);
}

void IPluginBase::RestrictToStereo() {
  // Inputs from index 2 on are disconnected, so they read silence from their scratch.
  if (InputCount() > 2) ConnectInputs(2, InputCount() - 2, false);
  if (OutputCount() > 2) ConnectOutputs(2, OutputCount() - 2, true);
}

int IPluginBase::VendorVersionDecimal() const {
  const uint32_t v = versionWord_;
  // The top 16 bits give the first field, followed by two bytes: 0x00010203 gives 10000 + 200 + 3
  // = 10203.
  return static_cast<int>((v >> 16) * 10000 + ((v >> 8) & 0xFF) * 100 + (v & 0xFF));
}
