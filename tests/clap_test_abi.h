/*
 * Mirrors the records a CLAP host and plug-in exchange: the entry, factory and plug-in function
 * tables, the host's callbacks, process data with its audio buffers and event lists, the state
 * streams, and each extension's table of calls, plus the flag and log-severity numbers the tests
 * compare against. Every function pointer carries TEST_CLAP_CALL, so calls through these tables
 * use one calling convention on each platform. The static_asserts at the end pin sizes and two
 * offsets for 4- and 8-byte pointers, so a field added, dropped or moved fails the build instead
 * of misreading the plug-in's memory at run time.
 */
#pragma once
// The CLAP records as our test host declares them, written from the interface
// sheet on their own and never shared with the plug-in's declarations: a
// layout mistake on either side shows up as a failing test, not as two
// matching mistakes.
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On Windows the plug-in's calls are declared __cdecl; elsewhere the default convention is already
// the one used.
#define TEST_CLAP_CALL __cdecl
#else
#define TEST_CLAP_CALL
#endif

namespace hostclap {

struct version {
  uint32_t major, minor, revision;
};

// Declared ahead so the factory and entry tables can name plugin and host before they are defined.
struct plugin;
struct host;

// 12 bytes of version, then three pointers: on 64-bit the first pointer is aligned to 16, giving
// 16 + 24 = 40 bytes; on 32-bit 12 + 12 = 24.
struct plugin_entry {
  version clap_version;
  bool(TEST_CLAP_CALL* init)(const char* path);
  void(TEST_CLAP_CALL* deinit)();
  const void*(TEST_CLAP_CALL* get_factory)(const char* id);
};

// 12 bytes of version, then nine pointers: 16 + 72 = 88 on 64-bit, 12 + 36 = 48 on 32-bit.
struct plugin_descriptor {
  version clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version_text;
  const char* description;
  const char* const* features;
};

struct plugin_factory {
  uint32_t(TEST_CLAP_CALL* get_plugin_count)(const plugin_factory*);
  const plugin_descriptor*(TEST_CLAP_CALL* get_plugin_descriptor)(const plugin_factory*, uint32_t);
  const plugin*(TEST_CLAP_CALL* create_plugin)(const plugin_factory*, const host*, const char*);
};

struct process_data;

// Two data pointers and ten function pointers, twelve pointer-sized slots: 96 bytes on 64-bit, 48
// on 32-bit.
struct plugin {
  const plugin_descriptor* desc;
  void* plugin_data;
  bool(TEST_CLAP_CALL* init)(const plugin*);
  void(TEST_CLAP_CALL* destroy)(const plugin*);
  bool(TEST_CLAP_CALL* activate)(const plugin*, double rate, uint32_t min_frames,
                                 uint32_t max_frames);
  void(TEST_CLAP_CALL* deactivate)(const plugin*);
  bool(TEST_CLAP_CALL* start_processing)(const plugin*);
  void(TEST_CLAP_CALL* stop_processing)(const plugin*);
  void(TEST_CLAP_CALL* reset)(const plugin*);
  int32_t(TEST_CLAP_CALL* process)(const plugin*, const process_data*);
  const void*(TEST_CLAP_CALL* get_extension)(const plugin*, const char* id);
  void(TEST_CLAP_CALL* on_main_thread)(const plugin*);
};

// 12 bytes of version, five data pointers and four callbacks: 16 + 72 = 88 on 64-bit, 12 + 36 = 48
// on 32-bit.
struct host {
  version clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version_text;
  const void*(TEST_CLAP_CALL* get_extension)(const host*, const char* id);
  void(TEST_CLAP_CALL* request_restart)(const host*);
  void(TEST_CLAP_CALL* request_process)(const host*);
  void(TEST_CLAP_CALL* request_callback)(const host*);
};

// What process returns; the tests expect kProcessError for a call the plug-in refuses and
// kProcessContinue otherwise.
enum : int32_t { kProcessError = 0, kProcessContinue = 1 };

struct audio_buffer {
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;
  // One bit per channel; the tests mark two input channels constant with 0x3 and expect the
  // plug-in to leave this at 0 on its output.
  uint64_t constant_mask;
};

struct event_header {
  // The size of the whole event, which the plug-in checks against the record it expects; the tests
  // set 40, shorter than a value event, to have one skipped.
  uint32_t size;
  // The frame within the block at which the event applies.
  uint32_t time;
  uint16_t space_id;
  uint16_t type;
  uint32_t flags;
};

enum : uint16_t {
  kEventNoteOn = 0,
  kEventParamValue = 5,
  kEventParamMod = 6,
  kEventGestureBegin = 7,
  kEventGestureEnd = 8,
};

// After the 16-byte header, param_id and cookie, note_id and three int16 fields, value is aligned
// to 8: offset 48 on 64-bit (16 + 4 + 4 padding + 8 + 4 + 6 = 42, rounded up), 40 on 32-bit (16 +
// 4 + 4 + 4 + 6 = 34, rounded up).
struct event_param_value {
  event_header header;
  uint32_t param_id;
  void* cookie;
  int32_t note_id;
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double value;
};

// Only 32-bit fields, so no padding: 16 + 4 = 20 bytes on every target.
struct event_param_gesture {
  event_header header;
  uint32_t param_id;
};

struct input_events {
  void* ctx;
  // The plug-in reads a host's list by count and index; ctx carries the host's own list.
  uint32_t(TEST_CLAP_CALL* size)(const input_events*);
  const event_header*(TEST_CLAP_CALL* get)(const input_events*, uint32_t index);
};

struct output_events {
  void* ctx;
  // Returns whether the host took the event.
  bool(TEST_CLAP_CALL* try_push)(const output_events*, const event_header*);
};

// On 64-bit: 8 + 4 + 4 padding + three pointers + two counts + two pointers = 64; on 32-bit every
// pointer is 4 bytes, giving 40.
struct process_data {
  int64_t steady_time;
  uint32_t frames_count;
  const void* transport;
  const audio_buffer* audio_inputs;
  audio_buffer* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const input_events* in_events;
  const output_events* out_events;
};

struct istream {
  void* ctx;
  // Returns how many bytes were read; a host may hand back fewer than asked, so a plug-in reading
  // a state must loop until it has what it needs.
  int64_t(TEST_CLAP_CALL* read)(const istream*, void* buffer, uint64_t size);
};

struct ostream {
  void* ctx;
  int64_t(TEST_CLAP_CALL* write)(const ostream*, const void* buffer, uint64_t size);
};

// 4 + 256 + 4 + 4 = 268 bytes before port_type; on 64-bit that pointer is aligned to 272, and
// in_place_pair plus tail padding bring the total to 288, while on 32-bit it is 268 + 4 + 4 = 276.
struct audio_port_info {
  uint32_t id;
  char name[256];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type;
  uint32_t in_place_pair;
};

struct plugin_audio_ports {
  uint32_t(TEST_CLAP_CALL* count)(const plugin*, bool is_input);
  bool(TEST_CLAP_CALL* get)(const plugin*, uint32_t index, bool is_input, audio_port_info*);
};

struct plugin_latency {
  uint32_t(TEST_CLAP_CALL* get)(const plugin*);
};

// min_value sits at 1296 on both targets: 4 + 4 + 8 + 256 + 1024 = 1296 on 64-bit, and on 32-bit 4
// + 4 + 4 + 1280 = 1292, aligned up to 1296 for the double; three doubles then end it at 1320.
struct param_info {
  uint32_t id;
  uint32_t flags;
  void* cookie;
  char name[256];
  char module[1024];
  double min_value;
  double max_value;
  double default_value;
};

struct plugin_params {
  uint32_t(TEST_CLAP_CALL* count)(const plugin*);
  bool(TEST_CLAP_CALL* get_info)(const plugin*, uint32_t index, param_info*);
  bool(TEST_CLAP_CALL* get_value)(const plugin*, uint32_t id, double* value);
  bool(TEST_CLAP_CALL* value_to_text)(const plugin*, uint32_t id, double value, char* text,
                                      uint32_t capacity);
  bool(TEST_CLAP_CALL* text_to_value)(const plugin*, uint32_t id, const char* text, double* value);
  void(TEST_CLAP_CALL* flush)(const plugin*, const input_events*, const output_events*);
};

struct host_params {
  void(TEST_CLAP_CALL* rescan)(const host*, uint32_t flags);
  void(TEST_CLAP_CALL* clear)(const host*, uint32_t id, uint32_t flags);
  void(TEST_CLAP_CALL* request_flush)(const host*);
};

struct plugin_state {
  bool(TEST_CLAP_CALL* save)(const plugin*, const ostream*);
  bool(TEST_CLAP_CALL* load)(const plugin*, const istream*);
};

struct host_state {
  void(TEST_CLAP_CALL* mark_dirty)(const host*);
};

// On 64-bit Windows unsigned long is 4 bytes, but the pointers in the union still make it 8, so
// the record is 16 bytes there as on other 64-bit targets.
struct window {
  const char* api;
  union {
    unsigned long x11;
    void* win32;
    void* ptr;
  };
};

// Three bools padded to 4, then two uint32: 12 bytes.
struct gui_resize_hints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
};

