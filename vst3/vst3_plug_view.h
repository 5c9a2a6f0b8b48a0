#pragma once
#include <atomic>

#include "vst3/vst3_abi.h"

class Vst3Instance;
class Vst3EditorTick;

// The editor's view: the core's editor window inside the host's window, an
// X11 window id ("X11EmbedWindowID") on Linux or an HWND ("HWND") on Windows,
// 360 x 104 and not resizable. On Linux the host lends its run loop through
// the frame: a timer and a watch on the editor's X connection drive the
// window host's idle call, on the host's UI thread; Windows keeps its own
// timer. A separate object with its own count; it keeps its instance alive.
// Every call comes on the UI thread; those that touch the editor take the
// instance lock, as the window host expects.
class Vst3PlugView final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport {
 public:
  // Under the instance lock; one reference, or null without memory.
  static Vst3PlugView* Create(Vst3Instance& owner);

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // ---- IPlugView ---------------------------------------------------------
  vst3::tresult VST3_CALL isPlatformTypeSupported(vst3::FIDString type) override;
  // Opens the editor's window in parent. Refused while another view of the
  // instance shows the editor, and on Linux without the host's run loop.
  vst3::tresult VST3_CALL attached(void* parent, vst3::FIDString type) override;
  // Stops the run loop's calls, then closes the window.
  vst3::tresult VST3_CALL removed() override;
  // The editor's window takes its own pointer and keys.
  vst3::tresult VST3_CALL onWheel(float distance) override;
  vst3::tresult VST3_CALL onKeyDown(vst3::char16 key, vst3::int16 keyCode,
                                    vst3::int16 modifiers) override;
  vst3::tresult VST3_CALL onKeyUp(vst3::char16 key, vst3::int16 keyCode,
                                  vst3::int16 modifiers) override;
  vst3::tresult VST3_CALL getSize(vst3::ViewRect* size) override;
  // The size is fixed: any size is accepted and ours is kept.
  vst3::tresult VST3_CALL onSize(vst3::ViewRect* newSize) override;
  vst3::tresult VST3_CALL onFocus(vst3::TBool state) override;
  vst3::tresult VST3_CALL setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult VST3_CALL canResize() override;
  vst3::tresult VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;

  // ---- IPlugViewContentScaleSupport --------------------------------------
  // Accepted and ignored until the editor scales.
  vst3::tresult VST3_CALL setContentScaleFactor(float factor) override;

  // The run loop's timer or the editor's descriptor: the window host's idle
  // call, then the descriptor watch follows the window (it may have closed).
  void Tick();

 private:
  explicit Vst3PlugView(Vst3Instance& owner);
  ~Vst3PlugView();
  // Closes what attached opened, under the instance lock.
  void Detach();
#if !defined(_WIN32)
  // The host's run loop: from the frame, else from the host's context.
  vst3::IRunLoop* FindRunLoop() const;
  // Watches the editor's current descriptor, and no other.
  void FollowDescriptor();
#endif

  std::atomic<vst3::uint32> references_{1};
  Vst3Instance& owner_;
  vst3::IPlugFrame* frame_ = nullptr;
  bool attached_ = false;
#if !defined(_WIN32)
  vst3::IRunLoop* runLoop_ = nullptr;
  Vst3EditorTick* tick_ = nullptr;
  bool timerRegistered_ = false;
  int watchedDescriptor_ = -1;
#endif
};
