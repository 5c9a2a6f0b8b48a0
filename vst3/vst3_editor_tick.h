#pragma once
#include <atomic>

#include "vst3/vst3_abi.h"

class Vst3PlugView;

// What a Linux host's run loop calls for an open editor: one object that is
// both the timer handler and the descriptor handler, each call becoming the
// view's tick. It has its own count; the view holds one reference and cuts the
// link when it lets go, so a run loop that keeps the handler longer calls
// nothing. Host's UI thread.
class Vst3EditorTick final : public vst3::ITimerHandler, public vst3::IEventHandler {
 public:
  // One reference, or null without memory.
  static Vst3EditorTick* Create(Vst3PlugView* view);

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;
  void VST3_CALL onTimer() override;
  void VST3_CALL onFDIsSet(int fd) override;

  // The view lets go: later calls do nothing.
  void Unlink() { view_ = nullptr; }

 private:
  explicit Vst3EditorTick(Vst3PlugView* view) : view_(view) {}
  ~Vst3EditorTick() = default;
  void Tick();

  std::atomic<vst3::uint32> references_{1};
  Vst3PlugView* view_;
};
