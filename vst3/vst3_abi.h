/*
 * Pairs each interface with a 16-byte id that MakeUid builds at compile time in the platform's
 * byte order, and that SameUid compares against the raw ids a host passes. Records are plain
 * structs whose padding must match the host's. The static_asserts at the end stop the build if any
 * size or offset drifts, with Pick choosing the 32-bit or 64-bit number where pointer size changes
 * it.
 */
#pragma once
// Our own declarations of the VST 3 interfaces an audio effect and its host
// exchange, as they lie in memory, with compile-time checks of sizes and
// offsets for 32-bit Windows and x86_64. Everything lives in namespace vst3:
// its IPluginBase is not the plug-in core's.
//
// Interfaces are abstract classes without data members or destructors, so the
// compiler lays out exactly the host's table of function pointers: the
// FUnknown slots, then each interface's methods in declaration order. On
// 32-bit Windows every method is __stdcall (self on the stack, callee pops).
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
// Applied to every interface method so the table's calling convention matches the host's on 32-bit
// Windows; other targets keep the default.
#define VST3_CALL __stdcall
#else
#define VST3_CALL
#endif

namespace vst3 {

using int16 = int16_t;
using int32 = int32_t;
using int64 = int64_t;
using uint8 = uint8_t;
using uint32 = uint32_t;
using uint64 = uint64_t;
using TBool = uint8_t;
using tresult = int32_t;
using char16 = char16_t;  // UTF-16 on every system: wchar_t is 4 bytes on Linux
using TChar = char16;
using String128 = TChar[128];
using TUID = char[16];
using FIDString = const char*;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using SpeakerArrangement = uint64;

// ---- Result codes: COM's numbers on Windows, small ones elsewhere ----------
#if defined(_WIN32)
constexpr tresult kResultOk = 0;
// Success and a true answer share 0, and kResultFalse is 1 on both branches, so only the error
// codes differ between systems.
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
// Off Windows only kNoInterface is negative.
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// ---- Identifiers -----------------------------------------------------------
// Sixteen bytes named by four words. Windows lays the first eight out as a
// GUID (l1, then l2's halves, least significant byte first); other systems
// store every word most significant byte first. The last eight agree.
struct Uid {
  // Filled only by MakeUid, and compared against the raw 16 bytes a host sends.
  uint8_t bytes[16];
  // As the interfaces take an id: a pointer to its 16 bytes.
  const char* Tuid() const { return reinterpret_cast<const char*>(bytes); }
};

// Traced on IPlugView's words 0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29: off Windows the
// bytes start 5B C3 25 07 D0 60 49 EA, on Windows 07 25 C3 5B 60 D0 EA 49, and both end A6 15 1B
// 52 2B 75 5B 29, as the checks near the end assert. Being constexpr lets it initialize each
// interface's static kIid.
constexpr Uid MakeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  Uid id{};
#if defined(_WIN32)
  // l2's high half 0xD060 comes first, as 60 D0, then its low half 0x49EA as EA 49.
  const uint8_t head[8] = {uint8_t(l1),       uint8_t(l1 >> 8),  uint8_t(l1 >> 16),
                           uint8_t(l1 >> 24), uint8_t(l2 >> 16), uint8_t(l2 >> 24),
                           uint8_t(l2),       uint8_t(l2 >> 8)};
#else
  const uint8_t head[8] = {uint8_t(l1 >> 24), uint8_t(l1 >> 16), uint8_t(l1 >> 8), uint8_t(l1),
                           uint8_t(l2 >> 24), uint8_t(l2 >> 16), uint8_t(l2 >> 8), uint8_t(l2)};
#endif
  for (int i = 0; i < 8; ++i) id.bytes[i] = head[i];
  // The last two words go most significant byte first on every system.
  const uint32 tail[2] = {l3, l4};
  for (int w = 0; w < 2; ++w) {
    // b = 0 shifts by 24 and takes the top byte; b = 3 shifts by 0 and takes the bottom one.
    for (int b = 0; b < 4; ++b) id.bytes[8 + 4 * w + b] = uint8_t(tail[w] >> (24 - 8 * b));
  }
  return id;
}

// Ids arrive as raw bytes from the host: compare them as bytes.
inline bool SameUid(const void* raw, const Uid& id) {
  // A null raw id never matches; otherwise all 16 bytes must agree.
  return raw != nullptr && std::memcmp(raw, id.bytes, sizeof id.bytes) == 0;
}

