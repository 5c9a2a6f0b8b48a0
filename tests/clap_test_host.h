/*
 * Lets the tests act as a host for the plug-in library. Library opens the library once per
 * process, resolves clap_entry, calls init and fetches the plug-in factory. TestHost fills a host
 * record whose host_data points back at itself, so each static callback can reach its object, and
 * it counts or stores every request the plug-in makes. Instance creates a plug-in through that
 * factory with a TestHost's record and collects its extension tables. InputEvents, OutputEvents,
 * MemoryIn and MemoryOut each wrap a C record whose ctx points at the C++ object, which is why
 * none of them can be copied, and Process turns channel vectors and those lists into one process
 * call. A TestHost must outlive every Instance made with it, because the callbacks dereference
 * host_data.
 */
#pragma once
// A small CLAP host for the tests: loads Grittbox.clap from next to the test
// program through clap_entry, offers the host extensions a real host offers
// (each can be withheld) and records what the plug-in asks of it, and drives
// instances through their records: event lists, streams and audio blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/shared_library.h"
#include "tests/clap_test_abi.h"

namespace hostclap {
// Default id that Instance asks the factory for.
constexpr const char* kPluginId = "com.tarnfield-audio.grittbox";
// Id of the extension that Instance stores in random; Ready() is false without it.
constexpr const char* kRandomStateId = "com.tarnfield-audio.grittbox.random-state";
#if defined(_WIN32)
constexpr const char* kOurWindowApi = "win32";
#else
constexpr const char* kOurWindowApi = "x11";
#endif

// Grittbox.clap, loaded and initialised once per test program, as a host
// scanning its folders does.
class Library {
 public:
  // A function-local static is built on first use with thread-safe initialisation and destroyed at
  // program exit, so deinit runs after every test.
  static Library& Instance() {
    static Library library;
    return library;
  }
  const plugin_entry* Entry() const { return entry_; }
  const plugin_factory* Factory() const { return factory_; }
  const std::string& Path() const { return path_; }
  // Puts the path in front of the shared library's error text; tests print it when Factory() is
  // null.
  std::string Error() const { return path_ + ": " + library_.Error(); }

 private:
  // The library is looked for beside the test executable, and the file name is appended directly,
  // so ExecutableDirectory() has to end in a separator.
  Library() : path_(ExecutableDirectory() + "Grittbox.clap") {
    // Each early return leaves factory_ null, and a null Factory() is how the tests learn that
    // loading failed.
    if (!library_.Open(path_)) return;
    entry_ = static_cast<const plugin_entry*>(library_.Symbol("clap_entry"));
    if (entry_ == nullptr || !entry_->init(path_.c_str())) return;
    factory_ = static_cast<const plugin_factory*>(entry_->get_factory("clap.plugin-factory"));
  }
  ~Library() {
    // factory_ is set only after init returned true, so it marks that a matching deinit is owed.
    if (factory_ != nullptr) entry_->deinit();
  }
  std::string path_;
  SharedLibrary library_;
  const plugin_entry* entry_ = nullptr;
  const plugin_factory* factory_ = nullptr;
};

// The host side: its record, its extensions and what the plug-in did with them.
class TestHost {
 public:
  // Both thread ids start as the constructing thread, so calls from the test's own thread count as
  // both the main thread and the audio thread.
  TestHost() : main_(std::this_thread::get_id()), audio_(std::this_thread::get_id()) {
    record_.clap_version = {1, 2, 10};
    // host_data is how Of() finds this object from inside each static callback.
    record_.host_data = this;
    record_.name = "Grittbox test host";
    record_.vendor = "Tarnfield Audio, LLC";
    record_.url = "";
    record_.version_text = "1.0";
    // Restart and process requests are accepted and ignored, while callback requests are only
    // counted and never serviced.
    record_.get_extension = GetExtension;
    record_.request_restart = Ignore;
    record_.request_process = Ignore;
    record_.request_callback = RequestCallback;
  }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Points into this object, which is why copying is deleted.
  const host* Record() const { return &record_; }

