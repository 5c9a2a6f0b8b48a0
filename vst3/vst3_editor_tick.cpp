#include "vst3/vst3_editor_tick.h"

#include <new>

#include "vst3/vst3_plug_view.h"

using namespace vst3;

Vst3EditorTick* Vst3EditorTick::Create(Vst3PlugView* view) {
  return new (std::nothrow) Vst3EditorTick(view);
}

tresult VST3_CALL Vst3EditorTick::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  void* found = nullptr;
  if (SameUid(iid, FUnknown::kIid) || SameUid(iid, ITimerHandler::kIid)) {
    found = static_cast<ITimerHandler*>(this);
  } else if (SameUid(iid, IEventHandler::kIid)) {
    found = static_cast<IEventHandler*>(this);
  }
  *obj = found;
  if (found == nullptr) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 VST3_CALL Vst3EditorTick::addRef() {
  return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 VST3_CALL Vst3EditorTick::release() {
  const uint32 left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

void VST3_CALL Vst3EditorTick::onTimer() {
  Tick();
}

void VST3_CALL Vst3EditorTick::onFDIsSet(int /*fd*/) {
  Tick();
}

void Vst3EditorTick::Tick() {
  // The host may remove the view from inside an edit the tick sends it, and
  // with it the last reference to this handler.
  addRef();
  if (view_ != nullptr) view_->Tick();
  release();
}