// ---- Scalar constants ------------------------------------------------------
enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum BusFlags : uint32 { kDefaultActive = 0x1, kIsControlVoltage = 0x2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
// Only kOffline makes the binding report offline rendering; kPrefetch counts as real time.
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// Speaker bit masks: the empty arrangement has no bits set, and stereo sets the two lowest.
constexpr SpeakerArrangement kArrangementEmpty = 0;
constexpr SpeakerArrangement kArrangementMono = 0x80000;  // kSpeakerM alone
constexpr SpeakerArrangement kArrangementStereo = 0x3;    // L and R

constexpr int32 kManyInstances = 0x7FFFFFFF;
constexpr uint32 kNoTail = 0;
constexpr int32 kRootUnitId = 0;

// Bit values, so several combine with |.
enum FactoryFlags : int32 {
  kFactoryNoFlags = 0,
  kClassesDiscardable = 0x1,
  kComponentNonDiscardable = 0x8,
  kUnicode = 0x10,
};

// Bits that combine with |; kIsBypass sits apart from the low flags at 0x10000.
enum ParameterFlags : int32 {
  kParamNoFlags = 0,
  kCanAutomate = 0x1,
  kIsReadOnly = 0x2,
  kIsWrapAround = 0x4,
  kIsList = 0x8,
  kIsHidden = 0x10,
  kIsBypass = 0x10000,
};

// Bits for the flags that restartComponent takes.
enum RestartFlags : int32 { kParamValuesChanged = 0x4, kLatencyChanged = 0x8 };

// Bits of ProcessContext::state. Each Valid bit says whether its fields hold data, which is why
// the binding reads a field only under its bit.
enum ProcessContextStates : uint32 {
  kPlaying = 0x2,
  kCycleActive = 0x4,
  kRecording = 0x8,
  kProjectTimeMusicValid = 0x200,
  kTempoValid = 0x400,
  kBarPositionValid = 0x800,
  kCycleValid = 0x1000,
  kTimeSigValid = 0x2000,
};

// The mode argument of IBStream::seek: from the start, from the current position or from the end.
enum SeekModes : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

// The category of an audio effect class, the platform type names a view can be attached with, and
// the view name createView receives.
constexpr const char* kAudioEffectClass = "Audio Module Class";
constexpr const char* kPlatformTypeHWND = "HWND";
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
constexpr const char* kEditorViewName = "editor";

// ---- Records ---------------------------------------------------------------
struct PFactoryInfo {
  // Fixed char arrays keep the strings inline: 64 + 256 + 128 bytes put flags at 448.
  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};

struct PClassInfo {
  // A TUID holds the 16 raw bytes that Uid::Tuid points to.
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
};

// Shares PClassInfo's first four fields at the same offsets, then appends the rest.
struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char category[32];
  // char16 takes two bytes per character, so name spans 128 bytes, from 52 to 180.
  char16 name[64];
  uint32 classFlags;
  char subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

struct BusInfo {
  int32 mediaType;
  int32 direction;
  int32 channelCount;
  // 128 UTF-16 characters take 256 bytes, from offset 12 up to busType at 268.
  String128 name;
  int32 busType;
  uint32 flags;
};

struct RoutingInfo {
  int32 mediaType;
  int32 busIndex;
  int32 channel;
};

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  // The uint64 is 8-byte aligned on both checked targets, so 4 bytes of padding follow
  // numChannels.
  uint64 silenceFlags;
  // Which pointer is meaningful follows the symbolic sample size: kSample32 goes with the float
  // buffers, kSample64 with the double ones.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  // Four bytes in all, so it fits between offsets 88 and 92.
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

struct ProcessContext {
  // Four bytes of padding follow state, so sampleRate starts at 8.
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  // Ends at 108; the struct rounds up to 112 because it holds doubles.
  int32 samplesToNextClock;
};

class IParameterChanges;
class IEventList;

// Five int32s take 20 bytes. The pointers follow at 20 on 32-bit Windows and at 24 on x86_64,
// after 4 bytes of padding.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

struct ParameterInfo {
  // Three String128 titles of 256 bytes each follow id, ending at 772.
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;
  // Aligned to 776, right after the 4-byte stepCount.
  ParamValue defaultNormalizedValue;
  int32 unitId;
  int32 flags;
};

// Edges rather than a size: a view's width is right minus left.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// ---- Interfaces ------------------------------------------------------------
class FUnknown {
 public:
  // Every interface begins with these three slots in this order, and a host calls each method by
  // its position in the table.
  static constexpr Uid kIid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  virtual tresult VST3_CALL queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 VST3_CALL addRef() = 0;
  virtual uint32 VST3_CALL release() = 0;
};

class IPluginBase : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  // IComponent and IEditController extend this, so their tables carry initialize and terminate
  // right after the FUnknown slots.
  virtual tresult VST3_CALL initialize(FUnknown* context) = 0;
  virtual tresult VST3_CALL terminate() = 0;
};

