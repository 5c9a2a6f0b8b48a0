/*
 * Declares the records a CLAP plug-in and its host pass to each other: the library exports a
 * clap_plugin_entry, whose get_factory hands out a clap_plugin_factory that lists descriptors and
 * creates clap_plugin instances bound to a clap_host. Each side finds the other's optional
 * features by passing an extension id string to get_extension and casting the non-null result to
 * the record of that id. The CLAP lifecycle runs init, activate, start_processing, repeated
 * process calls, stop_processing, deactivate and destroy. Audio arrives in clap_process with its
 * event lists, parameters travel as events, and state travels through streams.
 */
#pragma once
// Our declarations of the CLAP 1.x binary interface: the records, ids and
// constants a two-channel audio effect with parameters, state and an embedded
// editor exchanges with its host. Plain C records with natural alignment, in
// the host's memory layout; the checks at the end hold every size and the
// offsets that alignment decides for 32-bit Windows and for 64-bit targets.
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On 32-bit Windows every function pointer must use the host's cdecl convention, or the stack is
// left unbalanced after each call; other targets use the platform default.
#define CLAP_ABI __cdecl
#else
#define CLAP_ABI
#endif

using clap_id = uint32_t;
// All bits set marks the absence of an id, as in a port's in_place_pair when it has no partner.
constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;
// Fixed capacities of the char arrays in port and parameter info; text copied into them must fit
// together with its terminating NUL.
constexpr int CLAP_NAME_SIZE = 256;
constexpr int CLAP_PATH_SIZE = 1024;
// Events whose header carries another space id are not the core types enumerated below, and their
// type numbers mean something else.
constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

struct clap_version {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
};
using clap_version_t = clap_version;
// Written into the entry, descriptors and host records to state which interface revision this side
// speaks.
constexpr clap_version_t CLAP_VERSION = {1, 2, 10};
// 0.x were drafts whose records differ.
inline bool clap_version_is_compatible(clap_version_t v) {
  // Only the major number decides, so {1,0,0} and {1,2,10} both pass while {0,9,0} fails.
  return v.major >= 1;
}

// ---- Entry and factory ------------------------------------------------------
struct clap_plugin_entry {
  clap_version_t clap_version;
  // Receives the library's path; returning false means the library must not be used further.
  bool(CLAP_ABI* init)(const char* plugin_path);
  void(CLAP_ABI* deinit)(void);
  // Returns null for factory ids it does not provide; the result for CLAP_PLUGIN_FACTORY_ID is
  // cast to clap_plugin_factory.
  const void*(CLAP_ABI* get_factory)(const char* factory_id);
};

// Ids are compared by content, since the two sides pass different pointers.
constexpr const char* CLAP_PLUGIN_FACTORY_ID = "clap.plugin-factory";

struct clap_plugin_descriptor {
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  // A null-terminated array of feature strings.
  const char* const* features;
};

struct clap_host;
struct clap_plugin;

struct clap_plugin_factory {
  uint32_t(CLAP_ABI* get_plugin_count)(const clap_plugin_factory* factory);
  // Valid indexes run from zero to one less than get_plugin_count.
  const clap_plugin_descriptor*(CLAP_ABI* get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                                 uint32_t index);
  // Yields null for an unknown plugin_id; the instance returned must still pass its own init
  // before any other call.
  const clap_plugin*(CLAP_ABI* create_plugin)(const clap_plugin_factory* factory,
                                              const clap_host* host, const char* plugin_id);
};

// ---- Instance and host ------------------------------------------------------
struct clap_process;

struct clap_plugin {
  const clap_plugin_descriptor* desc;
  // Owned by the plug-in to reach its own object from each callback; the host never reads it.
  void* plugin_data;
  bool(CLAP_ABI* init)(const clap_plugin* plugin);
  void(CLAP_ABI* destroy)(const clap_plugin* plugin);
  // The host promises that every later process call stays between the two frame counts at this
  // sample rate.
  bool(CLAP_ABI* activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                           uint32_t max_frames_count);
  void(CLAP_ABI* deactivate)(const clap_plugin* plugin);
  bool(CLAP_ABI* start_processing)(const clap_plugin* plugin);
  void(CLAP_ABI* stop_processing)(const clap_plugin* plugin);
  void(CLAP_ABI* reset)(const clap_plugin* plugin);
  // Returns one of the clap_process_status values below.
  int32_t(CLAP_ABI* process)(const clap_plugin* plugin, const clap_process* process);
  // Null when the extension id is not offered.
  const void*(CLAP_ABI* get_extension)(const clap_plugin* plugin, const char* id);
  // Runs on the main thread after the plug-in has asked for it through the host's
  // request_callback.
  void(CLAP_ABI* on_main_thread)(const clap_plugin* plugin);
};

