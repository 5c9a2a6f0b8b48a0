#pragma once
#include <atomic>

#include "vst3/plugin_vst3.h"
#include "vst3/vst3_abi.h"
#include "vst3/vst3_component.h"
#include "vst3/vst3_controller.h"

// One Grittbox as a VST 3 host sees it: a single object that is the component
// (IComponent, IAudioProcessor, IProcessContextRequirements and our
// IGrittboxRandomState) and its own edit controller (IEditController,
// IEditController2), the form Ardour and the hosts built on Steinberg's
// hosting code accept. Every interface pointer answers the same ids and shares
// one count; the instance owns the plug-in.
class Vst3Instance {
 public:
  // UI thread, under the factory's creation lock. Takes the plug-in; the new
  // instance has one reference. Null (the plug-in deleted) without memory.
  static Vst3Instance* Create(IPluginVST3* plugin);

  // Any thread; take no lock. Answers FUnknown and IPluginBase with the
  // component's IComponent.
  vst3::tresult QueryInterface(const void* iid, void** obj);
  vst3::uint32 AddRef();
  // The last release deletes the instance (terminating it first if the host
  // did not).
  vst3::uint32 Release();

  // UI thread; take the instance lock. Hosts initialize and terminate the
  // component and the controller, which are this one object: every
  // initialize is counted, the first takes the context, the last terminate
  // lets go of the host. A terminate without an initialize is refused.
  vst3::tresult Initialize(vst3::FUnknown* context);
  vst3::tresult Terminate();
  // Under the instance lock.
  bool Initialized() const { return initializations_ > 0; }

  IPluginVST3& Plugin() { return *plugin_; }
  Vst3Controller& Controller() { return controller_; }

 private:
  explicit Vst3Instance(IPluginVST3* plugin);
  ~Vst3Instance();
  void LetGoOfHost();

  std::atomic<vst3::uint32> references_{1};
  IPluginVST3* plugin_;
  int initializations_ = 0;
  Vst3Component component_;
  Vst3Controller controller_;
};
