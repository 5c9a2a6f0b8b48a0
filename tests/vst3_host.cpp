/*
 * Hosts the built plug-in bundle for the tests by driving VST 3's binary interface directly. The
 * module singleton loads the bundle and enters it, and Vst3Plugin gets the factory from it,
 * creates a component and reaches the processor and controller through table slots with Invoke.
 * Each host object (context, handler and frame, memory stream, parameter changes) exposes Face
 * records whose first word points to a static table of HOST3_CALL functions, and those functions
 * find the object again through Face::owner. References the plug-in takes land in the Counted base
 * of the context, handler and stream, and the plug-in's destructor checks that they come back to
 * one.
 */
#include "tests/vst3_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#if !defined(_WIN32)
#include "tests/vst3_run_loop.h"
#endif

namespace host3 {

std::string BundleBinaryPath() {
#if defined(_WIN32)
  // On Windows the folder follows the pointer size, so a 32-bit test program (4-byte pointers)
  // loads the x86-win binary and a 64-bit one loads the x86_64-win binary.
  const char* arch = sizeof(void*) == 4 ? "x86-win" : "x86_64-win";
  return ExecutableDirectory() + "Grittbox.vst3\\Contents\\" + arch + "\\Grittbox.vst3";
#else
  // Other systems always use the x86_64-linux folder and the .so binary, appended directly to the
  // executable's directory.
  return ExecutableDirectory() + "Grittbox.vst3/Contents/x86_64-linux/Grittbox.so";
#endif
}

// ---- The module ------------------------------------------------------------
Vst3Module& Vst3Module::Instance() {
  // A function-local static is built on the first call and lives until the program ends, so the
  // bundle is opened and entered once for all tests.
  static Vst3Module module;
  return module;
}

Vst3Module::Vst3Module() {
  // If the bundle does not open, entered_ stays false and Factory has no symbols to find.
  if (!library_.Open(BundleBinaryPath())) return;
#if defined(_WIN32)
  using InitDllFn = bool(HOST3_CALL*)();
  auto init = reinterpret_cast<InitDllFn>(library_.Symbol("InitDll"));
  // A bundle without InitDll counts as entered, and one that has it counts as entered only when it
  // returns true.
  entered_ = init == nullptr || init();
#else
  using ModuleEntryFn = bool (*)(void*);
  auto entry = reinterpret_cast<ModuleEntryFn>(library_.Symbol("ModuleEntry"));
  // On Linux the bundle counts as entered only when ModuleEntry exists and returns true; it is
  // passed a null handle.
  entered_ = entry != nullptr && entry(nullptr);
#endif
}

void* Vst3Module::Factory() const {
  using GetPluginFactoryFn = void*(HOST3_CALL*)();
  auto get = reinterpret_cast<GetPluginFactoryFn>(library_.Symbol("GetPluginFactory"));
  // A missing export yields null, so callers such as the Vst3Plugin constructor stop there instead
  // of calling through a null pointer.
  return get != nullptr ? get() : nullptr;
}

// ---- Shared pieces of the host objects' tables -----------------------------
namespace {
// The pointer the plug-in calls through is the Face itself, so its owner field leads back to the
// host object that holds it.
template <typename Owner>
Owner* OwnerOf(void* face) {
  return static_cast<Owner*>(static_cast<Face*>(face)->owner);
}

// Every face of one object uses these two, so references taken through any face add to the one
// count in the object's Counted base.
template <typename Owner>
uint32_t HOST3_CALL CountedAddRef(void* face) {
  return OwnerOf<Owner>(face)->AddRef();
}
template <typename Owner>
uint32_t HOST3_CALL CountedRelease(void* face) {
  return OwnerOf<Owner>(face)->Release();
}

// Stores the face for iid among the candidates, with a reference.
tresult Answer(void* face, const char* iid, void** obj,
               std::initializer_list<std::pair<Iid, Face*>> faces) {
  // A null out-pointer is rejected before anything is written or counted.
  if (obj == nullptr) return kInvalidArgument;
  for (const auto& candidate : faces) {
    // The first candidate whose Iid matches wins, and null faces are skipped. A match takes its
    // reference through the calling face's addRef slot, which reaches the same owner's count.
    if (candidate.second != nullptr && candidate.first.Is(iid)) {
      *obj = candidate.second;
      Invoke<uint32_t()>(face, slot::kAddRef);
      return kOk;
    }
  }
  *obj = nullptr;
  // On no match the out-pointer is cleared, so the plug-in never sees a stale value.
  return kNoInterface;
}

// As Answer, but IRunLoop is the host's run loop when it has one: a Linux
// view asks the frame or the context for it.
tresult AnswerWithRunLoop(void* face, const char* iid, void** obj, RunLoop* runLoop,
                          std::initializer_list<std::pair<Iid, Face*>> faces) {
#if !defined(_WIN32)
  // The run loop is checked before the object's own interfaces and only when one was given; the
  // reference goes to the run loop object, not to the asking face's owner.
  if (runLoop != nullptr && kIRunLoop.Is(iid) && obj != nullptr) {
    runLoop->AddRef();
    *obj = runLoop->Loop();
    return kOk;
  }
#else
  (void)runLoop;
#endif
  return Answer(face, iid, obj, faces);
}

// Each byte is widened to one UTF-16 code unit, and at most capacity - 1 of them are copied before
// the terminator. For example, the 18-character host name with capacity 128 fills out[0..17] and
// puts 0 at out[18]. Capacity must be at least 1.
void CopyUtf16(char16_t* out, const char* text, int capacity) {
  int i = 0;
  for (; text[i] != 0 && i + 1 < capacity; ++i) out[i] = static_cast<char16_t>(text[i]);
  out[i] = 0;
}
}  // namespace

// ---- Context ---------------------------------------------------------------
struct HostContextTables {
  // Field order mirrors the interface's function layout: the three FUnknown entries first, then
  // the interface's own methods. The plug-in calls by position, so reordering breaks every call.
  struct Application {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    tresult(HOST3_CALL* getName)(void*, char16_t*);
    tresult(HOST3_CALL* createInstance)(void*, char*, char*, void**);
  };
  // Both FUnknown and IHostApplication resolve to the same application_ face.
  static tresult HOST3_CALL QueryInterface(void* face, const char* iid, void** obj) {
    HostContext* self = OwnerOf<HostContext>(face);
    return AnswerWithRunLoop(
        face, iid, obj, self->runLoop,
        {{kFUnknown, &self->application_}, {kIHostApplication, &self->application_}});
  }
  static tresult HOST3_CALL GetName(void*, char16_t* name) {
    CopyUtf16(name, "Grittbox test host", 128);
    return kOk;
  }
  // The host makes no objects for the plug-in: the out-pointer is cleared and the call reports it
  // is not implemented.
  static tresult HOST3_CALL CreateInstance(void*, char*, char*, void** obj) {
    if (obj != nullptr) *obj = nullptr;
    return kNotImplemented;
  }
  static constexpr Application kApplication{QueryInterface, CountedAddRef<HostContext>,
                                            CountedRelease<HostContext>, GetName, CreateInstance};
};

// The face records this object as its owner, which is how the static table functions reach runLoop
// and the count.
HostContext::HostContext() : application_{&HostContextTables::kApplication, this} {}

// ---- Component handler and frame -------------------------------------------
struct HostHandlerTables {
  using Self = HostHandler;
  // All three faces share this queryInterface, so asking any of them (the frame included) for any
  // of the four interfaces returns the matching face. FUnknown resolves to the handler face.
  static tresult HOST3_CALL QueryInterface(void* face, const char* iid, void** obj) {
    Self* self = OwnerOf<Self>(face);
    return AnswerWithRunLoop(face, iid, obj, self->runLoop,
                             {{kFUnknown, &self->handler_},
                              {kIComponentHandler, &self->handler_},
                              {kIComponentHandler2, &self->handler2_},
                              {kIPlugFrame, &self->frame_}});
  }
  struct Handler {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    tresult(HOST3_CALL* beginEdit)(void*, ParamID);
    tresult(HOST3_CALL* performEdit)(void*, ParamID, double);
    tresult(HOST3_CALL* endEdit)(void*, ParamID);
    tresult(HOST3_CALL* restartComponent)(void*, int32_t);
  };
  static tresult HOST3_CALL BeginEdit(void* face, ParamID id) {
    Self* self = OwnerOf<Self>(face);
    // The callback runs before the edit is recorded and outside guard_, so it may call Edits or
    // Count without deadlocking.
    if (self->onBeginEdit) self->onBeginEdit(id);
    self->Record({HostEdit::kBegin, id, 0.0});
    return kOk;
  }
  static tresult HOST3_CALL PerformEdit(void* face, ParamID id, double value) {
    Self* self = OwnerOf<Self>(face);
    // The edit is recorded first and then queued for forwarding, each under its own hold of
    // guard_; a reader between the two can see the edit but not the queued value yet.
    self->Record({HostEdit::kPerform, id, value});
    std::lock_guard<std::mutex> hold(self->guard_);
    self->forwarded_.emplace_back(id, value);
    return kOk;
  }
  static tresult HOST3_CALL EndEdit(void* face, ParamID id) {
    OwnerOf<Self>(face)->Record({HostEdit::kEnd, id, 0.0});
    return kOk;
  }
  static tresult HOST3_CALL RestartComponent(void* face, int32_t flags) {
    // A restart carries no parameter, so id is 0 and the flags are kept as the value; for example,
    // flags 3 are recorded as 3.0.
    OwnerOf<Self>(face)->Record({HostEdit::kRestart, 0, double(flags)});
    return kOk;
  }
  struct Handler2 {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    tresult(HOST3_CALL* setDirty)(void*, uint8_t);
    tresult(HOST3_CALL* requestOpenEditor)(void*, const char*);
    tresult(HOST3_CALL* startGroupEdit)(void*);
    tresult(HOST3_CALL* finishGroupEdit)(void*);
  };
  static tresult HOST3_CALL SetDirty(void*, uint8_t) { return kOk; }
  static tresult HOST3_CALL RequestOpenEditor(void*, const char*) { return kNotImplemented; }
  // One function serves both startGroupEdit and finishGroupEdit, since they share the same
  // signature and answer.
  static tresult HOST3_CALL GroupEdit(void*) { return kNotImplemented; }
  struct Frame {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    tresult(HOST3_CALL* resizeView)(void*, void*, ViewRect*);
  };
  static tresult HOST3_CALL ResizeView(void* face, void*, ViewRect* rect) {
    // A null rectangle is rejected; otherwise a copy of the requested size is kept in request
    // order and reported as accepted.
    if (rect == nullptr) return kInvalidArgument;
    OwnerOf<Self>(face)->resizeRequests.push_back(*rect);
    return kOk;
  }
  static constexpr Handler kHandler{QueryInterface,  CountedAddRef<Self>, CountedRelease<Self>,
                                    BeginEdit,       PerformEdit,         EndEdit,
                                    RestartComponent};
  static constexpr Handler2 kHandler2{QueryInterface, CountedAddRef<Self>, CountedRelease<Self>,
                                      SetDirty,       RequestOpenEditor,   GroupEdit,
                                      GroupEdit};
  static constexpr Frame kFrame{QueryInterface, CountedAddRef<Self>, CountedRelease<Self>,
                                ResizeView};
};

// All three faces point back to this object, so they share one reference count and one edit log.
HostHandler::HostHandler()
    : handler_{&HostHandlerTables::kHandler, this},
      handler2_{&HostHandlerTables::kHandler2, this},
      frame_{&HostHandlerTables::kFrame, this} {}

void HostHandler::Record(HostEdit edit) {
  std::lock_guard<std::mutex> hold(guard_);
  edits_.push_back(edit);
}

std::vector<HostEdit> HostHandler::Edits() {
  std::lock_guard<std::mutex> hold(guard_);
  return edits_;
}

void HostHandler::ClearEdits() {
  std::lock_guard<std::mutex> hold(guard_);
  // Both the edit log and the pending forwarded values are cleared; resizeRequests is left as it
  // is.
  edits_.clear();
  forwarded_.clear();
}

int HostHandler::Count(HostEdit::Kind kind) {
  std::lock_guard<std::mutex> hold(guard_);
  return static_cast<int>(std::count_if(edits_.begin(), edits_.end(),
                                        [&](const HostEdit& e) { return e.kind == kind; }));
}

std::vector<std::pair<ParamID, double>> HostHandler::TakeForwarded() {
  std::lock_guard<std::mutex> hold(guard_);
  std::vector<std::pair<ParamID, double>> taken;
  // Swapping leaves forwarded_ empty, so each performEdit is handed out by exactly one call.
  taken.swap(forwarded_);
  return taken;
}

// ---- Streams ---------------------------------------------------------------
struct MemoryStreamTables {
  using Self = MemoryStream;
  struct Stream {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    tresult(HOST3_CALL* read)(void*, void*, int32_t, int32_t*);
    tresult(HOST3_CALL* write)(void*, void*, int32_t, int32_t*);
    tresult(HOST3_CALL* seek)(void*, int64_t, int32_t, int64_t*);
    tresult(HOST3_CALL* tell)(void*, int64_t*);
  };
  static tresult HOST3_CALL QueryInterface(void* face, const char* iid, void** obj) {
    Self* self = OwnerOf<Self>(face);
    // Streams answer only FUnknown and IBStream, with no run loop.
    return Answer(face, iid, obj, {{kFUnknown, &self->stream_}, {kIBStream, &self->stream_}});
  }
  static tresult HOST3_CALL Read(void* face, void* buffer, int32_t count, int32_t* got) {
    Self* self = OwnerOf<Self>(face);
    if (buffer == nullptr || count < 0) return kInvalidArgument;
    // The bytes left are clamped at zero, so a position past the end reads nothing rather than
    // going negative.
    const int64_t left = std::max<int64_t>(0, int64_t(self->bytes.size()) - self->position);
    // A read hands over the smallest of the request, the bytes left and readLimit. For example,
    // with 10 bytes, position 8, count 5 and readLimit 4, n is 2, position becomes 10 and *got is
    // 2. A read at the end still returns kOk with 0.
    const auto n = static_cast<int32_t>(std::min<int64_t>({count, left, self->readLimit}));
    if (n > 0) std::memcpy(buffer, self->bytes.data() + self->position, size_t(n));
    self->position += n;
    if (got != nullptr) *got = n;
    return kOk;
  }
  static tresult HOST3_CALL Write(void* face, void* buffer, int32_t count, int32_t* written) {
    Self* self = OwnerOf<Self>(face);
    // Refused writes report kFalse before any argument is checked and leave the stream untouched.
    if (self->refuseWrites) return kFalse;
    if (buffer == nullptr || count < 0) return kInvalidArgument;
    const auto end = size_t(self->position) + size_t(count);
    // The buffer grows to the write's end. Writing 2 bytes at position 6 into 4 bytes resizes to
    // 8, and bytes 4 and 5 are value-initialized to zero.
    if (self->bytes.size() < end) self->bytes.resize(end);
    std::memcpy(self->bytes.data() + self->position, buffer, size_t(count));
    self->position += count;
    if (written != nullptr) *written = count;
    return kOk;
  }
  static tresult HOST3_CALL Seek(void* face, int64_t pos, int32_t mode, int64_t* result) {
    Self* self = OwnerOf<Self>(face);
    // Mode 0 seeks from the start and mode 1 from the current position; any other mode seeks from
    // the end.
    const int64_t base = mode == 0 ? 0 : mode == 1 ? self->position : int64_t(self->bytes.size());
    // Only a negative target is refused, leaving the position unchanged. A target past the end is
    // allowed; reads there give 0 bytes and writes fill the gap with zeros.
    if (base + pos < 0) return kInvalidArgument;
    self->position = base + pos;
    if (result != nullptr) *result = self->position;
    return kOk;
  }
  static tresult HOST3_CALL Tell(void* face, int64_t* pos) {
    if (pos == nullptr) return kInvalidArgument;
    *pos = OwnerOf<Self>(face)->position;
    return kOk;
  }
  static constexpr Stream kStream{
      QueryInterface, CountedAddRef<Self>, CountedRelease<Self>, Read, Write, Seek, Tell};
};

MemoryStream::MemoryStream() : stream_{&MemoryStreamTables::kStream, this} {}
// The bytes are moved in as the stream's content, with the position at 0, so reading starts from
// the first byte.
MemoryStream::MemoryStream(std::vector<uint8_t> b)
    : bytes(std::move(b)), stream_{&MemoryStreamTables::kStream, this} {}

// ---- Parameter changes -----------------------------------------------------
struct ParamChangesTables {
  using Self = ParamChanges;
  using Queue = ParamChanges::Queue;
  // The block's changes live on the test's stack: no counting.
  static uint32_t HOST3_CALL NoCount(void*) { return 1; }
  // Neither the change list nor its queues answer any interface, and the out-pointer is cleared.
  static tresult HOST3_CALL NoInterface(void*, const char*, void** obj) {
    if (obj != nullptr) *obj = nullptr;
    return kNoInterface;
  }
  struct Changes {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    int32_t(HOST3_CALL* getParameterCount)(void*);
    void*(HOST3_CALL* getParameterData)(void*, int32_t);
    void*(HOST3_CALL* addParameterData)(void*, const ParamID*, int32_t*);
  };
  static int32_t HOST3_CALL Count(void* face) {
    return int32_t(OwnerOf<Self>(face)->queues_.size());
  }
  // Out-of-range indices give null; otherwise the queue's own Face, whose table is kQueue.
  static void* HOST3_CALL Data(void* face, int32_t index) {
    Self* self = OwnerOf<Self>(face);
    if (index < 0 || size_t(index) >= self->queues_.size()) return nullptr;
    return &self->queues_[size_t(index)]->face;
  }
  // The host's changes are read-only: adding a parameter gives null and adding a point reports
  // kFalse.
  static void* HOST3_CALL AddData(void*, const ParamID*, int32_t*) { return nullptr; }
  struct QueueTable {
    tresult(HOST3_CALL* queryInterface)(void*, const char*, void**);
    uint32_t(HOST3_CALL* addRef)(void*);
    uint32_t(HOST3_CALL* release)(void*);
    ParamID(HOST3_CALL* getParameterId)(void*);
    int32_t(HOST3_CALL* getPointCount)(void*);
    tresult(HOST3_CALL* getPoint)(void*, int32_t, int32_t*, double*);
    tresult(HOST3_CALL* addPoint)(void*, int32_t, double, int32_t*);
  };
  // A queue's face records the Queue itself as owner, not the ParamChanges that holds it.
  static Queue* QueueOf(void* face) { return static_cast<Queue*>(static_cast<Face*>(face)->owner); }
  static ParamID HOST3_CALL Id(void* face) { return QueueOf(face)->id; }
  static int32_t HOST3_CALL PointCount(void* face) { return int32_t(QueueOf(face)->points.size()); }
  static tresult HOST3_CALL Point(void* face, int32_t index, int32_t* offset, double* value) {
    Queue* queue = QueueOf(face);
    // Bad indices and null out-pointers are refused together before anything is written.
    if (index < 0 || size_t(index) >= queue->points.size() || offset == nullptr ||
        value == nullptr) {
      return kInvalidArgument;
    }
    *offset = queue->points[size_t(index)].offset;
    *value = queue->points[size_t(index)].value;
    return kOk;
  }
  static tresult HOST3_CALL AddPoint(void*, int32_t, double, int32_t*) { return kFalse; }
  // The add and release slots both use NoCount, which always answers 1.
  static constexpr Changes kChanges{NoInterface, NoCount, NoCount, Count, Data, AddData};
  static constexpr QueueTable kQueue{NoInterface, NoCount, NoCount, Id,
                                     PointCount,  Point,   AddPoint};
};

ParamChanges::ParamChanges() : changes_{&ParamChangesTables::kChanges, this} {}

void ParamChanges::Add(ParamID id, std::vector<QueuePoint> points) {
  // Each queue lives in its own heap allocation owned by owned_, so its address, and with it the
  // face's owner pointer, stays valid as the vectors grow.
  owned_.push_back(std::make_unique<Queue>());
  Queue* queue = owned_.back().get();
  queue->face = Face{&ParamChangesTables::kQueue, queue};
  queue->id = id;
  queue->points = std::move(points);
  // queues_ keeps the order of Add calls, which is the index order Data hands to the plug-in.
  queues_.push_back(queue);
}

void AddSettings(ParamChanges& changes, const std::vector<double>& percent) {
  for (size_t i = 0; i < percent.size(); ++i) {
    // Parameter i gets one point at offset 0 with value percent[i] / 100; for example, {50, 25}
    // gives id 0 → 0.5 and id 1 → 0.25.
    changes.Add(ParamID(i), {{0, percent[i] / 100.0}});
  }
}

tresult SendSettings(Vst3Plugin& plugin, const std::vector<double>& percent) {
  ParamChanges changes;
  AddSettings(changes, percent);
  // With no channels the block has zero samples, so process sees only the parameter changes.
  std::vector<std::vector<float>> none;
  return plugin.Render32(none, &changes);
}

// ---- One plug-in instance --------------------------------------------------
Vst3Plugin::Vst3Plugin() {
  void* factory = Vst3Module::Instance().Factory();
  if (factory == nullptr) return;
  // The class id of the component to create, passed to the factory's createInstance.
  static constexpr Iid kCid = IidOf(0xB6A1DEFD, 0xFC584115, 0x8DF027C1, 0xED85EEFC);
  Invoke<tresult(const char*, const char*, void**)>(factory, slot::kCreateInstance, kCid.Ptr(),
                                                    kIComponent.Ptr(), &component);
  // Factory returned a new reference, which is released once createInstance has been asked.
  Release(factory);
  // Each failure returns early and leaves the later pointers null, so Ok() reports false and the
  // destructor's checks skip the missing parts.
  if (component == nullptr) return;
  // If the component refuses initialize, processor and controller are never queried.
  if (Invoke<tresult(void*)>(component, slot::kInitialize, context.Unknown()) != kOk) return;
  processor = Query(component, kIAudioProcessor);
  controller = Query(component, kIEditController);
  if (controller == nullptr) return;
  // The controller is initialized with the same host context, and then the handler face is handed
  // over.
  Invoke<tresult(void*)>(controller, slot::kInitialize, context.Unknown());
  Invoke<tresult(void*)>(controller, slot::kSetComponentHandler, handler.Handler());
}

Vst3Plugin::~Vst3Plugin() {
  // With tearDown false, or no component, nothing is terminated, released or checked.
  if (!tearDown || component == nullptr) return;
  if (controller != nullptr) {
    // The handler is detached before terminate so the controller gives up its reference to it.
    Invoke<tresult(void*)>(controller, slot::kSetComponentHandler, nullptr);
    EXPECT_EQ(Invoke<tresult()>(controller, slot::kTerminate), kOk);
    Release(controller);
  }
  if (processor != nullptr) {
    Invoke<tresult(uint8_t)>(processor, slot::kSetProcessing, 0);
    Release(processor);
  }
  Invoke<tresult(uint8_t)>(component, slot::kSetActive, 0);
  EXPECT_EQ(Invoke<tresult()>(component, slot::kTerminate), kOk);
  // The last release must bring the component's count to zero.
  EXPECT_EQ(Release(component), 0u) << "references to the instance remain";
  // A count of 1 means only the test's own reference remains on the host object.
  EXPECT_EQ(context.References(), 1u) << "the plug-in keeps the host's context";
  EXPECT_EQ(handler.References(), 1u) << "the plug-in keeps the component handler";
}

int32_t Vst3Plugin::BusCount(int32_t type, int32_t dir) {
  return Invoke<int32_t(int32_t, int32_t)>(component, slot::kGetBusCount, type, dir);
}

tresult Vst3Plugin::BusInfoOf(int32_t type, int32_t dir, int32_t index, BusInfo& info) {
  return Invoke<tresult(int32_t, int32_t, int32_t, BusInfo*)>(component, slot::kGetBusInfo, type,
                                                              dir, index, &info);
}

tresult Vst3Plugin::ActivateBus(int32_t type, int32_t dir, int32_t index, bool state) {
  return Invoke<tresult(int32_t, int32_t, int32_t, uint8_t)>(component, slot::kActivateBus, type,
                                                             dir, index, state ? 1 : 0);
}

tresult Vst3Plugin::SetActive(bool state) {
  return Invoke<tresult(uint8_t)>(component, slot::kSetActive, state ? 1 : 0);
}

tresult Vst3Plugin::SetState(MemoryStream& stream) {
  return Invoke<tresult(void*)>(component, slot::kSetState, stream.Stream());
}

tresult Vst3Plugin::GetState(MemoryStream& stream) {
  return Invoke<tresult(void*)>(component, slot::kGetState, stream.Stream());
}

std::vector<uint8_t> Vst3Plugin::State() {
  MemoryStream stream;
  if (GetState(stream) != kOk) return {};
  return stream.bytes;
}

tresult Vst3Plugin::SetArrangements(Arrangement in, Arrangement out, int32_t ins, int32_t outs) {
  return Invoke<tresult(Arrangement*, int32_t, Arrangement*, int32_t)>(
      processor, slot::kSetBusArrangements, &in, ins, &out, outs);
}

Arrangement Vst3Plugin::ArrangementOf(int32_t dir) {
  // The preset value is returned as set if the processor leaves it untouched; only bus 0 of the
  // given direction is asked.
  Arrangement arrangement = 0xDEAD;
  Invoke<tresult(int32_t, int32_t, Arrangement*)>(processor, slot::kGetBusArrangement, dir, 0,
                                                  &arrangement);
  return arrangement;
}

tresult Vst3Plugin::CanProcess(int32_t sampleSize) {
  return Invoke<tresult(int32_t)>(processor, slot::kCanProcessSampleSize, sampleSize);
}

tresult Vst3Plugin::Setup(int32_t sampleSize, int32_t maxBlock, double rate, int32_t mode) {
  // Field order follows ProcessSetup: process mode, sample size, maximum block size, sample rate.
  ProcessSetup setup{mode, sampleSize, maxBlock, rate};
  return Invoke<tresult(ProcessSetup*)>(processor, slot::kSetupProcessing, &setup);
}

tresult Vst3Plugin::SetProcessing(bool state) {
  return Invoke<tresult(uint8_t)>(processor, slot::kSetProcessing, state ? 1 : 0);
}

tresult Vst3Plugin::Process(ProcessData* data) {
  return Invoke<tresult(ProcessData*)>(processor, slot::kProcess, data);
}

bool Vst3Plugin::Start(int32_t sampleSize, int32_t maxBlock) {
  // The steps short-circuit, so the first one that fails ends Start with false, and the later ones
  // are not tried.
  return Setup(sampleSize, maxBlock) == kOk && SetActive(true) == kOk && SetProcessing(true) == kOk;
}

void Vst3Plugin::Stop() {
  // Teardown runs in reverse: processing stops before the component is deactivated, and the
  // results are ignored.
  SetProcessing(false);
  SetActive(false);
}

tresult Vst3Plugin::SetComponentState(MemoryStream& stream) {
  return Invoke<tresult(void*)>(controller, slot::kSetComponentState, stream.Stream());
}

int32_t Vst3Plugin::ParameterCount() {
  return Invoke<int32_t()>(controller, slot::kGetParameterCount);
}

tresult Vst3Plugin::ParameterInfoOf(int32_t index, ParameterInfo& info) {
  return Invoke<tresult(int32_t, ParameterInfo*)>(controller, slot::kGetParameterInfo, index,
                                                  &info);
}

tresult Vst3Plugin::StringByValue(ParamID id, double normalized, std::u16string& text) {
  char16_t buffer[128];
  // Filling with '#' first means that text the plug-in leaves unterminated shows up as filler
  // rather than old stack contents.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  const tresult result = Invoke<tresult(ParamID, double, char16_t*)>(
      controller, slot::kGetParamStringByValue, id, normalized, buffer);
  // Forcing the last unit to zero caps the string at 127 characters even if the plug-in wrote no
  // terminator.
  buffer[127] = 0;
  // On any result other than kOk the text is emptied, though the result is still returned.
  text = result == kOk ? std::u16string(buffer) : std::u16string();
  return result;
}

