#pragma once
// A small VST 3 host for the tests: the built bundle loaded through its
// exported entries, the objects a host lends a plug-in (context, component
// handler and frame, streams, parameter changes), each counting the
// references the plug-in takes, and one plug-in instance driven through its
// interfaces' slots.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "tests/vst3_host_abi.h"

namespace host3 {

// The bundle's binary for this system, in the bundle next to the test program.
std::string BundleBinaryPath();

// The built bundle, loaded once per test program and entered as a host enters
// it (ModuleEntry on Linux, InitDll on Windows); left loaded until the end.
class Vst3Module {
 public:
  static Vst3Module& Instance();
  bool IsOpen() const { return library_.IsOpen(); }
  bool Entered() const { return entered_; }
  const std::string& Error() const { return library_.Error(); }
  void* Symbol(const char* name) const { return library_.Symbol(name); }
  // GetPluginFactory's answer: one new reference, or null.
  void* Factory() const;

 private:
  Vst3Module();
  SharedLibrary library_;
  bool entered_ = false;
};

// One interface of a host object: the plug-in sees a pointer to it, whose
// first word is the table; the table's functions find the object through it.
struct Face {
  const void* table;
  void* owner;
};

// What every host object shares: a count of references, 1 for the test's own.
class Counted {
 public:
  uint32_t References() const { return references_.load(); }
  uint32_t AddRef() { return ++references_; }
  uint32_t Release() { return --references_; }  // the test owns the storage

 private:
  std::atomic<uint32_t> references_{1};
};

class RunLoop;

// The host's context for initialize and setHostContext: IHostApplication, and
// IRunLoop when given one (as newer hosts answer it).
class HostContext : public Counted {
 public:
  HostContext();
  void* Unknown() { return &application_; }
  RunLoop* runLoop = nullptr;

 private:
  friend struct HostContextTables;
  Face application_;
};

// One edit the plug-in reported through the component handler.
struct HostEdit {
  enum Kind { kBegin, kPerform, kEnd, kRestart } kind;
  ParamID id;
  double value;
  bool operator==(const HostEdit& o) const {
    return kind == o.kind && id == o.id && value == o.value;
  }
};

// The object behind setComponentHandler and setFrame, as Ardour has it: one
// object answering IComponentHandler, IComponentHandler2, IPlugFrame and, when
// given a run loop, IRunLoop. It records edits (thread-safely) and queues each
// performEdit for the next process call, as a host forwards them.
class HostHandler : public Counted {
 public:
  HostHandler();
  void* Handler() { return &handler_; }
  void* Frame() { return &frame_; }
  RunLoop* runLoop = nullptr;  // answered through the frame when set
  // Called on beginEdit, before it is recorded.
  std::function<void(ParamID)> onBeginEdit;

  std::vector<HostEdit> Edits();
  void ClearEdits();
  int Count(HostEdit::Kind kind);
  // The performEdits since the last call, in order, as (id, value).
  std::vector<std::pair<ParamID, double>> TakeForwarded();
  std::vector<ViewRect> resizeRequests;

 private:
  friend struct HostHandlerTables;
  void Record(HostEdit edit);
  Face handler_, handler2_, frame_;
  std::mutex guard_;
  std::vector<HostEdit> edits_;
  std::vector<std::pair<ParamID, double>> forwarded_;
};

// IBStream over bytes in memory. readLimit caps what one read hands over, as
// a host that reads in pieces; past the end a read succeeds with the count it
// could give, as Ardour's does.
class MemoryStream : public Counted {
 public:
  MemoryStream();
  explicit MemoryStream(std::vector<uint8_t> bytes);
  void* Stream() { return &stream_; }
  std::vector<uint8_t> bytes;
  int64_t position = 0;
  int32_t readLimit = 0x7FFFFFFF;
  bool refuseWrites = false;

