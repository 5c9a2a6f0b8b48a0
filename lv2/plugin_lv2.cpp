#include "lv2/plugin_lv2.h"

#include <algorithm>
#include <cstring>

#include "core/host_param.h"
#include "lv2/lv2_features.h"

IPluginLV2::IPluginLV2(const LV2BindingHost& host, const IPluginSetup& setup)
    : IPluginBase(setup), layout_(*host.layout) {
  SetSampleRate(host.sampleRate);
  // The effect always renders two channels; a mono plug-in connects the first
  // of each, and the second reads silence, as the VST 2.4 plug-in does in mono.
  ConnectInputs(0, InputCount(), false);
  ConnectOutputs(0, OutputCount(), false);
  ConnectInputs(0, layout_.channels, true);
  ConnectOutputs(0, layout_.channels, true);
  const int hostBlock = HostMaxBlockLength(host.features);
  SetMaxBlockSize(hostBlock > 0 ? std::min(hostBlock, kLargestBlockFrames) : kDefaultBlockFrames);
}

void IPluginLV2::ConnectPort(uint32_t port, float* data) {
  if (port < layout_.PortCount()) ports_[port] = data;
}

void IPluginLV2::ApplyControlPorts() {
  for (uint32_t k = 0; k < kLv2ControlPortCount; ++k) {
    const float* port = ports_[Lv2ControlPort(static_cast<int>(k))];
    if (port == nullptr) continue;  // never connected: the parameter keeps its value
    const float plain = *port;
    uint32_t bits = 0;
    std::memcpy(&bits, &plain, sizeof bits);
    if (applied_[k] && bits == appliedBits_[k]) continue;
    applied_[k] = true;
    appliedBits_[k] = bits;
    const int index = Lv2ParamOfPort(k);
    const IParameter* param = ParamAt(index);
    if (param != nullptr) SetParamFromHost(*this, index, param->NormalizedOf(plain));
  }
}
