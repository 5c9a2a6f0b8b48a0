// The module's exported entries, with C linkage: GetPluginFactory on every
// system, ModuleEntry and ModuleExit on Linux (Ardour refuses a module
// without them), InitDll and ExitDll on Windows. None of them touches a
// display: scanners call them in processes without one.
#include "vst3/vst3_abi.h"
#include "vst3/vst3_factory.h"

#if defined(_WIN32)
#define GRITTBOX_EXPORT extern "C" __declspec(dllexport)
#else
#define GRITTBOX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Any thread; may be called more than once, each call handing out one
// reference.
GRITTBOX_EXPORT vst3::IPluginFactory* VST3_CALL GetPluginFactory() {
  Vst3Factory& factory = Vst3Factory::Instance();
  factory.addRef();
  return &factory;
}

#if defined(_WIN32)
// The loading thread, after LoadLibrary and before FreeLibrary.
GRITTBOX_EXPORT bool VST3_CALL InitDll() {
  return true;
}

GRITTBOX_EXPORT bool VST3_CALL ExitDll() {
  Vst3Factory::Instance().DropHostContext();
  return true;
}
#else
// The loading thread, after dlopen and before dlclose. The library's handle
// is not needed.
GRITTBOX_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) {
  return true;
}

GRITTBOX_EXPORT bool ModuleExit() {
  Vst3Factory::Instance().DropHostContext();
  return true;
}
#endif