tresult Vst3Plugin::ValueByString(ParamID id, const std::u16string& text, double& normalized) {
  // The slot takes a non-const pointer, so the call gets a private copy and the caller's string
  // cannot be changed.
  std::u16string copy = text;
  return Invoke<tresult(ParamID, char16_t*, double*)>(controller, slot::kGetParamValueByString, id,
                                                      copy.data(), &normalized);
}

double Vst3Plugin::ToPlain(ParamID id, double normalized) {
  return Invoke<double(ParamID, double)>(controller, slot::kNormalizedParamToPlain, id, normalized);
}

double Vst3Plugin::ToNormalized(ParamID id, double plain) {
  return Invoke<double(ParamID, double)>(controller, slot::kPlainParamToNormalized, id, plain);
}

double Vst3Plugin::Normalized(ParamID id) {
  return Invoke<double(ParamID)>(controller, slot::kGetParamNormalized, id);
}

tresult Vst3Plugin::SetNormalized(ParamID id, double value) {
  return Invoke<tresult(ParamID, double)>(controller, slot::kSetParamNormalized, id, value);
}

void* Vst3Plugin::CreateView(const char* name) {
  return Invoke<void*(const char*)>(controller, slot::kCreateView, name);
}

tresult Vst3Plugin::SetRandomState(uint32_t state) {
  // The extra interface is found through the component; if it is absent, kNoInterface is returned
  // without a call.
  void* random = Query(component, kGrittboxRandomState);
  if (random == nullptr) return kNoInterface;
  const tresult result = Invoke<tresult(uint32_t)>(random, slot::kSetRandomState, state);
  // The reference taken by the query is released whatever the call returned.
  Release(random);
  return result;
}