  // What the host offers; a scanning host offers nothing.
  bool offerThreadCheck = true;
  // These flags are read on every get_extension call, so a change only affects later queries, such
  // as the ones an Instance makes when it is created.
  bool offerLog = true;
  bool offerParams = true;
  bool offerState = true;
  bool offerGui = true;
  bool offerTimers = true;
  bool offerFds = true;
  // After this, get_extension returns null for every id.
  void OfferNothing() {
    offerThreadCheck = offerLog = offerParams = offerState = offerGui = offerTimers = offerFds =
        false;
  }
  // The thread the host calls audio-thread functions from; the test's own
  // thread counts as both until a test says otherwise.
  void SetAudioThread(std::thread::id id) { audio_ = id; }

  // These are atomics because the callbacks that bump them may run on an audio thread while the
  // test reads them.
  std::atomic<int> requestFlushes{0};
  std::atomic<int> markDirty{0};
  std::atomic<int> callbacks{0};
  // Counts only closed calls with destroyed set; closed(false) leaves it alone.
  std::atomic<int> closedDestroyed{0};
  std::atomic<int> extensionQueries{0};

  // Returns a copy taken under the lock, so the caller can look at it while the plug-in goes on
  // calling Rescan.
  std::vector<uint32_t> Rescans() {
    std::lock_guard<std::mutex> hold(guard_);
    return rescans_;
  }
  // True if any entry logged since the last ClearLogs has this severity.
  bool Logged(int32_t severity) {
    std::lock_guard<std::mutex> hold(guard_);
    for (const auto& entry : logs_) {
      if (entry.first == severity) return true;
    }
    return false;
  }
  void ClearLogs() {
    std::lock_guard<std::mutex> hold(guard_);
    logs_.clear();
  }
  // Timers by id with their periods, and watched descriptors with their flags.
  std::map<uint32_t, uint32_t> timers;
  // Unlike the logs and rescans, these maps and counts are not guarded by guard_.
  std::map<int, uint32_t> fds;
  int timersRegistered = 0;
  int fdsRegistered = 0;

 private:
  static TestHost& Of(const host* h) { return *static_cast<TestHost*>(h->host_data); }
  static void TEST_CLAP_CALL Ignore(const host*) {}
  static void TEST_CLAP_CALL RequestCallback(const host* h) { Of(h).callbacks++; }

  static const void* TEST_CLAP_CALL GetExtension(const host* h, const char* id) {
    TestHost& self = Of(h);
    self.extensionQueries++;
    // A null id still counts as a query before it returns null.
    if (id == nullptr) return nullptr;
    const std::string name = id;
    // Each id must match exactly and is answered only while its flag is set. The tables are static
    // and shared by every TestHost, which works because each callback finds its own object through
    // the host pointer.
    if (name == "clap.thread-check" && self.offerThreadCheck) return &kThreadCheck;
    if (name == "clap.log" && self.offerLog) return &kLog;
    if (name == "clap.params" && self.offerParams) return &kParams;
    if (name == "clap.state" && self.offerState) return &kState;
    if (name == "clap.gui" && self.offerGui) return &kGui;
    if (name == "clap.timer-support" && self.offerTimers) return &kTimers;
    if (name == "clap.posix-fd-support" && self.offerFds) return &kFds;
    return nullptr;
  }