struct clap_host {
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Returns null for extensions the host lacks, so every result is checked before use.
  const void*(CLAP_ABI* get_extension)(const clap_host* host, const char* extension_id);
  void(CLAP_ABI* request_restart)(const clap_host* host);
  void(CLAP_ABI* request_process)(const clap_host* host);
  void(CLAP_ABI* request_callback)(const clap_host* host);
};

// ---- Processing -------------------------------------------------------------
using clap_process_status = int32_t;
enum : int32_t {
  CLAP_PROCESS_ERROR = 0,
  CLAP_PROCESS_CONTINUE = 1,
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
  CLAP_PROCESS_TAIL = 3,
  CLAP_PROCESS_SLEEP = 4,
};

struct clap_event_transport;  // not read: Grittbox follows no tempo
struct clap_input_events;
struct clap_output_events;

// Each buffer holds channel_count channel pointers in either data32 or data64; bit i of
// constant_mask set means channel i holds one value across the whole block.
struct clap_audio_buffer {
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;
  uint64_t constant_mask;
};

struct clap_process {
  // A running sample counter, or -1 when the host has none.
  int64_t steady_time;
  uint32_t frames_count;
  const clap_event_transport* transport;
  // Arrays with audio_inputs_count and audio_outputs_count entries; every channel holds
  // frames_count samples.
  const clap_audio_buffer* audio_inputs;
  clap_audio_buffer* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const clap_input_events* in_events;
  const clap_output_events* out_events;
};

// ---- Events -----------------------------------------------------------------
struct clap_event_header {
  // Size of the whole event record in bytes, which lets a reader skip types it does not know; time
  // is the sample offset inside the block.
  uint32_t size;
  uint32_t time;
  uint16_t space_id;
  uint16_t type;
  uint32_t flags;
};

enum : uint32_t {
  CLAP_EVENT_IS_LIVE = 1u << 0,
  CLAP_EVENT_DONT_RECORD = 1u << 1,
};

enum : uint16_t {
  CLAP_EVENT_NOTE_ON = 0,
  CLAP_EVENT_NOTE_OFF = 1,
  CLAP_EVENT_NOTE_CHOKE = 2,
  CLAP_EVENT_NOTE_END = 3,
  CLAP_EVENT_NOTE_EXPRESSION = 4,
  // Parameter values use clap_event_param_value as their body, while gesture begin and end use
  // clap_event_param_gesture.
  CLAP_EVENT_PARAM_VALUE = 5,
  CLAP_EVENT_PARAM_MOD = 6,
  CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
  CLAP_EVENT_PARAM_GESTURE_END = 8,
  CLAP_EVENT_TRANSPORT = 9,
  CLAP_EVENT_MIDI = 10,
  CLAP_EVENT_MIDI_SYSEX = 11,
  CLAP_EVENT_MIDI2 = 12,
};

struct clap_event_param_value {
  clap_event_header header;
  clap_id param_id;
  // Echoes the cookie from the parameter's clap_param_info.
  void* cookie;
  // A value of -1 in note_id, port_index, channel or key matches every note, port, channel or key.
  int32_t note_id;
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double value;
};

struct clap_event_param_gesture {
  clap_event_header header;
  clap_id param_id;
};

// Events come ordered by time within the block; get takes indexes below size.
struct clap_input_events {
  void* ctx;
  uint32_t(CLAP_ABI* size)(const clap_input_events* list);
  const clap_event_header*(CLAP_ABI* get)(const clap_input_events* list, uint32_t index);
};

struct clap_output_events {
  void* ctx;
  // Returns false when the host did not take the event.
  bool(CLAP_ABI* try_push)(const clap_output_events* list, const clap_event_header* event);
};

