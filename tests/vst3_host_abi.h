/*
 * Gives a test host what it needs to call a plug-in without the plug-in's own headers. IidOf
 * builds each 16-byte interface id at compile time. The record structs fix the byte layout that
 * calls fill in, and the static_asserts pin those layouts to exact sizes and offsets for the
 * pointer width. Every call goes through Invoke, which reads the object's first word as a table of
 * function pointers and calls the entry at an index taken from the slot enums. AddRef, Release and
 * Query wrap slots 0 to 2, and a pointer that Query returns carries a reference the caller must
 * give back with Release.
 */
#pragma once
// The VST 3 binary interface as our test host sees it, declared on its own
// (the plug-in's declarations are not used here, so a mistake in one shows
// against the other): result codes, ids, records, and each interface as
// numbered slots of a table of function pointers. Objects the host lends are
// plain records whose first word points at a table of ours.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows every slot function is called as __stdcall, so the callee pops the arguments;
// a convention different from the plug-in's would unbalance the stack on each call. Elsewhere the
// default convention applies.
#define HOST3_CALL __stdcall
#else
#define HOST3_CALL
#endif

namespace host3 {

using tresult = int32_t;
using ParamID = uint32_t;
using Arrangement = uint64_t;

#if defined(_WIN32)
// The refusal codes differ per system, so tests compare results by these names rather than by sign
// or value, and treat only kOk as success.
constexpr tresult kOk = 0;
constexpr tresult kFalse = 1;
constexpr tresult kNoInterface = int32_t(0x80004002u);
constexpr tresult kInvalidArgument = int32_t(0x80070057u);
constexpr tresult kNotImplemented = int32_t(0x80004001u);
#else
constexpr tresult kOk = 0;
constexpr tresult kFalse = 1;
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
#endif

// ---- Ids: a GUID's layout on Windows, every word big-endian elsewhere -----
struct Iid {
  // Raw bytes in the order the plug-in compares them, so an id can be handed over as a pointer to
  // its first byte.
  unsigned char b[16];
  const char* Ptr() const { return reinterpret_cast<const char*>(b); }
  // A null pointer never matches; otherwise all 16 bytes must be equal, so the same id in the
  // other system's byte order fails.
  bool Is(const void* raw) const { return raw != nullptr && std::memcmp(raw, b, 16) == 0; }
};

// Takes the four 32-bit words as hosts print an id; being constexpr, it fixes every id below at
// compile time.
constexpr Iid IidOf(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  Iid id{};
  // The bytes of the last two words come most significant first everywhere.
  for (int i = 0; i < 4; ++i) {
    // Example: w2 = 0xAABBCCDD gives b[8..11] = AA BB CC DD, because i = 0 shifts by 24 and i = 3
    // shifts by 0.
    id.b[8 + i] = static_cast<unsigned char>((w2 >> (8 * (3 - i))) & 0xFF);
    id.b[12 + i] = static_cast<unsigned char>((w3 >> (8 * (3 - i))) & 0xFF);
  }
#if defined(_WIN32)
  // Data1 (32 bits), Data2 and Data3 (16 bits each), little-endian.
  const uint32_t data1 = w0;
  // w1 carries Data2 in its high half and Data3 in its low half: 0x11223344 gives Data2 0x1122 and
  // Data3 0x3344.
  const uint16_t data2 = static_cast<uint16_t>(w1 >> 16);
  const uint16_t data3 = static_cast<uint16_t>(w1 & 0xFFFF);
  // Data1 goes least significant byte first: w0 = 0x11223344 yields b[0..3] = 44 33 22 11.
  for (int i = 0; i < 4; ++i) id.b[i] = static_cast<unsigned char>((data1 >> (8 * i)) & 0xFF);
  // Each 16-bit half is also stored low byte first, so Data2 0x1122 becomes b[4] = 22, b[5] = 11.
  id.b[4] = static_cast<unsigned char>(data2 & 0xFF);
  id.b[5] = static_cast<unsigned char>(data2 >> 8);
  id.b[6] = static_cast<unsigned char>(data3 & 0xFF);
  id.b[7] = static_cast<unsigned char>(data3 >> 8);
#else
  // Here both leading words are big-endian too: w0 = 0x11223344 yields b[0..3] = 11 22 33 44, the
  // reverse of the Windows bytes.
  for (int i = 0; i < 4; ++i) {
    id.b[i] = static_cast<unsigned char>((w0 >> (8 * (3 - i))) & 0xFF);
    id.b[4 + i] = static_cast<unsigned char>((w1 >> (8 * (3 - i))) & 0xFF);
  }
#endif
  return id;
}

// The ids are written once as words, and IidOf gives each system its own byte order, so one list
// serves both.
constexpr Iid kFUnknown = IidOf(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
constexpr Iid kIPluginBase = IidOf(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
constexpr Iid kIPluginFactory = IidOf(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
constexpr Iid kIPluginFactory2 = IidOf(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
constexpr Iid kIPluginFactory3 = IidOf(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
constexpr Iid kIComponent = IidOf(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
constexpr Iid kIAudioProcessor = IidOf(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
constexpr Iid kIProcessContextRequirements = IidOf(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
constexpr Iid kIEditController = IidOf(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
constexpr Iid kIEditController2 = IidOf(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
constexpr Iid kIConnectionPoint = IidOf(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
constexpr Iid kIBStream = IidOf(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
constexpr Iid kIComponentHandler = IidOf(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
constexpr Iid kIComponentHandler2 = IidOf(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
constexpr Iid kIParameterChanges = IidOf(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
constexpr Iid kIParamValueQueue = IidOf(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
constexpr Iid kIPlugView = IidOf(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
constexpr Iid kIPlugFrame = IidOf(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
constexpr Iid kIPlugViewContentScaleSupport = IidOf(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
constexpr Iid kIRunLoop = IidOf(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
constexpr Iid kIEventHandler = IidOf(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
constexpr Iid kITimerHandler = IidOf(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
constexpr Iid kIHostApplication = IidOf(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
constexpr Iid kIUnitInfo = IidOf(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
constexpr Iid kIMidiMapping = IidOf(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
constexpr Iid kIEditControllerHostEditing = IidOf(0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E);
// Grittbox's own: restart the random sequence.
constexpr Iid kGrittboxRandomState = IidOf(0xF630385B, 0x5903B0E6, 0x44E7B6F4, 0xC8822248);

// ---- Constants -------------------------------------------------------------
constexpr int32_t kAudio = 0, kEvent = 1;
constexpr int32_t kInput = 0, kOutput = 1;
constexpr int32_t kMain = 0;
constexpr uint32_t kDefaultActive = 1;
constexpr int32_t kSample32 = 0, kSample64 = 1;
constexpr int32_t kRealtime = 0, kOffline = 2;
constexpr Arrangement kMono = 0x80000, kStereo = 0x3, kFiveOne = 0x3F;
constexpr int32_t kCanAutomate = 1;
constexpr int32_t kUnicodeFactory = 0x10;
constexpr int32_t kManyInstances = 0x7FFFFFFF;
constexpr int32_t kLinearMode = 2;

// ---- Records ---------------------------------------------------------------
struct FactoryInfo {
  char vendor[64];
  char url[256];
  char email[128];
  int32_t flags;
};
// 16 + 4 + 32 + 64 bytes with no padding gives the 116 that the static_assert checks.
struct ClassInfo {
  char cid[16];
  int32_t cardinality;
  char category[32];
  char name[64];
};
// Starts with ClassInfo's fields at the same offsets, then extends them from byte 116, so
// sdkVersion falls at 116 + 4 + 128 + 64 + 64 = 376.
struct ClassInfo2 {
  char cid[16];
  int32_t cardinality;
  char category[32];
  char name[64];
  uint32_t classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};
// Same field order as ClassInfo2, but four text fields are UTF-16 and so twice as long: name takes
// 128 bytes, which moves vendor to 312 and the whole record to 696.
struct ClassInfoW {
  char cid[16];
  int32_t cardinality;
  char category[32];
  char16_t name[64];
  uint32_t classFlags;
  char subCategories[128];
  char16_t vendor[64];
  char16_t version[64];
  char16_t sdkVersion[64];
};
// 12 bytes of ints, 256 bytes of UTF-16 name, then 8 more bytes: 276 in all.
struct BusInfo {
  int32_t mediaType;
  int32_t direction;
  int32_t channelCount;
  char16_t name[128];
  int32_t busType;
  uint32_t flags;
};
struct ProcessSetup {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t maxSamplesPerBlock;
  double sampleRate;
};
// On 64-bit, numChannels is padded to 8 bytes before the 64-bit silenceFlags, so 4 + 4 + 8 + 8 =
// 24.
struct AudioBusBuffers {
  int32_t numChannels;
  uint64_t silenceFlags;
  void* channelBuffers;  // float** or double**, by the call's sample size
};
// state's 4 bytes are padded so sampleRate starts at 8; the seven 8-byte fields after it put tempo
// at 72, and the seven 4-byte fields after tempo reach 108, rounded up to 112.
struct ProcessContext {
  uint32_t state;
  double sampleRate;
  int64_t projectTimeSamples;
  int64_t systemTime;
  int64_t continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  int32_t chord;
  int32_t smpteOffsetSubframes;
  uint32_t framesPerSecond;
  uint32_t frameRateFlags;
  int32_t samplesToNextClock;
};
// The five int32 fields take 20 bytes. With 8-byte pointers they pad to 24 before seven pointers,
// giving 80 with processContext at 72; with 4-byte pointers the seven follow directly, giving 48
// with processContext at 44.
struct ProcessData {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t numSamples;
  int32_t numInputs;
  int32_t numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  void* inputParameterChanges;
  void* outputParameterChanges;
  void* inputEvents;
  void* outputEvents;
  ProcessContext* processContext;
};
// Three 256-byte UTF-16 strings after the 4-byte id end at 772, and stepCount ends at 776. That is
// already 8-aligned, so the double sits there with no padding and the record ends at 792.
struct ParameterInfo {
  ParamID id;
  char16_t title[128];
  char16_t shortTitle[128];
  char16_t units[128];
  int32_t stepCount;
  double defaultNormalizedValue;
  int32_t unitId;
  int32_t flags;
};
struct ViewRect {
  int32_t left, top, right, bottom;
};

// Each assert compares a hand-counted layout with the compiler's, so changing a field's type or
// order stops the build instead of silently shifting every later field.
static_assert(sizeof(FactoryInfo) == 452 && sizeof(ClassInfo) == 116);
static_assert(sizeof(ClassInfo2) == 440 && sizeof(ClassInfoW) == 696);
static_assert(offsetof(ClassInfoW, vendor) == 312 && offsetof(ClassInfo2, sdkVersion) == 376);
static_assert(sizeof(BusInfo) == 276 && sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(sizeof(ProcessSetup) == 24 && sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, tempo) == 72);
static_assert(sizeof(ProcessData) == (sizeof(void*) == 4 ? 48 : 80));
static_assert(offsetof(ProcessData, processContext) == (sizeof(void*) == 4 ? 44 : 72));

// ---- Slots of the plug-in's interfaces -------------------------------------
namespace slot {
// Slot numbers count entries from the start of the table; every interface begins with these three,
// so an interface's own methods start at 3.
enum Unknown { kQueryInterface = 0, kAddRef = 1, kRelease = 2 };
enum PluginBase { kInitialize = 3, kTerminate = 4 };
enum Factory {
  kGetFactoryInfo = 3,
  kCountClasses = 4,
  kGetClassInfo = 5,
  kCreateInstance = 6,
  kGetClassInfo2 = 7,
  kGetClassInfoUnicode = 8,
  kSetHostContext = 9,
};
// Starts at 5 because IComponent's table follows IPluginBase's, whose initialize and terminate
// take slots 3 and 4; IEditController's slots continue the same way.
enum Component {
  kGetControllerClassId = 5,
  kSetIoMode = 6,
  kGetBusCount = 7,
  kGetBusInfo = 8,
  kGetRoutingInfo = 9,
  kActivateBus = 10,
  kSetActive = 11,
  kSetState = 12,
  kGetState = 13,
};
enum AudioProcessor {
  kSetBusArrangements = 3,
  kGetBusArrangement = 4,
  kCanProcessSampleSize = 5,
  kGetLatencySamples = 6,
  kSetupProcessing = 7,
  kSetProcessing = 8,
  kProcess = 9,
  kGetTailSamples = 10,
};
enum ContextRequirements { kGetProcessContextRequirements = 3 };
enum EditController {
  kSetComponentState = 5,
  kSetControllerState = 6,
  kGetControllerState = 7,
  kGetParameterCount = 8,
  kGetParameterInfo = 9,
  kGetParamStringByValue = 10,
  kGetParamValueByString = 11,
  kNormalizedParamToPlain = 12,
  kPlainParamToNormalized = 13,
  kGetParamNormalized = 14,
  kSetParamNormalized = 15,
  kSetComponentHandler = 16,
  kCreateView = 17,
};
enum EditController2 { kSetKnobMode = 3, kOpenHelp = 4, kOpenAboutBox = 5 };
enum PlugView {
  kIsPlatformTypeSupported = 3,
  kAttached = 4,
  kRemoved = 5,
  kOnWheel = 6,
  kOnKeyDown = 7,
  kOnKeyUp = 8,
  kGetSize = 9,
  kOnSize = 10,
  kOnFocus = 11,
  kSetFrame = 12,
  kCanResize = 13,
  kCheckSizeConstraint = 14,
};
enum ContentScale { kSetContentScaleFactor = 3 };
enum RandomState { kSetRandomState = 3 };
enum TimerHandler { kOnTimer = 3 };
enum EventHandler { kOnFDIsSet = 3 };
}  // namespace slot

// Calls slot n of the object's table as a function of the signature given,
// R(Params...), with self first: Invoke<tresult(int32_t)>(object, n, value).
template <typename Signature>
struct SlotCall;
// The partial specialization splits a function type into its return type and parameters, so
// callers write the signature once, as R(Params...).
template <typename R, typename... Params>
struct SlotCall<R(Params...)> {
  // Arguments arrive already converted to Params, so a literal such as 1 passed for a uint8_t
  // parameter reaches the slot as that narrower type.
  static R Call(void* object, int n, Params... args) {
    using Fn = R(HOST3_CALL*)(void*, Params...);
    // The object's first word points at its table; entry n is cast to the declared signature and
    // called with the object itself as the first argument, the self pointer that table functions
    // take.
    const auto table = *static_cast<void* const* const*>(object);
    return reinterpret_cast<Fn>(table[n])(object, args...);
  }
};
template <typename Signature, typename... Args>
auto Invoke(void* object, int n, Args&&... args) {
  return SlotCall<Signature>::Call(object, n, std::forward<Args>(args)...);
}

// Returns the count after the increment as the object reports it; tests compare these numbers to
// check that interfaces share one count.
inline uint32_t AddRef(void* object) {
  return Invoke<uint32_t()>(object, slot::kAddRef);
}
// Returns the count left after the release; 0 means the object has freed itself and no pointer to
// it may be used again.
inline uint32_t Release(void* object) {
  return Invoke<uint32_t()>(object, slot::kRelease);
}
// The object's interface iid with one reference, or null.
inline void* Query(void* object, const Iid& iid) {
  // Starts null, so a refusal that leaves the out-pointer untouched still yields null.
  void* found = nullptr;
  // Any result other than kOk, kFalse included, is taken as no interface.
  if (Invoke<tresult(const char*, void**)>(object, slot::kQueryInterface, iid.Ptr(), &found) !=
      kOk) {
    return nullptr;
  }
  // On success the pointer is returned as the plug-in wrote it, carrying the reference it took;
  // the caller must Release it.
  return found;
}

}  // namespace host3
