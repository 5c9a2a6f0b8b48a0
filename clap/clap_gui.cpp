// The editor embedded in the host's window: x11 on Linux, win32 on Windows,
// at the editor's one size. Every call is main-thread and takes the instance
// lock, as the VST 2.4 plug-in's editor calls do.
#include <cstdint>
#include <cstring>

#include "clap/clap_editor_link.h"
#include "clap/clap_extensions.h"
#include "clap/plugin_clap.h"
#include "core/mutex_lock.h"

namespace {
#if defined(_WIN32)
constexpr const char* kWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kWindowApi = CLAP_WINDOW_API_X11;
#endif

bool Supported(const char* api, bool floating) {
  return api != nullptr && !floating && std::strcmp(api, kWindowApi) == 0;
}

// The instance for a main-thread editor call, or null.
IPluginCLAP* EditorInstance(const clap_plugin* record, const char* call) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || plugin->Editor() == nullptr || !plugin->OnMainThread(call)) {
    return nullptr;
  }
  return plugin;
}

// The parent window as the window host takes it: an HWND, or the X11 window
// id carried in a pointer.
void* ParentOf(const clap_window& window) {
#if defined(_WIN32)
  return window.win32;
#else
  return reinterpret_cast<void*>(static_cast<uintptr_t>(window.x11));
#endif
}

bool CLAP_ABI IsApiSupported(const clap_plugin* record, const char* api, bool floating) {
  return EditorInstance(record, "gui.is_api_supported") != nullptr && Supported(api, floating);
}

bool CLAP_ABI GetPreferredApi(const clap_plugin* record, const char** api, bool* floating) {
  if (EditorInstance(record, "gui.get_preferred_api") == nullptr || api == nullptr ||
      floating == nullptr) {
    return false;
  }
  *api = kWindowApi;
  *floating = false;
  return true;
}

bool CLAP_ABI Create(const clap_plugin* record, const char* api, bool floating) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.create");
  if (plugin == nullptr || !Supported(api, floating)) return false;
  MutexHolder hold(plugin->Lock());
  IPluginCLAP::EditorLink& link = plugin->editorLink;
  if (link.created) return false;
  link.created = true;
  // Asked only now: a host's scanning instance offers none of them.
  link.timers =
      static_cast<const clap_host_timer_support*>(plugin->HostExtension(CLAP_EXT_TIMER_SUPPORT));
  link.fds = static_cast<const clap_host_posix_fd_support*>(
      plugin->HostExtension(CLAP_EXT_POSIX_FD_SUPPORT));
  return true;
}

void CLAP_ABI Destroy(const clap_plugin* record) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.destroy");
  if (plugin == nullptr) return;
  MutexHolder hold(plugin->Lock());
  DestroyEditor(*plugin);
}

// The bitmaps are drawn at one scale.
bool CLAP_ABI SetScale(const clap_plugin* /*record*/, double /*scale*/) {
  return false;
}

bool CLAP_ABI GetSize(const clap_plugin* record, uint32_t* width, uint32_t* height) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.get_size");
  if (plugin == nullptr || width == nullptr || height == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  if (!plugin->editorLink.created) return false;
  *width = static_cast<uint32_t>(plugin->Editor()->Width());
  *height = static_cast<uint32_t>(plugin->Editor()->Height());
  return true;
}

bool CLAP_ABI CanResize(const clap_plugin* /*record*/) {
  return false;
}

bool CLAP_ABI GetResizeHints(const clap_plugin* /*record*/, clap_gui_resize_hints* /*hints*/) {
  return false;
}

bool CLAP_ABI AdjustSize(const clap_plugin* /*record*/, uint32_t* /*width*/, uint32_t* /*height*/) {
  return false;
}

// Only the size the editor has.
bool CLAP_ABI SetSize(const clap_plugin* record, uint32_t width, uint32_t height) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.set_size");
  if (plugin == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  return plugin->editorLink.created && width == static_cast<uint32_t>(plugin->Editor()->Width()) &&
         height == static_cast<uint32_t>(plugin->Editor()->Height());
}

// Opens our window in the host's, at the editor's size, and starts its tick.
// A second parent replaces the window (the window host keeps its place).
bool CLAP_ABI SetParent(const clap_plugin* record, const clap_window* window) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.set_parent");
  if (plugin == nullptr || window == nullptr || window->api == nullptr ||
      std::strcmp(window->api, kWindowApi) != 0) {
    return false;
  }
  void* parent = ParentOf(*window);
  if (parent == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  IPluginCLAP::EditorLink& link = plugin->editorLink;
  if (!link.created) return false;
  StopEditorTicks(*plugin);  // the descriptor changes with the window
  link.open = plugin->Editor()->OpenEditorWindow(parent) != nullptr;
  link.windowFd = link.open ? plugin->Editor()->EventDescriptor() : -1;
  if (!link.open) return false;
  plugin->EditorOpened();
  StartEditorTicks(*plugin);
  return true;
}

// Floating windows only.
bool CLAP_ABI SetTransient(const clap_plugin* /*record*/, const clap_window* /*window*/) {
  return false;
}

void CLAP_ABI SuggestTitle(const clap_plugin* /*record*/, const char* /*title*/) {}

// The window shows inside the host's from set_parent on; show and hide start
// and stop its tick, so a hidden editor costs nothing.
bool CLAP_ABI Show(const clap_plugin* record) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.show");
  if (plugin == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  if (!plugin->editorLink.open) return false;
  StartEditorTicks(*plugin);
  return true;
}

bool CLAP_ABI Hide(const clap_plugin* record) {
  IPluginCLAP* plugin = EditorInstance(record, "gui.hide");
  if (plugin == nullptr) return false;
  MutexHolder hold(plugin->Lock());
  if (!plugin->editorLink.created) return false;
  StopEditorTicks(*plugin);
  return true;
}
}  // namespace

const clap_plugin_gui kClapGui = {
    IsApiSupported, GetPreferredApi, Create,         Destroy,    SetScale,
    GetSize,        CanResize,       GetResizeHints, AdjustSize, SetSize,
    SetParent,      SetTransient,    SuggestTitle,   Show,       Hide,
};