 private:
  friend struct MemoryStreamTables;
  Face stream_;
};

// One block's parameter changes: queues of (offset, value) points.
struct QueuePoint {
  int32_t offset;
  double value;
};
class ParamChanges {
 public:
  ParamChanges();
  ParamChanges(const ParamChanges&) = delete;
  ParamChanges& operator=(const ParamChanges&) = delete;
  void Add(ParamID id, std::vector<QueuePoint> points);
  void* Changes() { return &changes_; }

 private:
  friend struct ParamChangesTables;
  struct Queue {
    Face face;
    ParamID id;
    std::vector<QueuePoint> points;
  };
  Face changes_;
  std::vector<Queue*> queues_;
  std::vector<std::unique_ptr<Queue>> owned_;
};

// A plug-in instance made through the factory and brought up as Ardour does:
// the component initialized, its controller found through queryInterface and
// initialized too, the component handler set. The destructor tears it down in
// the host's order and checks that every reference comes back.
class Vst3Plugin {
 public:
  Vst3Plugin();
  ~Vst3Plugin();
  Vst3Plugin(const Vst3Plugin&) = delete;
  Vst3Plugin& operator=(const Vst3Plugin&) = delete;

  bool Ok() const { return component != nullptr && processor != nullptr && controller != nullptr; }

  // IComponent
  int32_t BusCount(int32_t type, int32_t dir);
  tresult BusInfoOf(int32_t type, int32_t dir, int32_t index, BusInfo& info);
  tresult ActivateBus(int32_t type, int32_t dir, int32_t index, bool state);
  tresult SetActive(bool state);
  tresult SetState(MemoryStream& stream);
  tresult GetState(MemoryStream& stream);
  // The component's state bytes, or empty when refused.
  std::vector<uint8_t> State();
  // IAudioProcessor
  tresult SetArrangements(Arrangement in, Arrangement out, int32_t ins = 1, int32_t outs = 1);
  Arrangement ArrangementOf(int32_t dir);
  tresult CanProcess(int32_t sampleSize);
  tresult Setup(int32_t sampleSize, int32_t maxBlock, double rate = 44100.0,
                int32_t mode = kRealtime);
  tresult SetProcessing(bool state);
  tresult Process(ProcessData* data);
  // Set-up, activation and processing start, as hosts do before process.
  bool Start(int32_t sampleSize = kSample32, int32_t maxBlock = 1024);
  void Stop();
  // IEditController
  tresult SetComponentState(MemoryStream& stream);
  int32_t ParameterCount();
  tresult ParameterInfoOf(int32_t index, ParameterInfo& info);
  tresult StringByValue(ParamID id, double normalized, std::u16string& text);
  tresult ValueByString(ParamID id, const std::u16string& text, double& normalized);
  double ToPlain(ParamID id, double normalized);
  double ToNormalized(ParamID id, double plain);
  double Normalized(ParamID id);
  tresult SetNormalized(ParamID id, double value);
  // A new view ("editor" unless named), or null.
  void* CreateView(const char* name = "editor");
  // Restarts the noise sequence through our own interface.
  tresult SetRandomState(uint32_t state);

  // Renders stereo (or mono) float blocks through process, in place when the
  // outputs are the inputs, with the changes given; the block's result.
  tresult Render32(std::vector<std::vector<float>>& channels, ParamChanges* changes = nullptr);
  tresult Render64(std::vector<std::vector<double>>& channels, ParamChanges* changes = nullptr);

  HostContext context;
  HostHandler handler;
  void* component = nullptr;
  void* processor = nullptr;
  void* controller = nullptr;
  // Set false to leave terminate and the checks to the test.
  bool tearDown = true;
};

// Percentages for the five parameters, as normalized queue points at offset 0.
void AddSettings(ParamChanges& changes, const std::vector<double>& percent);
// Hands such settings to the processor through its queue, in a block of no
// audio; the block's result.
tresult SendSettings(Vst3Plugin& plugin, const std::vector<double>& percent);

}  // namespace host3
