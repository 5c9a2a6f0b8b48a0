#pragma once
#include <cstdint>

#include "effect/grittbox_params.h"
#include "lv2/lv2_uris.h"

// The ports of both plug-ins: the five controls first, in parameter order, so
// a control's port index is its parameter index in either plug-in and one UI
// serves both; then the audio inputs, then the audio outputs.
constexpr uint32_t kLv2ControlPortCount = kGrittboxParamCount;
constexpr int kLv2MaxChannels = 2;

struct Lv2AudioPort {
  const char* symbol;
  const char* name;
};

// One plug-in of the bundle, as lv2_descriptor lists it.
struct Lv2PluginLayout {
  const char* uri;
  const char* nameSuffix;  // after the effect's name
  int channels;            // 1 or 2 inputs, and as many outputs
  Lv2AudioPort inputs[kLv2MaxChannels];
  Lv2AudioPort outputs[kLv2MaxChannels];

  constexpr uint32_t FirstInputPort() const { return kLv2ControlPortCount; }
  constexpr uint32_t FirstOutputPort() const { return kLv2ControlPortCount + channels; }
  constexpr uint32_t PortCount() const { return kLv2ControlPortCount + 2 * channels; }
};

constexpr int kLv2PluginCount = 2;
constexpr Lv2PluginLayout kLv2Plugins[kLv2PluginCount] = {
    {kGrittboxLv2Uri,
     "",
     2,
     {{"in_l", "Input L"}, {"in_r", "Input R"}},
     {{"out_l", "Output L"}, {"out_r", "Output R"}}},
    {kGrittboxLv2MonoUri, " Mono", 1, {{"in", "Input"}, {}}, {{"out", "Output"}, {}}},
};
constexpr uint32_t kLv2MaxPortCount = kLv2ControlPortCount + 2 * kLv2MaxChannels;

// The control port of a parameter, and the parameter of a port (-1 for none).
constexpr uint32_t Lv2ControlPort(int param) {
  return static_cast<uint32_t>(param);
}
constexpr int Lv2ParamOfPort(uint32_t port) {
  return port < kLv2ControlPortCount ? static_cast<int>(port) : -1;
}