  static bool TEST_CLAP_CALL IsMainThread(const host* h) {
    return std::this_thread::get_id() == Of(h).main_;
  }
  static bool TEST_CLAP_CALL IsAudioThread(const host* h) {
    // audio_ is atomic because SetAudioThread may run on a new thread while the plug-in asks from
    // another.
    return std::this_thread::get_id() == Of(h).audio_.load();
  }
  static void TEST_CLAP_CALL Log(const host* h, int32_t severity, const char* message) {
    std::lock_guard<std::mutex> hold(Of(h).guard_);
    // A null message is stored as empty text, so logs_ never holds a null.
    Of(h).logs_.emplace_back(severity, message != nullptr ? message : "");
  }
  static void TEST_CLAP_CALL Rescan(const host* h, uint32_t flags) {
    std::lock_guard<std::mutex> hold(Of(h).guard_);
    Of(h).rescans_.push_back(flags);
  }
  // Parameter clear requests are accepted and dropped.
  static void TEST_CLAP_CALL Clear(const host*, uint32_t, uint32_t) {}
  static void TEST_CLAP_CALL RequestFlush(const host* h) { Of(h).requestFlushes++; }
  static void TEST_CLAP_CALL MarkDirty(const host* h) { Of(h).markDirty++; }
  static void TEST_CLAP_CALL HintsChanged(const host*) {}
  // Resize requests, and the two slots filled by RequestShowOrHide, are always refused.
  static bool TEST_CLAP_CALL RequestResize(const host*, uint32_t, uint32_t) { return false; }
  static bool TEST_CLAP_CALL RequestShowOrHide(const host*) { return false; }
  static void TEST_CLAP_CALL Closed(const host* h, bool destroyed) {
    if (destroyed) Of(h).closedDestroyed++;
  }
  // Ids come from nextTimer_ and never repeat within one host: the first registration gets 7 and
  // the next gets 8, even if 7 was unregistered in between.
  static bool TEST_CLAP_CALL RegisterTimer(const host* h, uint32_t period, uint32_t* id) {
    TestHost& self = Of(h);
    // A null out pointer fails without using up an id.
    if (id == nullptr) return false;
    *id = self.nextTimer_++;
    self.timers[*id] = period;
    self.timersRegistered++;
    return true;
  }
  static bool TEST_CLAP_CALL UnregisterTimer(const host* h, uint32_t id) {
    // True only for a registered id, so unregistering twice returns false the second time.
    return Of(h).timers.erase(id) == 1;
  }
  static bool TEST_CLAP_CALL RegisterFd(const host* h, int fd, uint32_t flags) {
    TestHost& self = Of(h);
    // A negative or already watched descriptor is refused, so an fd is never registered twice
    // without being unregistered first; fdsRegistered counts successes only.
    if (fd < 0 || self.fds.count(fd) != 0) return false;
    self.fds[fd] = flags;
    self.fdsRegistered++;
    return true;
  }
  // Changes the flags only of a descriptor that is already watched.
  static bool TEST_CLAP_CALL ModifyFd(const host* h, int fd, uint32_t flags) {
    auto found = Of(h).fds.find(fd);
    if (found == Of(h).fds.end()) return false;
    found->second = flags;
    return true;
  }
  static bool TEST_CLAP_CALL UnregisterFd(const host* h, int fd) {
    return Of(h).fds.erase(fd) == 1;
  }

  // Inline static tables exist once per program, so the pointers GetExtension hands out stay valid
  // after any single TestHost is gone.
  static inline const host_thread_check kThreadCheck = {IsMainThread, IsAudioThread};
  static inline const host_log kLog = {Log};
  static inline const host_params kParams = {Rescan, Clear, RequestFlush};
  static inline const host_state kState = {MarkDirty};
  static inline const host_gui kGui = {HintsChanged, RequestResize, RequestShowOrHide,
                                       RequestShowOrHide, Closed};
  static inline const host_timer_support kTimers = {RegisterTimer, UnregisterTimer};
  static inline const host_posix_fd_support kFds = {RegisterFd, ModifyFd, UnregisterFd};

