#pragma once
#include "vst3/vst3_abi.h"

// Our own interface, answered by the component's queryInterface: restarts the
// effect's random sequence (process-wide, per loaded module) from a state, so
// a render can be repeated exactly, as the VST 2.4 plug-in's vendor call
// 'GrSd' does. Its id never changes:
//   words F630385B 5903B0E6 44E7B6F4 C8822248
//   text  F630385B5903B0E644E7B6F4C8822248
// Slot 3: tresult setRandomState(uint32 state): kResultOk, or kResultFalse
// when the effect has no random sequence. Any thread.
class IGrittboxRandomState : public vst3::FUnknown {
 public:
  static constexpr vst3::Uid kIid = vst3::MakeUid(0xF630385B, 0x5903B0E6, 0x44E7B6F4, 0xC8822248);
  virtual vst3::tresult VST3_CALL setRandomState(vst3::uint32 state) = 0;
};