class IPluginFactory : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult VST3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 VST3_CALL countClasses() = 0;
  virtual tresult VST3_CALL getClassInfo(int32 index, PClassInfo* info) = 0;
  // The class and interface ids arrive as raw byte pointers, to be matched with SameUid.
  virtual tresult VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Each factory version extends the previous one, so its new methods append to the table after the
// older ones.
class IPluginFactory2 : public IPluginFactory {
 public:
  static constexpr Uid kIid = MakeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  static constexpr Uid kIid = MakeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  // The last slot of the whole factory table.
  virtual tresult VST3_CALL setHostContext(FUnknown* context) = 0;
};

class IBStream : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  // read and write report the bytes actually moved through their last argument.
  virtual tresult VST3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult VST3_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult VST3_CALL seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult VST3_CALL tell(int64* pos) = 0;
};

class IComponent : public IPluginBase {
 public:
  static constexpr Uid kIid = MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  virtual tresult VST3_CALL getControllerClassId(TUID classId) = 0;
  virtual tresult VST3_CALL setIoMode(int32 mode) = 0;
  virtual int32 VST3_CALL getBusCount(int32 type, int32 dir) = 0;
  virtual tresult VST3_CALL getBusInfo(int32 type, int32 dir, int32 index, BusInfo* bus) = 0;
  virtual tresult VST3_CALL getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
  virtual tresult VST3_CALL activateBus(int32 type, int32 dir, int32 index, TBool state) = 0;
  virtual tresult VST3_CALL setActive(TBool state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
};

// Derives from FUnknown directly, so setBusArrangements follows the three FUnknown slots with no
// initialize or terminate between.
class IAudioProcessor : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  virtual tresult VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                               SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult VST3_CALL getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arr) = 0;
  virtual tresult VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 VST3_CALL getLatencySamples() = 0;
  virtual tresult VST3_CALL setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult VST3_CALL setProcessing(TBool state) = 0;
  virtual tresult VST3_CALL process(ProcessData* data) = 0;
  virtual uint32 VST3_CALL getTailSamples() = 0;
};

class IProcessContextRequirements : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
  virtual uint32 VST3_CALL getProcessContextRequirements() = 0;
};

class IParamValueQueue : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID VST3_CALL getParameterId() = 0;
  virtual int32 VST3_CALL getPointCount() = 0;
  virtual tresult VST3_CALL getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;
  virtual tresult VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;
};

class IParameterChanges : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 VST3_CALL getParameterCount() = 0;
  // One queue per changed parameter; getPointCount and getPoint then read that queue's points.
  virtual IParamValueQueue* VST3_CALL getParameterData(int32 index) = 0;
  virtual IParamValueQueue* VST3_CALL addParameterData(const ParamID* id, int32* index) = 0;
};

class IComponentHandler : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult VST3_CALL beginEdit(ParamID id) = 0;
  virtual tresult VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3_CALL endEdit(ParamID id) = 0;
  virtual tresult VST3_CALL restartComponent(int32 flags) = 0;
};

class IPlugView;

class IEditController : public IPluginBase {
 public:
  static constexpr Uid kIid = MakeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  virtual tresult VST3_CALL setComponentState(IBStream* state) = 0;
  // These slots sit at different positions from IComponent's setState and getState, since the two
  // tables differ after terminate.
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
  virtual int32 VST3_CALL getParameterCount() = 0;
  virtual tresult VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;
  virtual tresult VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                  String128 string) = 0;
  virtual tresult VST3_CALL getParamValueByString(ParamID id, TChar* string,
                                                  ParamValue* valueNormalized) = 0;
  virtual ParamValue VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* VST3_CALL createView(FIDString name) = 0;
};

class IEditController2 : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
  virtual tresult VST3_CALL setKnobMode(int32 mode) = 0;
  virtual tresult VST3_CALL openHelp(TBool onlyCheck) = 0;
  virtual tresult VST3_CALL openAboutBox(TBool onlyCheck) = 0;
};
// The values setKnobMode takes.
enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  // The type argument of both is one of the kPlatformType strings above.
  virtual tresult VST3_CALL isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult VST3_CALL attached(void* parent, FIDString type) = 0;
  virtual tresult VST3_CALL removed() = 0;
  virtual tresult VST3_CALL onWheel(float distance) = 0;
  virtual tresult VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3_CALL getSize(ViewRect* size) = 0;
  virtual tresult VST3_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult VST3_CALL onFocus(TBool state) = 0;
  virtual tresult VST3_CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult VST3_CALL canResize() = 0;
  virtual tresult VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  // newSize is given as ViewRect edges.
  virtual tresult VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugViewContentScaleSupport : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  virtual tresult VST3_CALL setContentScaleFactor(float factor) = 0;
};

