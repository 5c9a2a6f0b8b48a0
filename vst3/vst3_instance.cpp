/*
 * Ties one plug-in object to the component and the controller, which a host sees as one object.
 * Create takes ownership of the plug-in, and the constructor aligns the controller's values with
 * the processor's under the plug-in's lock. QueryInterface hands out the component's or the
 * controller's interfaces, all counted on one atomic, and the last Release deletes the instance.
 * Initialize and Terminate are counted: the host's context is set on the first initialize and
 * dropped on the terminate that brings the count back to zero, or in the destructor if the host
 * never terminated.
 */
#include "vst3/vst3_instance.h"

#include <new>

#include "core/mutex_lock.h"

using namespace vst3;

Vst3Instance* Vst3Instance::Create(IPluginVST3* plugin) {
  if (plugin == nullptr) return nullptr;
  auto* instance = new (std::nothrow) Vst3Instance(plugin);
  // Create already owns the plug-in, so the plug-in is deleted when no instance could be made to
  // hold it.
  if (instance == nullptr) delete plugin;
  return instance;
}

Vst3Instance::Vst3Instance(IPluginVST3* plugin)
    : plugin_(plugin), component_(*this, *plugin), controller_(*this, *plugin) {
  MutexHolder hold(plugin_->Lock());
  plugin_->AlignControllerWithProcessor();
}

Vst3Instance::~Vst3Instance() {
  {
    MutexHolder hold(plugin_->Lock());
    // An instance released while still initialized still has its component and controller stopped
    // and the context dropped before the plug-in goes.
    if (Initialized()) LetGoOfHost();
  }
  // The plug-in is deleted only after the holder's scope ends, because the lock being held belongs
  // to the plug-in.
  delete plugin_;
}

tresult Vst3Instance::QueryInterface(const void* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  void* found = nullptr;
  if (SameUid(iid, FUnknown::kIid) || SameUid(iid, vst3::IPluginBase::kIid) ||
      SameUid(iid, IComponent::kIid)) {
    found = static_cast<IComponent*>(&component_);
  } else if (SameUid(iid, IAudioProcessor::kIid)) {
    found = static_cast<IAudioProcessor*>(&component_);
  } else if (SameUid(iid, IProcessContextRequirements::kIid)) {
    found = static_cast<IProcessContextRequirements*>(&component_);
  } else if (SameUid(iid, IGrittboxRandomState::kIid)) {
    found = static_cast<IGrittboxRandomState*>(&component_);
  } else if (SameUid(iid, IEditController::kIid)) {
    found = static_cast<IEditController*>(&controller_);
  } else if (SameUid(iid, IEditController2::kIid)) {
    found = static_cast<IEditController2*>(&controller_);
  }
  *obj = found;
  if (found == nullptr) return kNoInterface;
  AddRef();
  return kResultOk;
}

uint32 Vst3Instance::AddRef() {
  return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 Vst3Instance::Release() {
  const uint32 left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult Vst3Instance::Initialize(FUnknown* context) {
  MutexHolder hold(plugin_->Lock());
  // Only the first initialize takes a context; later ones, such as the controller's after the
  // component's, only count. A null context on the first call still counts.
  if (initializations_ == 0 && context != nullptr) plugin_->SetHostContext(context);
  ++initializations_;
  return kResultOk;
}

tresult Vst3Instance::Terminate() {
  MutexHolder hold(plugin_->Lock());
  if (initializations_ == 0) return kResultFalse;
  // Two initializes need two terminates: only the one that reaches 0 lets go of the host.
  if (--initializations_ == 0) LetGoOfHost();
  return kResultOk;
}

void Vst3Instance::LetGoOfHost() {
  component_.Stop();
  controller_.Stop();
  plugin_->SetHostContext(nullptr);
}