  // Value-initialised, so every field the constructor doesn't set is null or zero.
  host record_{};
  std::thread::id main_;
  std::atomic<std::thread::id> audio_;
  std::mutex guard_;
  std::vector<std::pair<int32_t, std::string>> logs_;
  std::vector<uint32_t> rescans_;
  uint32_t nextTimer_ = 7;
};

// One instance through the factory, initialised, with its extensions; a host
// deactivates and destroys it at the end.
class Instance {
 public:
  // With no factory, plugin_ stays null. If creation or init fails, ready_ stays false, but the
  // destructor still destroys a plug-in that was created.
  explicit Instance(TestHost& host, const char* id = kPluginId) {
    const plugin_factory* factory = Library::Instance().Factory();
    if (factory == nullptr) return;
    plugin_ = factory->create_plugin(factory, host.Record(), id);
    if (plugin_ == nullptr || !plugin_->init(plugin_)) return;
    // Extensions are queried only after init succeeded.
    ports = Extension<plugin_audio_ports>("clap.audio-ports");
    latency = Extension<plugin_latency>("clap.latency");
    params = Extension<plugin_params>("clap.params");
    state = Extension<plugin_state>("clap.state");
    gui = Extension<plugin_gui>("clap.gui");
    timer = Extension<plugin_timer_support>("clap.timer-support");
    fd = Extension<plugin_posix_fd_support>("clap.posix-fd-support");
    random = Extension<random_state>(kRandomStateId);
    // fd is not required here, so a ready instance may still have a null fd and tests that use it
    // must check it.
    ready_ = ports && latency && params && state && gui && timer && random;
  }
  ~Instance() {
    if (plugin_ == nullptr) return;
    // Deactivates before destroying if an Activate succeeded; unlike Deactivate, it doesn't call
    // stop_processing.
    if (active_) plugin_->deactivate(plugin_);
    plugin_->destroy(plugin_);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Whether creation, init and every extension we expect succeeded.
  bool Ready() const { return ready_; }
  const plugin* get() const { return plugin_; }
  const plugin* operator->() const { return plugin_; }

  template <typename Record>
  const Record* Extension(const char* id) const {
    // Calls through plugin_, so this needs a created plug-in, and the caller picks the Record type
    // that matches id.
    return static_cast<const Record*>(plugin_->get_extension(plugin_, id));
  }

  bool Activate(double rate = 44100.0, uint32_t maxFrames = 1024) {
    // 1 is passed as the minimum frame count. active_ stays true once any activate has succeeded,
    // so a later refused activate still lets start_processing run.
    active_ = plugin_->activate(plugin_, rate, 1, maxFrames) || active_;
    // True only if the instance is active and start_processing succeeded; a failed start leaves it
    // active, and the destructor still deactivates it.
    return active_ && plugin_->start_processing(plugin_);
  }
  void Deactivate() {
    // Does nothing unless active, so calling it twice is harmless.
    if (!active_) return;
    plugin_->stop_processing(plugin_);
    plugin_->deactivate(plugin_);
    active_ = false;
  }
  double Value(uint32_t id) const {
    double value = -1.0;
    // Returns -1.0 whenever the plug-in refuses the id.
    return params->get_value(plugin_, id, &value) ? value : -1.0;
  }
  std::string Text(uint32_t id, double value) const {
    char text[64] = "?";
    // The 64-byte buffer size is passed as the capacity, and a refusal turns into the text
    // "(refused)", so tests can compare strings directly.
    return params->value_to_text(plugin_, id, value, text, sizeof text) ? text : "(refused)";
  }
  // Uses the random extension, so it needs a Ready instance.
  bool Seed(uint32_t noiseState) const { return random->set(plugin_, noiseState); }

  const plugin_audio_ports* ports = nullptr;
  const plugin_latency* latency = nullptr;
  const plugin_params* params = nullptr;
  const plugin_state* state = nullptr;
  const plugin_gui* gui = nullptr;
  const plugin_timer_support* timer = nullptr;
  const plugin_posix_fd_support* fd = nullptr;
  const random_state* random = nullptr;

 private:
  const plugin* plugin_ = nullptr;
  bool ready_ = false;
  bool active_ = false;
};

// Events from the host for one call, kept in full value records whatever
// their type, in the order added.
class InputEvents {
 public:
  // size and get are captureless lambdas, which convert to the C function pointers, and they reach
  // this object through ctx.
  InputEvents() {
    list_.ctx = this;
    list_.size = [](const input_events* l) { return uint32_t(Of(l).events_.size()); };
    list_.get = [](const input_events* l, uint32_t i) -> const event_header* {
      // An index out of range gives null instead of reading past the vector.
      return i < Of(l).events_.size() ? &Of(l).events_[i].header : nullptr;
    };
  }
  InputEvents(const InputEvents&) = delete;  // the list points at its owner
  InputEvents& operator=(const InputEvents&) = delete;

  // A core value event for parameter id.
  InputEvents& Value(uint32_t time, uint32_t id, double value) {
    event_param_value event{};
    // Every event is stored as a full event_param_value, so one changed through Last() keeps the
    // same storage; space and flags are 0.
    event.header = {uint32_t(sizeof event), time, 0, kEventParamValue, 0};
    event.param_id = id;
    // -1 in the note id, port, channel and key fields makes the value apply to the whole parameter
    // rather than one note.
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    // push_back may reallocate and leave earlier get pointers dangling, so add every event before
    // handing List() to the plug-in.
    events_.push_back(event);
    return *this;
  }
  // The last event added, to make it something else.
  event_param_value& Last() { return events_.back(); }
  const input_events* List() const { return &list_; }

