/*
 * Places the core editor's window inside the host's parent window for one instance. attached
 * claims the editor through the controller, finds the host's run loop and makes a tick handler on
 * Linux, opens the window, and then registers a timer and a descriptor watch. Detach undoes all of
 * this and is reached from removed, from each failure in attached, and from the destructor. Each
 * tick runs the editor's idle call and re-follows its descriptor. The view holds a reference on
 * its instance from construction to destruction.
 */
#include "vst3/vst3_plug_view.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/mutex_lock.h"
#include "vst3/vst3_editor_tick.h"
#include "vst3/vst3_instance.h"

using namespace vst3;

namespace {
#if defined(_WIN32)
constexpr const char* kOurPlatformType = kPlatformTypeHWND;
#else
constexpr const char* kOurPlatformType = kPlatformTypeX11EmbedWindowID;
#endif
}  // namespace

Vst3PlugView* Vst3PlugView::Create(Vst3Instance& owner) {
  return new (std::nothrow) Vst3PlugView(owner);
}

Vst3PlugView::Vst3PlugView(Vst3Instance& owner) : owner_(owner) {
  // The reference keeps the instance, and with it the plug-in and its lock, alive until the
  // destructor's last line.
  owner_.AddRef();
}

Vst3PlugView::~Vst3PlugView() {
  {
    MutexHolder hold(owner_.Plugin().Lock());
    // Detach checks each piece before undoing it, so it also serves a view that was never
    // attached.
    Detach();  // a host that releases an attached view
    if (frame_ != nullptr) frame_->release();
    frame_ = nullptr;
  }
  // This runs last, outside the lock's scope, because the release may delete the instance that
  // owns the lock.
  owner_.Release();
}

