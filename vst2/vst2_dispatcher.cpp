/*
 * Answers the host's dispatcher calls. VSTDispatcher finds the instance and handles effClose by
 * waiting on the lock and deleting the instance; every other opcode goes to Dispatch under the
 * instance lock. Dispatch maps each opcode to plugin calls and uses helpers for the larger cases:
 * chunk save and restore, event lists, typed parameter text, pin properties, speaker arrangements,
 * vendor calls, canDo queries and MIDI key names. Text for the host is cut to the interface's
 * lengths. The chunk data, editor rectangle and arrangements handed back are pointers into storage
 * reached through the instance.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/mutex_lock.h"
#include "core/parameter.h"
#include "core/trace.h"
#include "vst2/plugin_vst.h"
#include "vst2/vst2_callbacks.h"

namespace {
// Returned for effGetVstVersion, where 2400 stands for VST 2.4.
constexpr VstIntPtr kVstVersion = 2400;
constexpr VstIntPtr kIdentifyAnswer = 0x4E764566;  // 'NvEf'
// Returned to the vendor calls the effect handles, while kCanDoVendorExtensions answers the two
// vendor canDo queries.
constexpr VstIntPtr kVendorSpecificYes = 0xBEEF;
constexpr VstIntPtr kCanDoVendorExtensions = 0xBEEF0000;
// Our own vendor call: value carries the state the effect's random sequence
// restarts from, so a host can repeat a render exactly.
constexpr VstInt32 kRandomStateIndex = 0x47725364;  // 'GrSd'

// A bank chunk whose header version is at least this is read as presets; an older bank chunk, like
// any program chunk, is read as a single state.
constexpr int32_t kBankVersion = 0x00010000;
constexpr int kPinLabelSize = 64;
// Sets the upper bound for the announced block size, 262144 frames.
constexpr VstIntPtr kLargestBlock = 1 << 18;

// Host text buffers hold only what the interface promises: cut and terminate.
VstIntPtr CopyForHost(void* ptr, const char* text, int limit) {
  // Returns 0 only for a null buffer; otherwise it returns 1 even when the text had to be cut.
  if (ptr == nullptr) return 0;
  CopyText(static_cast<char*>(ptr), limit, text);
  return 1;
}

VstIntPtr GetChunk(IPluginVST& plugin, bool bank, void* ptr) {
  if (ptr == nullptr) return 0;
  IStateChunk& chunk = bank ? plugin.BankChunk() : plugin.ProgramChunk();
  // The header goes in first, and the presets or state are appended after it.
  IPluginBase::WriteChunkHeader(chunk);
  bool ok;
  if (bank) {
    // ModifyCurrentPreset runs before the bank is serialized, so whatever it changes in the
    // current preset becomes part of the bank.
    plugin.ModifyCurrentPreset(nullptr);
    ok = plugin.SerializePresets(chunk);
  } else {
    ok = plugin.SaveState(chunk);
  }
  if (!ok || chunk.Size() == 0) return 0;
  *static_cast<void**>(ptr) = chunk.MutableData();
  return chunk.Size();
}

// Makes chunk hold the count bytes at ptr. A host may hand back the very bytes
// effGetChunk lent it, which are this chunk's own storage: clearing first would
// free them, so those are moved to the front instead.
bool TakeHostBytes(IStateChunk& chunk, const void* ptr, int32_t count) {
  const auto own = reinterpret_cast<uintptr_t>(chunk.Data());
  const auto source = reinterpret_cast<uintptr_t>(ptr);
  // Tests whether source falls inside own to own + size. Example: with size 100, source at own + 8
  // and count 92 are accepted, while count 93 is refused.
  if (own != 0 && source >= own && source - own < static_cast<uintptr_t>(chunk.Size())) {
    const auto offset = static_cast<int32_t>(source - own);
    if (count > chunk.Size() - offset) return false;  // more than was lent
    // memmove is needed because the source and the destination lie in the same buffer and may
    // overlap.
    std::memmove(chunk.MutableData(), chunk.Data() + offset, static_cast<size_t>(count));
    chunk.Resize(count);
    return true;
  }
  // Bytes from elsewhere replace the chunk's contents, and the result of AppendBytes decides
  // success.
  chunk.Clear();
  return chunk.AppendBytes(ptr, count);
}

// Every byte a host hands over is untrusted: the walk refuses what does not fit.
VstIntPtr SetChunk(IPluginVST& plugin, bool bank, VstIntPtr byteCount, const void* ptr) {
  // Rejects a negative count or one above INT32_MAX before the count is narrowed to int32_t.
  if (ptr == nullptr || byteCount < 0 || byteCount > INT32_MAX) return 0;
  IStateChunk& chunk = bank ? plugin.BankChunk() : plugin.ProgramChunk();
  if (!TakeHostBytes(chunk, ptr, static_cast<int32_t>(byteCount))) return 0;
  int32_t position = 0;
  const int32_t version = IPluginBase::ReadChunkHeader(chunk, position);
  // A bank chunk older than kBankVersion falls through to the single-state branch.
  if (bank && version >= kBankVersion) {
    position = plugin.UnserializePresets(chunk, position);
  } else {
    position = plugin.LoadState(chunk, position);
    plugin.ModifyCurrentPreset(nullptr);
  }
  // A negative position means the reading refused the data, and the editor is refreshed only after
  // a successful read.
  if (position < 0) return 0;
  plugin.RefreshEditorControls();
  return 1;
}

VstIntPtr ProcessEvents(IPluginVST& plugin, const void* ptr) {
  if (ptr == nullptr) return 0;
  const auto* list = static_cast<const VstEvents*>(ptr);
  // Null entries are skipped, and event types other than MIDI and SysEx are ignored.
  for (VstInt32 i = 0; i < list->numEvents; ++i) {
    const VstEvent* event = list->events[i];
    if (event == nullptr) continue;
    if (event->type == kVstMidiType) {
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
      IMidiShortMessage message;
      message.frameOffset = midi->deltaFrames;
      // Only the first three bytes are taken, and casting each to uint8_t keeps status bytes above
      // 127 as bytes rather than negative values.
      message.status = static_cast<uint8_t>(midi->midiData[0]);
      message.data1 = static_cast<uint8_t>(midi->midiData[1]);
      message.data2 = static_cast<uint8_t>(midi->midiData[2]);
      plugin.HandleMidiMessage(message);
    } else if (event->type == kVstSysExType) {
      const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
      ISysExBlock block;
      block.frameOffset = sysex->deltaFrames;
      block.size = sysex->dumpBytes;
      // block.data points at the host's own dump bytes.
      block.data = reinterpret_cast<const uint8_t*>(sysex->sysexDump);
      plugin.HandleSysExBlock(block);
    }
  }
  return 1;
}

VstIntPtr StringToParameter(IPluginVST& plugin, VstInt32 index, const char* text) {
  IParameter* param = plugin.ParamAt(index);
  if (param == nullptr) return 0;
  // A null text with a valid index answers 1 and changes nothing.
  if (text == nullptr) return 1;
  double v = 0.0;
  if (!param->ReadTypedText(text, v)) return 0;
  // The controls get the value the parameter keeps: a "nan" or "inf" typed by
  // the user must not reach them unlimited.
  param->SetClamped(v);
  if (plugin.Editor() != nullptr) plugin.Editor()->PushParamToControls(index, param->value, false);
  // ParamChanged runs after the editor controls already show the clamped value.
  plugin.ParamChanged(index);
  return 1;
}

VstIntPtr PinProperties(IPluginVST& plugin, VstInt32 index, void* ptr, bool input) {
  const int channels = input ? plugin.InputCount() : plugin.OutputCount();
  if (ptr == nullptr || index < 0 || index >= channels) return 0;
  auto* pin = static_cast<VstPinProperties*>(ptr);
  pin->flags = kVstPinIsActive;
  // Ports pair up as stereo from even indices that have a following port. Example: with 3
  // channels, port 0 is stereo, while ports 1 and 2 are not.
  if (index % 2 == 0 && index < channels - 1) pin->flags |= kVstPinIsStereo;
  const IChannelPort* port = input ? plugin.InputPort(index) : plugin.OutputPort(index);
  if (port->label.Length() > 0) {
    CopyText(pin->label, kPinLabelSize, port->label.Text());
  } else {
    // An unlabelled port gets a numbered name counted from 1, so index 2 becomes "Input 3".
    std::snprintf(pin->label, kPinLabelSize, "%s %d", input ? "Input" : "Output", index + 1);
  }
  return 1;
}

// Connects the first numChannels ports of one side and disconnects the rest.
void ConnectFirst(IPluginVST& plugin, bool inputs, const VstSpeakerArrangement& arrangement) {
  const int ports = inputs ? plugin.InputCount() : plugin.OutputCount();
  // Example: with 4 ports, 6 requested channels connect all 4, and -1 connects none.
  const int n = std::clamp(arrangement.numChannels, 0, ports);  // hosts may send anything
  if (inputs) {
    plugin.ConnectInputs(0, n, true);
    // The rest of the ports, from n onwards, are disconnected.
    plugin.ConnectInputs(n, ports - n, false);
  } else {
    plugin.ConnectOutputs(0, n, true);
    plugin.ConnectOutputs(n, ports - n, false);
  }
}

VstIntPtr SetSpeakerArrangement(IPluginVST& plugin, VstIntPtr value, void* ptr) {
  // The input arrangement arrives as an integer in value and the output arrangement in ptr. Each
  // side changes only when its arrangement is present, and the answer is always 1.
  if (value != 0)
    ConnectFirst(plugin, true, *reinterpret_cast<const VstSpeakerArrangement*>(value));
  if (ptr != nullptr) ConnectFirst(plugin, false, *static_cast<const VstSpeakerArrangement*>(ptr));
  return 1;
}

VstIntPtr VendorSpecific(IPluginVST& plugin, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) {
  // For these vendor calls, value is the parameter index, and an index out of range gives a null
  // param.
  const bool validParam = value >= 0 && value < plugin.ParamCount();
  const IParameter* param = validParam ? plugin.ParamAt(static_cast<int>(value)) : nullptr;
  switch (index) {
    case 7:  // display text for a normalized value
      if (ptr == nullptr) return 0;
      if (param != nullptr) {
        // A normalized value from the host, held to the range like setParameter's.
        param->DisplayText(static_cast<char*>(ptr), kVstMaxParamStrLen, HostNormalized(opt), true,
                           true);
      }
      return kVendorSpecificYes;
    case 8:  // is the parameter stepped
      // Any kind other than kParamDouble counts as stepped.
      return param != nullptr && param->kind != kParamDouble ? kVendorSpecificYes : 0;
    case kRandomStateIndex:
      // Only the low 32 bits of value reach SetRandomState.
      return plugin.SetRandomState(static_cast<uint32_t>(value)) ? kVendorSpecificYes : 0;
    default:
      return 0;
  }
}

VstIntPtr CanDo(const IPluginVST& plugin, const char* text) {
  if (text == nullptr) return 0;
  Trace("IPluginVST::VSTDispatcher", __LINE__, "VSTCanDo(%s)", text);
  // Time info is always accepted, while the four MIDI capabilities are claimed only while the
  // plugin wants MIDI.
  if (std::strcmp(text, "receiveVstTimeInfo") == 0) return 1;
  if (plugin.WantsMidi()) {
    for (const char* midi :
         {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent"}) {
      if (std::strcmp(text, midi) == 0) return 1;
    }
  }
  if (std::strcmp(text, "hasVendorExtensions") == 0) return kCanDoVendorExtensions;
  if (std::strcmp(text, "hasVendorViewAsConfig") == 0) return kCanDoVendorExtensions;
  return 0;
}

VstIntPtr MidiKeyNameFor(IPluginVST& plugin, void* ptr) {
  if (ptr == nullptr) return 0;
  auto* key = static_cast<MidiKeyName*>(ptr);
  // The name is emptied first, so a failed lookup leaves no stale text in the host's record.
  key->keyName[0] = 0;
  return plugin.MidiKeyLabel(key->thisKeyNumber, key->keyName, sizeof key->keyName) ? 1 : 0;
}

VstIntPtr Dispatch(IPluginVST& plugin, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                   float opt) {
  // The parameter is looked up once for every opcode; index often means something else, so each
  // case that uses param checks it for null.
  IParameter* param = plugin.ParamAt(index);
  switch (opcode) {
    case effOpen:
      plugin.PrepareForHost();
      plugin.NotifyAllParamsChanged();
      return 0;
    case effSetProgram:
      // When state is not kept as chunks, the current preset is modified before the switch to
      // another preset.
      if (!plugin.StateAsChunks()) plugin.ModifyCurrentPreset(nullptr);
      // A value outside the int range is ignored, and the answer is 0 either way.
      if (value >= INT32_MIN && value <= INT32_MAX) plugin.LoadPreset(static_cast<int>(value));
      return 0;
    case effGetProgram:
      return plugin.CurrentPreset();
    case effSetProgramName:
      if (ptr != nullptr) {
        plugin.ModifyCurrentPreset(static_cast<const char*>(ptr));
        plugin.PresetListChanged();
      }
      return 0;
    case effGetProgramName:
      CopyForHost(ptr, plugin.PresetName(plugin.CurrentPreset()), kVstMaxProgNameLen);
      return 0;
    case effGetParamLabel:
      if (param != nullptr) CopyForHost(ptr, param->UnitLabel(), kVstMaxParamStrLen);
      return 0;
    case effGetParamDisplay:
      if (param != nullptr && ptr != nullptr) {
        param->DisplayText(static_cast<char*>(ptr), kVstMaxParamStrLen, param->value, false, true);
      }
      return 0;
    case effGetParamName:
      if (param != nullptr) CopyForHost(ptr, param->name, kVstMaxParamStrLen);
      return 0;
    case effSetSampleRate:
      plugin.SetSampleRate(opt);
      plugin.RestartProcessing();
      return 0;
    case effSetBlockSize:
      // Longer blocks are processed in pieces, so a huge announcement need not
      // become a huge allocation.
      plugin.SetMaxBlockSize(static_cast<int>(std::clamp<VstIntPtr>(value, 0, kLargestBlock)));
      plugin.RestartProcessing();
      return 0;
    case effMainsChanged:
      // Deactivation also restarts processing, while activation does not.
      if (value == 0) {
        plugin.ActivationChanged(false);
        plugin.RestartProcessing();
      } else {
        plugin.ActivationChanged(true);
      }
      return 0;
    case effEditGetRect:
      if (ptr == nullptr || plugin.Editor() == nullptr) return 0;
      *static_cast<ERect**>(ptr) = &plugin.EditorRect();
      return 1;
    case effEditOpen:
      // When the window fails to open, EditorOpened is not called and the answer is 0.
      if (plugin.Editor() == nullptr || plugin.Editor()->OpenEditorWindow(ptr) == nullptr) return 0;
      plugin.EditorOpened();
      return 1;
    case effEditClose:
      if (plugin.Editor() == nullptr) return 0;
      // EditorClosed runs before the window is closed.
      plugin.EditorClosed();
      plugin.Editor()->CloseEditorWindow();
      return 1;
    case effEditIdle:
      if (plugin.Editor() != nullptr) plugin.Editor()->IdleEditorWindow();
      return 0;
    case effIdentify:
      return kIdentifyAnswer;
    case effGetChunk:
      // An index of 0 selects the bank chunk, and any other index selects the program chunk.
      return GetChunk(plugin, index == 0, ptr);
    case effSetChunk:
      return SetChunk(plugin, index == 0, value, ptr);
    case effProcessEvents:
      return ProcessEvents(plugin, ptr);
    case effCanBeAutomated:
      return 1;
    case effString2Parameter:
      return StringToParameter(plugin, index, static_cast<const char*>(ptr));
    case effGetProgramNameIndexed:
      if (ptr == nullptr) return 0;
      CopyForHost(ptr, plugin.PresetName(index), kVstMaxProgNameLen);
      // Answers 1 only when a non-empty name was copied.
      return static_cast<char*>(ptr)[0] != 0 ? 1 : 0;
    case effGetInputProperties:
      return PinProperties(plugin, index, ptr, true);
    case effGetOutputProperties:
      return PinProperties(plugin, index, ptr, false);
    case effGetPlugCategory:
      return plugin.IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
    case effSetSpeakerArrangement:
      return SetSpeakerArrangement(plugin, value, ptr);
    case effGetEffectName:
      return CopyForHost(ptr, plugin.EffectName(), kVstMaxEffectNameLen);
    case effGetVendorString:
      return CopyForHost(ptr, plugin.MakerName(), kVstMaxVendorStrLen);
    case effGetProductString:
      return CopyForHost(ptr, plugin.ProductName(), kVstMaxProductStrLen);
    case effGetVendorVersion:
      return plugin.VendorVersionDecimal();
    case effVendorSpecific:
      return VendorSpecific(plugin, index, value, ptr, opt);
    case effCanDo:
      return CanDo(plugin, static_cast<const char*>(ptr));
    case effGetTailSize:
      return plugin.TailSize();
    case effGetVstVersion:
      return kVstVersion;
    case effGetMidiKeyName:
      return MidiKeyNameFor(plugin, ptr);
    case effGetSpeakerArrangement:
      // Both value and ptr are out-pointers here, and each is filled only when non-zero.
      if (value != 0) {
        *reinterpret_cast<VstSpeakerArrangement**>(value) = &plugin.InputArrangement();
      }
      if (ptr != nullptr) *static_cast<VstSpeakerArrangement**>(ptr) = &plugin.OutputArrangement();
      return 1;
    default:  // effIdle, effProcessVarIo and every other code
      return 0;
  }
}
}  // namespace

VstIntPtr VSTCALLBACK VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                    VstIntPtr value, void* ptr, float opt) {
  IPluginVST* plugin = IPluginVST::FromEffect(effect);
  if (plugin == nullptr) return 0;
  if (opcode == effClose) {
    // Wait for any call in progress, then let go: the lock dies with the instance.
    { MutexHolder hold(plugin->Lock()); }
    delete plugin;
    return 0;
  }
  // The lock stays held across the whole of Dispatch, so every helper above runs with it held.
  MutexHolder hold(plugin->Lock());
  return Dispatch(*plugin, opcode, index, value, ptr, opt);
}