struct plugin_gui {
  bool(TEST_CLAP_CALL* is_api_supported)(const plugin*, const char* api, bool floating);
  bool(TEST_CLAP_CALL* get_preferred_api)(const plugin*, const char** api, bool* floating);
  bool(TEST_CLAP_CALL* create)(const plugin*, const char* api, bool floating);
  void(TEST_CLAP_CALL* destroy)(const plugin*);
  bool(TEST_CLAP_CALL* set_scale)(const plugin*, double scale);
  bool(TEST_CLAP_CALL* get_size)(const plugin*, uint32_t* width, uint32_t* height);
  bool(TEST_CLAP_CALL* can_resize)(const plugin*);
  bool(TEST_CLAP_CALL* get_resize_hints)(const plugin*, gui_resize_hints*);
  bool(TEST_CLAP_CALL* adjust_size)(const plugin*, uint32_t* width, uint32_t* height);
  bool(TEST_CLAP_CALL* set_size)(const plugin*, uint32_t width, uint32_t height);
  bool(TEST_CLAP_CALL* set_parent)(const plugin*, const window*);
  bool(TEST_CLAP_CALL* set_transient)(const plugin*, const window*);
  void(TEST_CLAP_CALL* suggest_title)(const plugin*, const char* title);
  bool(TEST_CLAP_CALL* show)(const plugin*);
  bool(TEST_CLAP_CALL* hide)(const plugin*);
};