tresult VST3_CALL Vst3PlugView::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  void* found = nullptr;
  if (SameUid(iid, FUnknown::kIid) || SameUid(iid, IPlugView::kIid)) {
    found = static_cast<IPlugView*>(this);
  } else if (SameUid(iid, IPlugViewContentScaleSupport::kIid)) {
    found = static_cast<IPlugViewContentScaleSupport*>(this);
  }
  *obj = found;
  if (found == nullptr) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 VST3_CALL Vst3PlugView::addRef() {
  return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 VST3_CALL Vst3PlugView::release() {
  const uint32 left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult VST3_CALL Vst3PlugView::isPlatformTypeSupported(FIDString type) {
  if (type == nullptr) return kInvalidArgument;
  // Each build accepts exactly one platform type: HWND on Windows, an X11 window id elsewhere.
  return std::strcmp(type, kOurPlatformType) == 0 ? kResultOk : kResultFalse;
}

tresult VST3_CALL Vst3PlugView::attached(void* parent, FIDString type) {
  if (type == nullptr || parent == nullptr) return kInvalidArgument;
  if (std::strcmp(type, kOurPlatformType) != 0) return kResultFalse;
  IPluginVST3& plugin = owner_.Plugin();
  MutexHolder hold(plugin.Lock());
  IEditorHooks* editor = plugin.Editor();
  // When already attached or without an editor, ClaimEditor is never reached, so nothing was
  // claimed and nothing needs undoing.
  if (attached_ || editor == nullptr || !owner_.Controller().ClaimEditor(this)) {
    return kResultFalse;
  }
#if !defined(_WIN32)
  // Without the host's run loop the window would never hear its events.
  runLoop_ = FindRunLoop();
  tick_ = runLoop_ != nullptr ? Vst3EditorTick::Create(this) : nullptr;
  if (tick_ == nullptr) {
    // This Detach returns the editor claim and, if one was found, the run loop's reference.
    Detach();
    return kResultFalse;
  }
#endif
  if (editor->OpenEditorWindow(parent) == nullptr) {
    Detach();
    return kResultFalse;
  }
  // attached_ is set only once the window is open, so a Detach from an earlier failure does not
  // try to close a window.
  attached_ = true;
  plugin.EditorOpened();
#if !defined(_WIN32)
  // The descriptor and the period are the window's: ask once it is open.
  const int period = editor->IdlePeriodMs();
  // A period of 0 or less registers no timer, leaving the descriptor watch as the only source of
  // ticks.
  if (period > 0) {
    if (runLoop_->registerTimer(tick_, static_cast<uint64>(period)) != kResultOk) {
      Detach();
      return kResultFalse;
    }
    timerRegistered_ = true;
  }
  FollowDescriptor();
#endif
  return kResultOk;
}

tresult VST3_CALL Vst3PlugView::removed() {
  MutexHolder hold(owner_.Plugin().Lock());
  if (!attached_) return kResultFalse;
  Detach();
  return kResultOk;
}

void Vst3PlugView::Detach() {
  IPluginVST3& plugin = owner_.Plugin();
  const bool wasOpen = attached_;
  // Closing may end a drag, whose endEdit may bring the host back here.
  attached_ = false;
#if !defined(_WIN32)
  if (runLoop_ != nullptr && tick_ != nullptr) {
    // The run loop's calls are stopped before the window closes, so no tick arrives for a closing
    // window.
    if (watchedDescriptor_ >= 0) runLoop_->unregisterEventHandler(tick_);
    if (timerRegistered_) runLoop_->unregisterTimer(tick_);
  }
  watchedDescriptor_ = -1;
  timerRegistered_ = false;
#endif
  if (wasOpen && plugin.Editor() != nullptr) {
    plugin.EditorClosed();
    plugin.Editor()->CloseEditorWindow();
  }
#if !defined(_WIN32)
  if (tick_ != nullptr) {
    // The handler is unlinked before release, so a run loop that still holds it calls nothing
    // instead of this view.
    tick_->Unlink();
    tick_->release();
    tick_ = nullptr;
  }
  if (runLoop_ != nullptr) runLoop_->release();
  runLoop_ = nullptr;
#endif
  owner_.Controller().ReleaseEditor(this);
}

void Vst3PlugView::Tick() {
  addRef();  // the host may remove and release us from inside an edit we send it
  {
    IPluginVST3& plugin = owner_.Plugin();
    MutexHolder hold(plugin.Lock());
    if (attached_ && plugin.Editor() != nullptr) {
      plugin.Editor()->IdleEditorWindow();
#if !defined(_WIN32)
      // attached_ is checked again because the idle call may send edits that lead the host to
      // remove this view.
      if (attached_) FollowDescriptor();
#endif
    }
  }
  release();
}

#if !defined(_WIN32)
IRunLoop* Vst3PlugView::FindRunLoop() const {
  // The frame is asked first; the host's context is only a fallback.
  FUnknown* sources[] = {frame_, owner_.Plugin().HostContext()};
  for (FUnknown* source : sources) {
    void* found = nullptr;
    if (source != nullptr && source->queryInterface(IRunLoop::kIid.Tuid(), &found) == kResultOk &&
        found != nullptr) {
      return static_cast<IRunLoop*>(found);
    }
  }
  return nullptr;
}

void Vst3PlugView::FollowDescriptor() {
  const int descriptor = owner_.Plugin().Editor()->EventDescriptor();
  // When the descriptor has changed, the old watch is dropped first, since the one tick handler
  // keeps at most one watch.
  if (descriptor == watchedDescriptor_) return;
  if (watchedDescriptor_ >= 0) runLoop_->unregisterEventHandler(tick_);
  watchedDescriptor_ = -1;
  // Refused, the timer's ticks still drain the window's events.
  if (descriptor >= 0 && runLoop_->registerEventHandler(tick_, descriptor) == kResultOk) {
    watchedDescriptor_ = descriptor;
  }
}
#endif

tresult VST3_CALL Vst3PlugView::onWheel(float /*distance*/) {
  return kResultFalse;
}

tresult VST3_CALL Vst3PlugView::onKeyDown(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
  return kResultFalse;
}

tresult VST3_CALL Vst3PlugView::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
  return kResultFalse;
}

tresult VST3_CALL Vst3PlugView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  IPluginVST3& plugin = owner_.Plugin();
  MutexHolder hold(plugin.Lock());
  *size = ViewRect{0, 0, plugin.Editor()->Width(), plugin.Editor()->Height()};
  return kResultOk;
}

tresult VST3_CALL Vst3PlugView::onSize(ViewRect* newSize) {
  return newSize != nullptr ? kResultOk : kInvalidArgument;
}

tresult VST3_CALL Vst3PlugView::onFocus(TBool /*state*/) {
  return kResultOk;
}

tresult VST3_CALL Vst3PlugView::setFrame(IPlugFrame* frame) {
  MutexHolder hold(owner_.Plugin().Lock());
  if (frame != nullptr) frame->addRef();
  if (frame_ != nullptr) frame_->release();
  frame_ = frame;
  return kResultOk;
}

tresult VST3_CALL Vst3PlugView::canResize() {
  return kResultFalse;
}

tresult VST3_CALL Vst3PlugView::checkSizeConstraint(ViewRect* rect) {
  // The host's rect is overwritten with the fixed size: a request for 500 x 300 comes back as the
  // editor's own width and height.
  return getSize(rect);
}

tresult VST3_CALL Vst3PlugView::setContentScaleFactor(float factor) {
  // NaN, infinity, 0 and negatives are refused; any other factor is accepted.
  return std::isfinite(factor) && factor > 0.0f ? kResultOk : kInvalidArgument;
}
