#pragma once
#include <atomic>

#include "vst3/vst3_abi.h"

// The module's class factory: one class, Grittbox's single object
// ("Audio Module Class", sub-categories "Fx|Distortion"), described in 8-bit
// and UTF-16 texts. One process-wide object made on first use; its count
// never frees it, and the host's context it keeps is let go when the host
// releases its last reference or the module exits. Calls come from the thread
// that loads the module; createInstance from the UI thread.
class Vst3Factory final : public vst3::IPluginFactory3 {
 public:
  static Vst3Factory& Instance();

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  vst3::tresult VST3_CALL getFactoryInfo(vst3::PFactoryInfo* info) override;
  vst3::int32 VST3_CALL countClasses() override;
  vst3::tresult VST3_CALL getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
  // A new instance of our class for any of its interfaces; the creation
  // lock serializes it with every other.
  vst3::tresult VST3_CALL createInstance(vst3::FIDString cid, vst3::FIDString iid,
                                         void** obj) override;
  vst3::tresult VST3_CALL getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
  vst3::tresult VST3_CALL getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
  // Kept (with a reference) as the context new instances start with.
  vst3::tresult VST3_CALL setHostContext(vst3::FUnknown* context) override;

  // Lets go of the host's context (the module exits).
  void DropHostContext();

 private:
  Vst3Factory() = default;

  std::atomic<vst3::uint32> references_{0};
  vst3::FUnknown* hostContext_ = nullptr;  // under the creation lock
};