struct host_gui {
  void(TEST_CLAP_CALL* resize_hints_changed)(const host*);
  bool(TEST_CLAP_CALL* request_resize)(const host*, uint32_t width, uint32_t height);
  bool(TEST_CLAP_CALL* request_show)(const host*);
  bool(TEST_CLAP_CALL* request_hide)(const host*);
  void(TEST_CLAP_CALL* closed)(const host*, bool was_destroyed);
};

struct plugin_timer_support {
  void(TEST_CLAP_CALL* on_timer)(const plugin*, uint32_t timer_id);
};

struct host_timer_support {
  bool(TEST_CLAP_CALL* register_timer)(const host*, uint32_t period_ms, uint32_t* timer_id);
  bool(TEST_CLAP_CALL* unregister_timer)(const host*, uint32_t timer_id);
};

struct plugin_posix_fd_support {
  void(TEST_CLAP_CALL* on_fd)(const plugin*, int fd, uint32_t flags);
};

struct host_posix_fd_support {
  bool(TEST_CLAP_CALL* register_fd)(const host*, int fd, uint32_t flags);
  bool(TEST_CLAP_CALL* modify_fd)(const host*, int fd, uint32_t flags);
  bool(TEST_CLAP_CALL* unregister_fd)(const host*, int fd);
};

