/*
 * Answers the host's questions about the module's single class and builds instances of it. Every
 * class description starts from FillClassHead, which zeroes the struct and sets the class id, many
 * instances and the audio-effect category; names and versions from the effect's setup are then
 * added as 8-bit text or UTF-16. createInstance and setHostContext share the creation lock, so an
 * instance is never built while the context is being swapped. The reference count only decides
 * when the host's context is dropped: the factory is a function-local static and is never deleted.
 */
#include "vst3/vst3_factory.h"

#include <cstdio>
#include <cstring>

#include "core/mutex_lock.h"
#include "effect/grittbox.h"
#include "vst3/vst3_class_ids.h"
#include "vst3/vst3_instance.h"
#include "vst3/vst3_text.h"

using namespace vst3;

namespace {
constexpr const char* kMakerUrl = "https://www.tarnfield-audio.com/";
constexpr const char* kSubCategories = "Fx|Distortion";
// The interface release our declarations were taken from.
constexpr const char* kSdkVersion = "VST 3.8.1";

// Serializes instance creation; made on first use, destroyed at process exit.
MutexLock& CreationLock() {
  // A function-local static is constructed once, on first call, even if two threads call at the
  // same time, so the first createInstance and setHostContext cannot race to build it.
  static MutexLock lock;
  return lock;
}

// "major.minor.patch" from the version word.
void VersionText(char* out, int size) {
  // The word packs the version from the top down: 0x00010203 prints as "1.2.3". Minor and patch
  // keep 8 bits each, while the major keeps all of the top 16 bits. snprintf truncates to size and
  // always ends the text with a zero.
  const uint32_t word = Grittbox::Setup().versionWord;
  std::snprintf(out, static_cast<size_t>(size), "%u.%u.%u", unsigned(word >> 16),
                unsigned((word >> 8) & 0xFF), unsigned(word & 0xFF));
}

// The fields every class description starts with.
template <typename Info>
void FillClassHead(Info& info) {
  // Zeroing first pads every text field with zeros and leaves any field not set below at 0.
  std::memset(&info, 0, sizeof info);
  std::memcpy(info.cid, kGrittboxComponentCid.bytes, sizeof info.cid);
  info.cardinality = kManyInstances;
  CopyPadded(info.category, sizeof info.category, kAudioEffectClass);
}
}  // namespace

Vst3Factory& Vst3Factory::Instance() {
  // Trivially destructible: nothing runs when the module unloads.
  static Vst3Factory factory;
  return factory;
}

tresult VST3_CALL Vst3Factory::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (SameUid(iid, FUnknown::kIid) || SameUid(iid, IPluginFactory::kIid) ||
      SameUid(iid, IPluginFactory2::kIid) || SameUid(iid, IPluginFactory3::kIid)) {
    *obj = static_cast<IPluginFactory3*>(this);
    // One pointer serves all four ids, since each later factory interface extends the one before
    // it.
    addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 VST3_CALL Vst3Factory::addRef() {
  return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 VST3_CALL Vst3Factory::release() {
  uint32 count = references_.load(std::memory_order_relaxed);
  // A host that releases more than it was given must not wrap the count.
  while (count > 0 && !references_.compare_exchange_weak(count, count - 1)) {
  }
  // count holds the value before the decrement. 1 means this call released the last reference, so
  // the context goes. With 0, nothing is decremented and 0 is returned.
  if (count == 1) DropHostContext();
  return count > 0 ? count - 1 : 0;
}

tresult VST3_CALL Vst3Factory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  CopyPadded(info->vendor, sizeof info->vendor, Grittbox::Setup().makerName);
  CopyPadded(info->url, sizeof info->url, kMakerUrl);
  info->flags = kUnicode;
  return kResultOk;
}

int32 VST3_CALL Vst3Factory::countClasses() {
  return 1;
}

tresult VST3_CALL Vst3Factory::getClassInfo(int32 index, PClassInfo* info) {
  // Only index 0 exists, matching countClasses; any other index, negative ones included, is
  // refused.
  if (index != 0 || info == nullptr) return kInvalidArgument;
  FillClassHead(*info);
  CopyPadded(info->name, sizeof info->name, Grittbox::Setup().effectName);
  return kResultOk;
}

tresult VST3_CALL Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  FillClassHead(*info);
  const IPluginSetup setup = Grittbox::Setup();
  CopyPadded(info->name, sizeof info->name, setup.effectName);
  info->classFlags = 0;
  CopyPadded(info->subCategories, sizeof info->subCategories, kSubCategories);
  CopyPadded(info->vendor, sizeof info->vendor, setup.makerName);
  VersionText(info->version, sizeof info->version);
  CopyPadded(info->sdkVersion, sizeof info->sdkVersion, kSdkVersion);
  return kResultOk;
}

tresult VST3_CALL Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  FillClassHead(*info);
  const IPluginSetup setup = Grittbox::Setup();
  // Each UTF-16 field here is given 64 units, the size the standard declares for the name, vendor,
  // version and SDK version fields.
  constexpr int kUnits = 64;
  Utf8ToUtf16(setup.effectName, info->name, kUnits);
  info->classFlags = 0;
  // The sub-categories stay 8-bit even in the Unicode description.
  CopyPadded(info->subCategories, sizeof info->subCategories, kSubCategories);
  Utf8ToUtf16(setup.makerName, info->vendor, kUnits);
  char version[kUnits];
  VersionText(version, kUnits);
  Utf8ToUtf16(version, info->version, kUnits);
  Utf8ToUtf16(kSdkVersion, info->sdkVersion, kUnits);
  return kResultOk;
}

tresult VST3_CALL Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return kInvalidArgument;
  // Any other class id is unknown: kNoInterface, with *obj already set to null.
  if (!SameUid(cid, kGrittboxComponentCid)) return kNoInterface;
  MutexHolder hold(CreationLock());
  // A null plug-in makes Create return null as well, so that case is also reported as out of
  // memory.
  Vst3Instance* instance = Vst3Instance::Create(CreatePluginInstance(hostContext_));
  if (instance == nullptr) return kOutOfMemory;
  // On success the query adds a reference. Releasing the one Create gave then leaves exactly the
  // caller's. On failure that release deletes the new instance, and *obj stays null.
  const tresult result = instance->QueryInterface(iid, obj);
  instance->Release();  // the caller's reference is the one the query added
  return result;
}

tresult VST3_CALL Vst3Factory::setHostContext(FUnknown* context) {
  MutexHolder hold(CreationLock());
  // The new context is retained before the old one is released, so setting the same context again
  // never lets its count reach zero in between.
  if (context != nullptr) context->addRef();
  if (hostContext_ != nullptr) hostContext_->release();
  hostContext_ = context;
  return kResultOk;
}

void Vst3Factory::DropHostContext() {
  // Going through setHostContext keeps the swap under the creation lock.
  setHostContext(nullptr);
}
