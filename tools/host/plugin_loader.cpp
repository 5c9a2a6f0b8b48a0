/*
 * Loads a VST 2 plug-in from a shared library and drives one instance. Load opens the library,
 * finds the entry point, checks the returned AEffect record and sends effOpen. The record is then
 * held by an EffectHandle that sends effClose, beside the library handle. Start sets rate and
 * block size and turns the instance on; the destructor turns it off if Stop was not called. The
 * other methods pass parameters, programs, chunks and a random state straight through the record.
 */
#include "tools/host/plugin_loader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/shared_library.h"

namespace {
using PluginEntry = AEffect*(VSTCALLBACK*)(audioMasterCallback);

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The loader searches the library path for a bare name; a name given on the
// command line means a file relative to the working folder.
std::string AsFilePath(const std::string& path) {
#if defined(_WIN32)
  constexpr const char* kSeparators = "/\\:";
#else
  constexpr const char* kSeparators = "/";
#endif
  // Example: grittbox.so becomes ./grittbox.so, while plugins/grittbox.so is left as given.
  return path.find_first_of(kSeparators) == std::string::npos ? "./" + path : path;
}

// The plug-in's buffer has kHostProductBufferSize bytes; the name is cut to fit.
VstIntPtr CopyProductName(void* ptr) {
  if (ptr == nullptr) return 0;
  char* text = static_cast<char*>(ptr);
  // strncpy does not end a text it cuts, hence the explicit end byte.
  std::strncpy(text, kHostProductName, kHostProductBufferSize - 1);
  text[kHostProductBufferSize - 1] = 0;
  return 1;
}

}  // namespace

// The plug-in's only line back to this host: it answers the interface version and the product
// name, and 0 to every other request.
VstIntPtr VSTCALLBACK HostCallback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/,
                                   VstIntPtr /*value*/, void* ptr, float /*opt*/) {
  switch (opcode) {
    case audioMasterVersion:
      return kHostVstVersion;
    case audioMasterGetProductString:
      return CopyProductName(ptr);
    default:
      return 0;
  }
}

std::string DefaultPluginPath() {
  const std::string besideUs = ExecutableDirectory() + PluginLibraryFileName();
  // A plug-in beside the executable comes first; an empty result means none was found.
  if (IsRegularFile(besideUs)) return besideUs;
#ifdef GRITTBOX_DEFAULT_PLUGIN
  if (IsRegularFile(GRITTBOX_DEFAULT_PLUGIN)) return GRITTBOX_DEFAULT_PLUGIN;
#endif
  return std::string();
}

void LoadedPlugin::EffectCloser::operator()(AEffect* effect) const {
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

LoadedPlugin::LoadedPlugin(LibraryHandle library, EffectHandle effect)
    : library_(std::move(library)), effect_(std::move(effect)) {}

LoadedPlugin::~LoadedPlugin() {
  // Turns processing off before the handle sends effClose.
  if (effect_ != nullptr && processing_) Stop();
}

LoadedPlugin::LoadResult LoadedPlugin::Load(const std::string& path) {
  const std::string file = AsFilePath(path);
  auto library = std::make_unique<SharedLibrary>();
  if (!library->Open(file)) return {std::nullopt, "cannot load plug-in: " + library->Error()};

  // Hosts of the 2.4 interface look for VSTPluginMain; older plug-ins only export main.
  void* symbol = library->Symbol("VSTPluginMain");
  if (symbol == nullptr) symbol = library->Symbol("main");
  if (symbol == nullptr) return {std::nullopt, path + " exports neither VSTPluginMain nor main"};
  const auto entry = reinterpret_cast<PluginEntry>(symbol);

  AEffect* record = entry(HostCallback);
  if (record == nullptr) return {std::nullopt, path + ": the plug-in created no instance"};
  // Anything else behind the pointer is not ours to call, not even to close it.
  if (record->magic != kEffectMagic) {
    return {std::nullopt, path + " is not a VST 2 plug-in (wrong magic number)"};
  }
  // Without a dispatcher the instance cannot even be closed.
  if (record->dispatcher == nullptr || record->setParameter == nullptr) {
    return {std::nullopt, path + ": the plug-in record lacks its dispatcher"};
  }
  // From here the handle sends effClose on every return, including the refusal just below.
  EffectHandle effect(record);
  if (record->processReplacing == nullptr || (record->flags & effFlagsCanReplacing) == 0) {
    return {std::nullopt, path + ": the plug-in cannot process 32-bit replacing"};
  }
  // effOpen is sent only once every check has passed.
  record->dispatcher(record, effOpen, 0, 0, nullptr, 0.0f);
  return {LoadedPlugin(std::move(library), std::move(effect)), std::string()};
}

VstIntPtr LoadedPlugin::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  return effect_->dispatcher(effect_.get(), opcode, index, value, ptr, opt);
}

std::string LoadedPlugin::EffectName() const {
  // Generous room: the interface promises 32 bytes, some plug-ins write more.
  char name[256] = {};
  effect_->dispatcher(effect_.get(), effGetEffectName, 0, 0, name, 0.0f);
  // Ends the text even if the plug-in filled the whole buffer.
  name[sizeof name - 1] = 0;
  return name;
}

void LoadedPlugin::Start(float sampleRate, int maxBlockFrames) {
  Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
  Dispatch(effSetBlockSize, 0, maxBlockFrames);
  // The value 1 turns the instance on; processing_ tells the destructor to turn it off.
  Dispatch(effMainsChanged, 0, 1);
  processing_ = true;
}

void LoadedPlugin::Stop() {
  Dispatch(effMainsChanged, 0, 0);
  processing_ = false;
}

void LoadedPlugin::SetParameter(int index, float normalized) {
  effect_->setParameter(effect_.get(), index, normalized);
}

void LoadedPlugin::ProcessReplacing(float** inputs, float** outputs, int frames) {
  effect_->processReplacing(effect_.get(), inputs, outputs, frames);
}

float LoadedPlugin::GetParameter(int index) const {
  return effect_->getParameter(effect_.get(), index);
}

void LoadedPlugin::SetProgram(int index) {
  Dispatch(effSetProgram, 0, index);
}

std::string LoadedPlugin::ProgramName() {
  // Generous room, as for the effect's name.
  char name[256] = {};
  Dispatch(effGetProgramName, 0, 0, name);
  // Cuts the name at the interface's program-name length, whatever the plug-in wrote.
  name[kVstMaxProgNameLen - 1] = 0;
  return name;
}

void LoadedPlugin::SetProgramName(const std::string& name) {
  char text[kVstMaxProgNameLen] = {};
  // copy writes no end byte; the zeroed array and the byte held back supply it.
  name.copy(text, sizeof text - 1);
  Dispatch(effSetProgramName, 0, 0, text);
}

std::vector<uint8_t> LoadedPlugin::GetChunk(bool program) {
  void* data = nullptr;
  // The bytes stay the plug-in's, so they are copied out at once.
  const VstIntPtr size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
  // A size of zero or less, or no data, gives an empty vector.
  if (size <= 0 || data == nullptr) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

bool LoadedPlugin::SetChunk(bool program, const std::vector<uint8_t>& bytes) {
  // The interface passes the bytes unqualified; a plug-in copies what it keeps.
  void* data = const_cast<uint8_t*>(bytes.data());
  return Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()), data) != 0;
}

bool LoadedPlugin::SetRandomState(uint32_t state) {
  // The state travels in the value argument; only the agreed answer counts as success, any other
  // return means it was not taken.
  return Dispatch(effVendorSpecific, kRandomStateIndex, static_cast<VstIntPtr>(state)) ==
         kRandomStateAnswer;
}
