#include "clap/clap_editor_link.h"
#include "clap/clap_extensions.h"
#include "clap/plugin_clap.h"
#include "core/mutex_lock.h"

void StartEditorTicks(IPluginCLAP& plugin) {
  IPluginCLAP::EditorLink& link = plugin.editorLink;
  IEditorHooks* editor = plugin.Editor();
  if (!link.open || link.ticking || editor == nullptr) return;
  link.ticking = true;
  const clap_host* host = plugin.Host();
  const int period = editor->IdlePeriodMs();
  if (period > 0) {
    const bool registered =
        link.timers != nullptr && link.timers->register_timer != nullptr &&
        link.timers->register_timer(host, static_cast<uint32_t>(period), &link.timerId);
    if (!registered) {
      link.timerId = CLAP_INVALID_ID;
      plugin.Log(CLAP_LOG_WARNING,
                 "Grittbox: the host gives no timer; the editor will not repaint");
    }
  }
  // Registered after the window opened: each window has a connection of its own.
  const int fd = editor->EventDescriptor();
  if (fd >= 0 && link.fds != nullptr && link.fds->register_fd != nullptr &&
      link.fds->register_fd(host, fd, CLAP_POSIX_FD_READ)) {
    link.watchedFd = fd;
  }
}

void StopEditorTicks(IPluginCLAP& plugin) {
  IPluginCLAP::EditorLink& link = plugin.editorLink;
  if (!link.ticking) return;
  link.ticking = false;
  const clap_host* host = plugin.Host();
  if (link.timerId != CLAP_INVALID_ID && link.timers != nullptr &&
      link.timers->unregister_timer != nullptr) {
    link.timers->unregister_timer(host, link.timerId);
  }
  link.timerId = CLAP_INVALID_ID;
  // Before the window closes: the descriptor closes with it and may be reused.
  if (link.watchedFd >= 0 && link.fds != nullptr && link.fds->unregister_fd != nullptr) {
    link.fds->unregister_fd(host, link.watchedFd);
  }
  link.watchedFd = -1;
}

void TickEditor(IPluginCLAP& plugin) {
  IPluginCLAP::EditorLink& link = plugin.editorLink;
  IEditorHooks* editor = plugin.Editor();
  if (!link.open || editor == nullptr) return;
  editor->IdleEditorWindow();
  // The window host closes its window when the server destroyed it or the
  // connection broke; its descriptor is gone then, whether the host watched it
  // or only its timer runs.
  if (link.windowFd < 0 || editor->EventDescriptor() == link.windowFd) return;
  StopEditorTicks(plugin);
  plugin.EditorClosed();
  editor->CloseEditorWindow();
  link.open = false;
  link.windowFd = -1;
  const clap_host_gui* gui = plugin.HostGui();
  if (gui != nullptr && gui->closed != nullptr) gui->closed(plugin.Host(), true);
}

void DestroyEditor(IPluginCLAP& plugin) {
  IPluginCLAP::EditorLink& link = plugin.editorLink;
  StopEditorTicks(plugin);
  if (link.open && plugin.Editor() != nullptr) {
    plugin.EditorClosed();
    plugin.Editor()->CloseEditorWindow();
  }
  link.open = false;
  link.windowFd = -1;
  link.created = false;
}

namespace {
// Main thread: one of our timers fired.
void CLAP_ABI OnTimer(const clap_plugin* record, clap_id timerId) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("on_timer")) return;
  MutexHolder hold(plugin->Lock());
  if (timerId == CLAP_INVALID_ID || timerId != plugin->editorLink.timerId) return;
  TickEditor(*plugin);
}

// Main thread: the window's connection has events waiting.
void CLAP_ABI OnFd(const clap_plugin* record, int fd, uint32_t /*flags*/) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || !plugin->OnMainThread("on_fd")) return;
  MutexHolder hold(plugin->Lock());
  if (fd < 0 || fd != plugin->editorLink.watchedFd) return;
  TickEditor(*plugin);
}
}  // namespace

const clap_plugin_timer_support kClapTimerSupport = {OnTimer};
const clap_plugin_posix_fd_support kClapPosixFdSupport = {OnFd};