// The host's run loop on Linux, reached through the frame (or a host context).
class IEventHandler : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  // Called from the host's run loop when the descriptor given to registerEventHandler is ready.
  virtual void VST3_CALL onFDIsSet(int fd) = 0;
};

class ITimerHandler : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void VST3_CALL onTimer() = 0;
};

class IRunLoop : public FUnknown {
 public:
  static constexpr Uid kIid = MakeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult VST3_CALL registerEventHandler(IEventHandler* handler, int fd) = 0;
  virtual tresult VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
  // The period is in milliseconds; the handler's onTimer runs on each tick.
  virtual tresult VST3_CALL registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
  virtual tresult VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;
};

// ---- Layout checks ---------------------------------------------------------
// The first value for 32-bit Windows, the second for x86_64.
constexpr size_t Pick(size_t bits32, size_t bits64) {
  // Pointer size tells the two checked targets apart.
  return sizeof(void*) == 4 ? bits32 : bits64;
}

// The 452 is the 448 bytes of strings plus the 4-byte flags.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, url) == 64);
static_assert(offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);

// 16 + 4 + 32 + 64 = 116.
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, cardinality) == 16);
static_assert(offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);

// After PClassInfo's 116 bytes come the 4-byte classFlags, 128 bytes of subcategories and three
// 64-byte strings: 120 + 128 + 192 = 440.
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

// Wide strings double in size: 52 + 128 = 180, then 184 + 128 = 312, 440, 568 and 696.
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, name) == 52);
static_assert(offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184);
static_assert(offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440);
static_assert(offsetof(PClassInfoW, sdkVersion) == 568);

// busType and flags add 4 bytes each to the 268.
static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

static_assert(sizeof(RoutingInfo) == 12);

// Three int32s end at 12; the double aligns to 16, giving 24 bytes.
static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);

// On 32-bit Windows the 4-byte pointer ends at 20 and the size rounds up to 24 for the uint64; on
// x86_64 the 8-byte pointer ends at 24.
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);

// Seven pointers after the int32s: 20 + 28 = 48 on 32-bit Windows, 24 + 56 = 80 on x86_64.
static_assert(sizeof(ProcessData) == Pick(48, 80));
static_assert(offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numOutputs) == 16);
static_assert(offsetof(ProcessData, inputs) == Pick(20, 24));
static_assert(offsetof(ProcessData, outputs) == Pick(24, 32));
static_assert(offsetof(ProcessData, inputParameterChanges) == Pick(28, 40));
static_assert(offsetof(ProcessData, outputParameterChanges) == Pick(32, 48));
static_assert(offsetof(ProcessData, inputEvents) == Pick(36, 56));
static_assert(offsetof(ProcessData, outputEvents) == Pick(40, 64));
static_assert(offsetof(ProcessData, processContext) == Pick(44, 72));

static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);

// 788 + 4 = 792; a drift in one field moves every field after it, so each offset is checked.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);

// The byte order of an id, on the example of IPlugView.
#if defined(_WIN32)
static_assert(IPlugView::kIid.bytes[0] == 0x07 && IPlugView::kIid.bytes[3] == 0x5B &&
              IPlugView::kIid.bytes[4] == 0x60 && IPlugView::kIid.bytes[7] == 0x49);
#else
// Off Windows the first eight bytes keep the words' order: 5B, 07, D0 and EA at positions 0, 3, 4
// and 7.
static_assert(IPlugView::kIid.bytes[0] == 0x5B && IPlugView::kIid.bytes[3] == 0x07 &&
              IPlugView::kIid.bytes[4] == 0xD0 && IPlugView::kIid.bytes[7] == 0xEA);
#endif
// The last eight bytes match on both: 0xA6151B52 starts with A6, and 0x2B755B29 ends with 29.
static_assert(IPlugView::kIid.bytes[8] == 0xA6 && IPlugView::kIid.bytes[15] == 0x29);

// Four int32 edges make 16 bytes.
static_assert(sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, right) == 8);

// An interface is one table pointer; no member or destructor may add to it.
static_assert(sizeof(IComponent) == sizeof(void*));
// Even through several base interfaces, IEditController and IPluginFactory3 each stay a single
// table pointer.
static_assert(sizeof(IEditController) == sizeof(void*));
static_assert(sizeof(IPluginFactory3) == sizeof(void*));

}  // namespace vst3