 private:
  static InputEvents& Of(const input_events* l) { return *static_cast<InputEvents*>(l->ctx); }
  std::vector<event_param_value> events_;
  input_events list_{};
};

// What the plug-in pushes to the host, copied as the host would.
class OutputEvents {
 public:
  // One copied event; value stays 0 for anything that isn't a parameter value.
  struct Seen {
    uint16_t type;
    uint32_t id;
    double value;
    uint32_t time;
    uint32_t flags;
    bool wellFormed;  // size, space and address fields as the sheet asks
  };
  OutputEvents() {
    list_.ctx = this;
    // Refuses a null event and any push once seen has reached capacity. With capacity 1, one event
    // is taken and the plug-in keeps the rest for a later list.
    list_.try_push = [](const output_events* l, const event_header* e) {
      auto& self = *static_cast<OutputEvents*>(l->ctx);
      if (e == nullptr || self.seen.size() >= self.capacity) return false;
      // wellFormed starts from space_id being 0, and the type-specific checks below are added to
      // it.
      Seen s{e->type, 0, 0.0, e->time, e->flags, e->space_id == 0};
      if (e->type == kEventParamValue) {
        event_param_value v;
        // The record is copied out with memcpy instead of being read through a cast header
        // pointer.
        std::memcpy(&v, e, sizeof v);
        s.id = v.param_id;
        s.value = v.value;
        s.wellFormed = s.wellFormed && e->size == sizeof v && v.note_id == -1 &&
                       v.port_index == -1 && v.channel == -1 && v.key == -1;
      } else {
        event_param_gesture g;
        std::memcpy(&g, e, sizeof g);
        s.id = g.param_id;
        s.wellFormed = s.wellFormed && e->size == sizeof g;
      }
      self.seen.push_back(s);
      return true;
    };
  }
  OutputEvents(const OutputEvents&) = delete;
  OutputEvents& operator=(const OutputEvents&) = delete;
  const output_events* List() const { return &list_; }
  size_t capacity = SIZE_MAX;  // events taken before the list refuses
  // Only the caller clears seen, so one OutputEvents can gather events over several blocks.
  std::vector<Seen> seen;

 private:
  output_events list_{};
};

// Whether the events are one gesture on parameter id: its begin, one value
// within 1e-4 of value and its end, each well formed, at time 0, no flags.
inline ::testing::AssertionResult IsOneGesture(const OutputEvents& events, uint32_t id,
                                               double value) {
  const std::vector<OutputEvents::Seen>& seen = events.seen;
  // Exactly three events are needed, so a doubled value or a missing end fails here and reports
  // the count.
  if (seen.size() != 3) return ::testing::AssertionFailure() << seen.size() << " events";
  const uint16_t types[] = {kEventGestureBegin, kEventParamValue, kEventGestureEnd};
  for (size_t i = 0; i < 3; ++i) {
    const OutputEvents::Seen& e = seen[i];
    if (e.type != types[i] || e.id != id || e.time != 0 || e.flags != 0 || !e.wellFormed) {
      return ::testing::AssertionFailure()
             << "event " << i << ": type " << e.type << ", id " << e.id << ", time " << e.time
             << ", flags " << e.flags << (e.wellFormed ? "" : ", ill-formed");
    }
  }
  // Written as a negated <= so that a NaN value fails instead of passing.
  if (!(std::fabs(seen[1].value - value) <= 1e-4)) {
    return ::testing::AssertionFailure() << "value " << seen[1].value;
  }
  return ::testing::AssertionSuccess();
}

// Streams over memory that move at most maxPerCall bytes a call, or fail.
class MemoryOut {
 public:
  MemoryOut() {
    stream_.ctx = this;
    // While fail is set, every write returns -1. Otherwise a write appends at most maxPerCall
    // bytes and reports that count: with maxPerCall 3, a 10-byte write takes 3 bytes and the rest
    // needs further calls.
    stream_.write = [](const ostream* s, const void* buffer, uint64_t size) -> int64_t {
      auto& self = *static_cast<MemoryOut*>(s->ctx);
      if (self.fail) return -1;
      const size_t n = size_t(std::min<uint64_t>(size, self.maxPerCall));
      const auto* bytes = static_cast<const uint8_t*>(buffer);
      self.bytes.insert(self.bytes.end(), bytes, bytes + n);
      return int64_t(n);
    };
  }
  MemoryOut(const MemoryOut&) = delete;
  MemoryOut& operator=(const MemoryOut&) = delete;
  const ostream* Stream() const { return &stream_; }
  std::vector<uint8_t> bytes;
  size_t maxPerCall = SIZE_MAX;
  bool fail = false;