namespace {
template <typename Sample>
tresult RenderBlock(Vst3Plugin& plugin, std::vector<std::vector<Sample>>& channels,
                    ParamChanges* changes, int32_t sampleSize) {
  std::vector<Sample*> pointers;
  for (auto& channel : channels) pointers.push_back(channel.data());
  // Input and output share one pointer array, so the plug-in processes in place. The second field
  // holds the silence flags: none set on the input and all set on the output.
  AudioBusBuffers in{int32_t(pointers.size()), 0, pointers.data()};
  AudioBusBuffers out{int32_t(pointers.size()), ~uint64_t{0}, pointers.data()};
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = sampleSize;
  // The block length comes from the first channel, so all channels must be at least that long;
  // with no channels it is 0.
  data.numSamples = channels.empty() ? 0 : int32_t(channels[0].size());
  // There is always one input bus and one output bus, even when they carry zero channels.
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  // Without changes the processor sees a null parameter-change list.
  data.inputParameterChanges = changes != nullptr ? changes->Changes() : nullptr;
  return plugin.Process(&data);
}
}  // namespace

tresult Vst3Plugin::Render32(std::vector<std::vector<float>>& channels, ParamChanges* changes) {
  return RenderBlock(*this, channels, changes, kSample32);
}

tresult Vst3Plugin::Render64(std::vector<std::vector<double>>& channels, ParamChanges* changes) {
  return RenderBlock(*this, channels, changes, kSample64);
}

}  // namespace host3