struct host_thread_check {
  // The host says which thread the caller is on; the plug-in uses this to refuse calls made from
  // the wrong one.
  bool(TEST_CLAP_CALL* is_main_thread)(const host*);
  bool(TEST_CLAP_CALL* is_audio_thread)(const host*);
};

struct host_log {
  // severity takes values such as kLogError and kLogHostMisbehaving below, which the tests look
  // for in the host's log.
  void(TEST_CLAP_CALL* log)(const host*, int32_t severity, const char* message);
};

// Our own extension of the plug-in: restarts its noise sequence.
struct random_state {
  // The tests set the same seed here as in the VST 2.4 plug-in, so both produce the same noise.
  bool(TEST_CLAP_CALL* set)(const plugin*, uint32_t state);
};

// A parameter's info.flags must equal this alone.
constexpr uint32_t kParamAutomatable = 0x20;
constexpr uint32_t kPortIsMain = 0x1;
constexpr uint32_t kPortSupports64 = 0x2;
// The flag the tests expect in the host's one rescan after a state is loaded.
constexpr uint32_t kRescanValues = 0x1;
constexpr uint32_t kFdRead = 0x1;
constexpr int32_t kLogError = 3;
constexpr int32_t kLogHostMisbehaving = 5;

// The sizes the sheet gives: 32-bit Windows, or any 64-bit target.
constexpr size_t Expected(size_t on32, size_t on64) {
  // Chooses by pointer width, so a 4-byte-pointer build checks the on32 sizes.
  return sizeof(void*) == 8 ? on64 : on32;
}
static_assert(sizeof(plugin_entry) == Expected(24, 40), "entry");
static_assert(sizeof(plugin_descriptor) == Expected(48, 88), "descriptor");
static_assert(sizeof(plugin_factory) == Expected(12, 24), "factory");
static_assert(sizeof(plugin) == Expected(48, 96), "plugin");
static_assert(sizeof(host) == Expected(48, 88), "host");
static_assert(sizeof(audio_buffer) == Expected(24, 32), "audio buffer");
static_assert(sizeof(process_data) == Expected(40, 64), "process");
static_assert(sizeof(event_header) == 16, "event header");
static_assert(sizeof(event_param_value) == Expected(48, 56), "param value event");
static_assert(offsetof(event_param_value, value) == Expected(40, 48), "param value offset");
static_assert(sizeof(event_param_gesture) == 20, "gesture event");
static_assert(sizeof(input_events) == Expected(12, 24), "input events");
static_assert(sizeof(output_events) == Expected(8, 16), "output events");
static_assert(sizeof(istream) == Expected(8, 16) && sizeof(ostream) == Expected(8, 16), "streams");
static_assert(sizeof(audio_port_info) == Expected(276, 288), "port info");
static_assert(sizeof(param_info) == 1320, "param info");
static_assert(offsetof(param_info, min_value) == 1296, "param info range");
static_assert(sizeof(plugin_params) == Expected(24, 48), "params");
static_assert(sizeof(host_params) == Expected(12, 24), "host params");
static_assert(sizeof(window) == Expected(8, 16), "window");
static_assert(sizeof(gui_resize_hints) == 12, "resize hints");
static_assert(sizeof(plugin_gui) == Expected(60, 120), "gui");
static_assert(sizeof(host_gui) == Expected(20, 40), "host gui");
static_assert(sizeof(host_timer_support) == Expected(8, 16), "host timers");
static_assert(sizeof(host_posix_fd_support) == Expected(12, 24), "host fds");
static_assert(sizeof(host_thread_check) == Expected(8, 16), "thread check");
}  // namespace hostclap