 private:
  ostream stream_{};
};

// Serves bytes from position onward, at most maxPerCall per read; it returns 0 at the end and -1
// while fail is set.
class MemoryIn {
 public:
  explicit MemoryIn(std::vector<uint8_t> content = {}) : bytes(std::move(content)) {
    stream_.ctx = this;
    stream_.read = [](const istream* s, void* buffer, uint64_t size) -> int64_t {
      auto& self = *static_cast<MemoryIn*>(s->ctx);
      if (self.fail) return -1;
      const size_t n =
          size_t(std::min<uint64_t>({size, self.maxPerCall, self.bytes.size() - self.position}));
      // The copy is skipped for zero bytes, so an empty vector's data pointer is never used.
      if (n > 0) std::memcpy(buffer, self.bytes.data() + self.position, n);
      self.position += n;
      return int64_t(n);
    };
  }
  MemoryIn(const MemoryIn&) = delete;
  MemoryIn& operator=(const MemoryIn&) = delete;
  const istream* Stream() const { return &stream_; }
  std::vector<uint8_t> bytes;
  size_t position = 0;
  size_t maxPerCall = SIZE_MAX;
  bool fail = false;

 private:
  istream stream_{};
};

// Buffers of one block, as channels of 32- or 64-bit samples.
template <typename Sample>
using Channels = std::vector<std::vector<Sample>>;

// One process call over in and out (out sized by the caller; out may be null
// for in-place processing, the result then in in). Empty event lists stand
// for none.
template <typename Sample>
int32_t Process(const Instance& plugin, Channels<Sample>& in, Channels<Sample>* out,
                const input_events* events = nullptr, const output_events* outEvents = nullptr,
                uint64_t* outMask = nullptr) {
  // thread_local, so the test thread and an audio thread each get their own empty input list and
  // discarding output list.
  thread_local InputEvents noEvents;
  thread_local OutputEvents drop;
  std::vector<Sample*> inPointers, outPointers;
  for (auto& channel : in) inPointers.push_back(channel.data());
  // With out null, the output pointers are in's own channels, so the plug-in processes in place.
  Channels<Sample>& target = out != nullptr ? *out : in;
  for (auto& channel : target) outPointers.push_back(channel.data());
  audio_buffer inBuffer{}, outBuffer{};
  inBuffer.channel_count = uint32_t(inPointers.size());
  outBuffer.channel_count = uint32_t(outPointers.size());
  // The caller's mask goes in, and the plug-in's mask is copied back after the call.
  outBuffer.constant_mask = outMask != nullptr ? *outMask : 0;
  // The sample size picks the 32- or 64-bit pointer slot, and the other slot stays null.
  if constexpr (sizeof(Sample) == 4) {
    inBuffer.data32 = inPointers.data();
    outBuffer.data32 = outPointers.data();
  } else {
    inBuffer.data64 = inPointers.data();
    outBuffer.data64 = outPointers.data();
  }
  process_data data{};
  // -1 marks the steady time as unavailable.
  data.steady_time = -1;
  // The frame count comes from the first target channel, so target needs at least one channel, and
  // every channel, in and out, must be at least this long.
  data.frames_count = uint32_t(target[0].size());
  data.audio_inputs = &inBuffer;
  data.audio_outputs = &outBuffer;
  // One input port and one output port, each with as many channels as its vector holds.
  data.audio_inputs_count = data.audio_outputs_count = 1;
  data.in_events = events != nullptr ? events : noEvents.List();
  // The drop list is cleared on every call so it doesn't grow across blocks.
  drop.seen.clear();
  data.out_events = outEvents != nullptr ? outEvents : drop.List();
  const int32_t status = plugin->process(plugin.get(), &data);
  if (outMask != nullptr) *outMask = outBuffer.constant_mask;
  return status;
}
}  // namespace hostclap