// ---- Streams ----------------------------------------------------------------
struct clap_istream {
  void* ctx;
  // Returns the bytes moved, zero at the end and negative on error, and may move fewer than asked,
  // so callers loop; write behaves alike.
  int64_t(CLAP_ABI* read)(const clap_istream* stream, void* buffer, uint64_t size);
};

struct clap_ostream {
  void* ctx;
  int64_t(CLAP_ABI* write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

// ---- Audio ports and latency ------------------------------------------------
constexpr const char* CLAP_EXT_AUDIO_PORTS = "clap.audio-ports";
constexpr const char* CLAP_PORT_MONO = "mono";
constexpr const char* CLAP_PORT_STEREO = "stereo";

enum : uint32_t {
  // Bit flags for clap_audio_port_info.flags; a port advertising 64-bit samples receives data64
  // buffers only when the host chooses them.
  CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
  CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
  CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
  CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

struct clap_audio_port_info {
  clap_id id;
  char name[CLAP_NAME_SIZE];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type;
  // Id of the opposite-direction port that may share buffers with this one, or CLAP_INVALID_ID.
  clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
  uint32_t(CLAP_ABI* count)(const clap_plugin* plugin, bool is_input);
  bool(CLAP_ABI* get)(const clap_plugin* plugin, uint32_t index, bool is_input,
                      clap_audio_port_info* info);
};

constexpr const char* CLAP_EXT_LATENCY = "clap.latency";

struct clap_plugin_latency {
  // Latency in samples.
  uint32_t(CLAP_ABI* get)(const clap_plugin* plugin);
};

struct clap_host_latency {
  void(CLAP_ABI* changed)(const clap_host* host);
};

// ---- Parameters -------------------------------------------------------------
constexpr const char* CLAP_EXT_PARAMS = "clap.params";

enum : uint32_t {
  // Bit positions match the published interface, which is why 6 to 9 and 11 to 14 are left out
  // here.
  CLAP_PARAM_IS_STEPPED = 1u << 0,
  CLAP_PARAM_IS_PERIODIC = 1u << 1,
  CLAP_PARAM_IS_HIDDEN = 1u << 2,
  CLAP_PARAM_IS_READONLY = 1u << 3,
  CLAP_PARAM_IS_BYPASS = 1u << 4,
  CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
  CLAP_PARAM_IS_MODULATABLE = 1u << 10,
  CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
  CLAP_PARAM_IS_ENUM = 1u << 16,
};

enum : uint32_t {
  // Flags passed to clap_host_params.rescan saying what the host must read again.
  CLAP_PARAM_RESCAN_VALUES = 1u << 0,
  CLAP_PARAM_RESCAN_TEXT = 1u << 1,
  CLAP_PARAM_RESCAN_INFO = 1u << 2,
  CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

struct clap_param_info {
  clap_id id;
  uint32_t flags;
  void* cookie;
  char name[CLAP_NAME_SIZE];
  // Slash-separated group path under which the host lists the parameter.
  char module[CLAP_PATH_SIZE];
  double min_value;
  double max_value;
  double default_value;
};

struct clap_plugin_params {
  uint32_t(CLAP_ABI* count)(const clap_plugin* plugin);
  bool(CLAP_ABI* get_info)(const clap_plugin* plugin, uint32_t param_index,
                           clap_param_info* param_info);
  bool(CLAP_ABI* get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
  bool(CLAP_ABI* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value,
                                char* out_buffer, uint32_t out_buffer_capacity);
  bool(CLAP_ABI* text_to_value)(const clap_plugin* plugin, clap_id param_id,
                                const char* param_value_text, double* out_value);
  // Takes parameter events while process is not running and may push events back through out.
  void(CLAP_ABI* flush)(const clap_plugin* plugin, const clap_input_events* in,
                        const clap_output_events* out);
};

struct clap_host_params {
  void(CLAP_ABI* rescan)(const clap_host* host, uint32_t flags);
  void(CLAP_ABI* clear)(const clap_host* host, clap_id param_id, uint32_t flags);
  // Asks the host to call flush soon.
  void(CLAP_ABI* request_flush)(const clap_host* host);
};

// ---- State ------------------------------------------------------------------
constexpr const char* CLAP_EXT_STATE = "clap.state";

struct clap_plugin_state {
  // Both return false on failure; load must accept what save wrote.
  bool(CLAP_ABI* save)(const clap_plugin* plugin, const clap_ostream* stream);
  bool(CLAP_ABI* load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
  // Tells the host the saved state no longer matches the plug-in.
  void(CLAP_ABI* mark_dirty)(const clap_host* host);
};

// ---- Editor -----------------------------------------------------------------
constexpr const char* CLAP_EXT_GUI = "clap.gui";
// Values compared against clap_window.api and passed to is_api_supported.
constexpr const char* CLAP_WINDOW_API_WIN32 = "win32";
constexpr const char* CLAP_WINDOW_API_X11 = "x11";

using clap_xwnd = unsigned long;
using clap_hwnd = void*;

struct clap_window {
  const char* api;
  // Only the member named by api is valid: x11 carries an X window id number, win32 a window
  // handle.
  union {
    clap_xwnd x11;
    clap_hwnd win32;
    void* cocoa;
    void* uikit;
    void* ptr;
  };
};

struct clap_gui_resize_hints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
};

struct clap_plugin_gui {
  bool(CLAP_ABI* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
  // Fills both out-pointers and returns false when the plug-in has no preference.
  bool(CLAP_ABI* get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
  bool(CLAP_ABI* create)(const clap_plugin* plugin, const char* api, bool is_floating);
  void(CLAP_ABI* destroy)(const clap_plugin* plugin);
  bool(CLAP_ABI* set_scale)(const clap_plugin* plugin, double scale);
  bool(CLAP_ABI* get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_ABI* can_resize)(const clap_plugin* plugin);
  bool(CLAP_ABI* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
  // Rounds the proposed size in place to one the editor accepts.
  bool(CLAP_ABI* adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_ABI* set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
  // Embeds the editor inside the host's window.
  bool(CLAP_ABI* set_parent)(const clap_plugin* plugin, const clap_window* window);
  bool(CLAP_ABI* set_transient)(const clap_plugin* plugin, const clap_window* window);
  void(CLAP_ABI* suggest_title)(const clap_plugin* plugin, const char* title);
  bool(CLAP_ABI* show)(const clap_plugin* plugin);
  bool(CLAP_ABI* hide)(const clap_plugin* plugin);
};

struct clap_host_gui {
  void(CLAP_ABI* resize_hints_changed)(const clap_host* host);
  bool(CLAP_ABI* request_resize)(const clap_host* host, uint32_t width, uint32_t height);
  bool(CLAP_ABI* request_show)(const clap_host* host);
  bool(CLAP_ABI* request_hide)(const clap_host* host);
  void(CLAP_ABI* closed)(const clap_host* host, bool was_destroyed);
};

// ---- The host's run loop: timers and descriptor watches ---------------------
constexpr const char* CLAP_EXT_TIMER_SUPPORT = "clap.timer-support";

struct clap_plugin_timer_support {
  // Receives the id that register_timer stored.
  void(CLAP_ABI* on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support {
  // Stores the new timer's id through timer_id and returns false if none was made.
  bool(CLAP_ABI* register_timer)(const clap_host* host, uint32_t period_ms, clap_id* timer_id);
  bool(CLAP_ABI* unregister_timer)(const clap_host* host, clap_id timer_id);
};

constexpr const char* CLAP_EXT_POSIX_FD_SUPPORT = "clap.posix-fd-support";

enum : uint32_t {
  // Bits passed to register_fd and modify_fd and reported back through on_fd.
  CLAP_POSIX_FD_READ = 1u << 0,
  CLAP_POSIX_FD_WRITE = 1u << 1,
  CLAP_POSIX_FD_ERROR = 1u << 2,
};

struct clap_plugin_posix_fd_support {
  void(CLAP_ABI* on_fd)(const clap_plugin* plugin, int fd, uint32_t flags);
};

struct clap_host_posix_fd_support {
  bool(CLAP_ABI* register_fd)(const clap_host* host, int fd, uint32_t flags);
  bool(CLAP_ABI* modify_fd)(const clap_host* host, int fd, uint32_t flags);
  bool(CLAP_ABI* unregister_fd)(const clap_host* host, int fd);
};

// ---- Host services: thread check and log ------------------------------------
constexpr const char* CLAP_EXT_THREAD_CHECK = "clap.thread-check";

struct clap_host_thread_check {
  bool(CLAP_ABI* is_main_thread)(const clap_host* host);
  bool(CLAP_ABI* is_audio_thread)(const clap_host* host);
};

constexpr const char* CLAP_EXT_LOG = "clap.log";

// Severity values for clap_host_log.log.
enum : int32_t {
  CLAP_LOG_DEBUG = 0,
  CLAP_LOG_INFO = 1,
  CLAP_LOG_WARNING = 2,
  CLAP_LOG_ERROR = 3,
  CLAP_LOG_FATAL = 4,
  CLAP_LOG_HOST_MISBEHAVING = 5,
  CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};

struct clap_host_log {
  void(CLAP_ABI* log)(const clap_host* host, int32_t severity, const char* msg);
};

// ---- Layout checks ----------------------------------------------------------
// 32-bit Windows (MinGW and MSVC agree) and every 64-bit target share these
// numbers; 32-bit Linux aligns 64-bit members to 4 and is not a target.
#if UINTPTR_MAX > 0xFFFFFFFFu || defined(_WIN32)
namespace clap_layout {
// Chooses the expected number by pointer width, so each check names both layouts at once.
constexpr size_t Pick(size_t on32, size_t on64) {
  return sizeof(void*) == 8 ? on64 : on32;
}
}  // namespace clap_layout
#define CLAP_CHECK_SIZE(record, on32, on64) \
  static_assert(sizeof(record) == clap_layout::Pick(on32, on64), #record " size")
#define CLAP_CHECK_OFFSET(record, field, on32, on64)                      \
  static_assert(offsetof(record, field) == clap_layout::Pick(on32, on64), \
                #record "." #field " offset")

CLAP_CHECK_SIZE(clap_version, 12, 12);
// On 32-bit targets init follows the twelve-byte version at 12, so three pointers give 24; on
// 64-bit targets it is padded to 16, giving 16 plus 24 = 40.
CLAP_CHECK_SIZE(clap_plugin_entry, 24, 40);
CLAP_CHECK_OFFSET(clap_plugin_entry, init, 12, 16);
CLAP_CHECK_OFFSET(clap_plugin_entry, get_factory, 20, 32);
CLAP_CHECK_SIZE(clap_plugin_factory, 12, 24);
// The twelve-byte version followed by nine pointers: 12 + 36 = 48, or 16 + 72 = 88.
CLAP_CHECK_SIZE(clap_plugin_descriptor, 48, 88);
CLAP_CHECK_OFFSET(clap_plugin_descriptor, id, 12, 16);
CLAP_CHECK_OFFSET(clap_plugin_descriptor, features, 44, 80);
CLAP_CHECK_SIZE(clap_plugin, 48, 96);
CLAP_CHECK_OFFSET(clap_plugin, process, 36, 72);
CLAP_CHECK_OFFSET(clap_plugin, on_main_thread, 44, 88);
// The version, then host_data, four strings and four functions: 12 + 9 × 4 = 48, or 16 + 9 × 8 =
// 88.
CLAP_CHECK_SIZE(clap_host, 48, 88);
CLAP_CHECK_OFFSET(clap_host, host_data, 12, 16);
CLAP_CHECK_OFFSET(clap_host, get_extension, 32, 56);
CLAP_CHECK_OFFSET(clap_host, request_callback, 44, 80);

// constant_mask needs eight-byte alignment, which 32-bit Windows gives, so it sits at 16 after two
// pointers and two counts and ends at 24.
CLAP_CHECK_SIZE(clap_audio_buffer, 24, 32);
CLAP_CHECK_OFFSET(clap_audio_buffer, channel_count, 8, 16);
CLAP_CHECK_OFFSET(clap_audio_buffer, constant_mask, 16, 24);
static_assert(alignof(clap_audio_buffer) == 8, "clap_audio_buffer alignment");
// On 64-bit targets transport lands at 16 after the eight-byte time and four-byte count plus
// padding, and out_events at 56, ending at 64.
CLAP_CHECK_SIZE(clap_process, 40, 64);
CLAP_CHECK_OFFSET(clap_process, frames_count, 8, 8);
CLAP_CHECK_OFFSET(clap_process, transport, 12, 16);
CLAP_CHECK_OFFSET(clap_process, audio_inputs_count, 24, 40);
CLAP_CHECK_OFFSET(clap_process, in_events, 32, 48);
CLAP_CHECK_OFFSET(clap_process, out_events, 36, 56);
static_assert(alignof(clap_process) == 8, "clap_process alignment");

CLAP_CHECK_SIZE(clap_event_header, 16, 16);
static_assert(alignof(clap_event_header) == 4, "clap_event_header alignment");
// The header's 16 bytes, the id, then cookie at 20 or 24; key ends at 34 or 42, and value is
// aligned up to 40 or 48.
CLAP_CHECK_SIZE(clap_event_param_value, 48, 56);
CLAP_CHECK_OFFSET(clap_event_param_value, param_id, 16, 16);
CLAP_CHECK_OFFSET(clap_event_param_value, cookie, 20, 24);
CLAP_CHECK_OFFSET(clap_event_param_value, note_id, 24, 32);
CLAP_CHECK_OFFSET(clap_event_param_value, key, 32, 40);
CLAP_CHECK_OFFSET(clap_event_param_value, value, 40, 48);
static_assert(alignof(clap_event_param_value) == 8, "clap_event_param_value alignment");
CLAP_CHECK_SIZE(clap_event_param_gesture, 20, 20);
CLAP_CHECK_SIZE(clap_input_events, 12, 24);
CLAP_CHECK_SIZE(clap_output_events, 8, 16);
CLAP_CHECK_SIZE(clap_istream, 8, 16);
CLAP_CHECK_SIZE(clap_ostream, 8, 16);

// The name ends at 260, flags and count end at 268; on 64-bit targets port_type rounds up to 272
// and the total pads from 284 to 288.
CLAP_CHECK_SIZE(clap_audio_port_info, 276, 288);
CLAP_CHECK_OFFSET(clap_audio_port_info, flags, 260, 260);
CLAP_CHECK_OFFSET(clap_audio_port_info, port_type, 268, 272);
CLAP_CHECK_OFFSET(clap_audio_port_info, in_place_pair, 272, 280);
CLAP_CHECK_SIZE(clap_plugin_audio_ports, 8, 16);
CLAP_CHECK_SIZE(clap_plugin_latency, 4, 8);
CLAP_CHECK_SIZE(clap_host_latency, 4, 8);

// The cookie pointer shifts name to 12 or 16, and the module array ends at 1292 or 1296; both then
// align min_value to 1296.
CLAP_CHECK_SIZE(clap_param_info, 1320, 1320);
CLAP_CHECK_OFFSET(clap_param_info, name, 12, 16);
CLAP_CHECK_OFFSET(clap_param_info, module, 268, 272);
CLAP_CHECK_OFFSET(clap_param_info, min_value, 1296, 1296);
CLAP_CHECK_OFFSET(clap_param_info, default_value, 1312, 1312);
CLAP_CHECK_SIZE(clap_plugin_params, 24, 48);
CLAP_CHECK_SIZE(clap_host_params, 12, 24);
CLAP_CHECK_SIZE(clap_plugin_state, 8, 16);
CLAP_CHECK_SIZE(clap_host_state, 4, 8);

CLAP_CHECK_SIZE(clap_window, 8, 16);
CLAP_CHECK_OFFSET(clap_window, x11, 4, 8);
// Three bools take three bytes, which pad to 4 before the two counts.
CLAP_CHECK_SIZE(clap_gui_resize_hints, 12, 12);
CLAP_CHECK_OFFSET(clap_gui_resize_hints, aspect_ratio_width, 4, 4);
// Fifteen function pointers, with set_parent the eleventh and hide the last.
CLAP_CHECK_SIZE(clap_plugin_gui, 60, 120);
CLAP_CHECK_OFFSET(clap_plugin_gui, set_parent, 40, 80);
CLAP_CHECK_OFFSET(clap_plugin_gui, hide, 56, 112);
CLAP_CHECK_SIZE(clap_host_gui, 20, 40);
CLAP_CHECK_SIZE(clap_plugin_timer_support, 4, 8);
CLAP_CHECK_SIZE(clap_host_timer_support, 8, 16);
CLAP_CHECK_SIZE(clap_plugin_posix_fd_support, 4, 8);
CLAP_CHECK_SIZE(clap_host_posix_fd_support, 12, 24);
CLAP_CHECK_SIZE(clap_host_thread_check, 8, 16);
CLAP_CHECK_SIZE(clap_host_log, 4, 8);

#undef CLAP_CHECK_SIZE
#undef CLAP_CHECK_OFFSET
#endif
