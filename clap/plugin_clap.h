#pragma once
#include <atomic>
#include <cstdint>

#include "clap/clap_abi.h"
#include "clap/clap_outgoing_events.h"
#include "core/plugin_base.h"

// Binds the plug-in base to a CLAP host: owns the instance record handed to
// the host, keeps the host's extensions and the instance's life stage, checks
// the threads the host calls on, and answers the base's host services in
// CLAP's terms (the editor's edits become events for the next process or
// flush call).
class IPluginCLAP : public IPluginBase {
 public:
  // Any thread, under the process-wide creation lock. Calls nothing on host.
  IPluginCLAP(const clap_host* host, const IPluginSetup& setup);
  // Main thread, with no other call running on the instance.
  ~IPluginCLAP() override;

  // ---- Host services ------------------------------------------------------
  // Editor (main) thread, possibly under the instance lock: queued for the
  // host, which is asked for a flush when it is not processing.
  void NotifyHostGestureBegin(int index) override;
  void NotifyHostParamValue(int index, double normalized) override;
  void NotifyHostGestureEnd(int index) override;
  // Any thread: the host rereads values and texts on its main thread.
  void NotifyHostDisplayChanged() override;
  // Any thread. CLAP hands tempo and position only to process; Grittbox uses
  // neither, so these answer "unknown".
  int32_t QueryTransportSample() override { return 0; }
  double QueryHostTempo() override { return 0.0; }
  void QueryTimeSignature(int32_t& numerator, int32_t& denominator) override {
    numerator = denominator = 0;
  }
  void QueryTransport(ITransportInfo& /*info*/) override {}
  // Editor thread: the editor has a fixed size, but a host is told of a change.
  void EditorSizeChanged(int width, int height) override;
  // Audio thread: no note ports, so nothing goes out.
  bool EmitMidiMessage(const IMidiShortMessage& /*message*/) override { return false; }

  // ---- The record and the host --------------------------------------------
  const clap_plugin* Record() const { return &record_; }
  const clap_host* Host() const { return host_; }
  // The instance behind a record, or null. Any thread.
  static IPluginCLAP* FromRecord(const clap_plugin* plugin) {
    return plugin != nullptr ? static_cast<IPluginCLAP*>(plugin->plugin_data) : nullptr;
  }

  // Main thread, from clap_plugin.init: fetches the host's extensions. False
  // when called twice.
  bool InitWithHost();
  bool Initialised() const { return initialised_; }
  // The host's extension record for id, or null. Main thread.
  const void* HostExtension(const char* id) const;

  // Thread checks against the host's own answers; without the host's
  // thread-check extension every call passes. A call on the wrong thread is
  // logged as the host misbehaving, and the caller refuses it. Any thread.
  bool OnMainThread(const char* call) const;
  bool OnAudioThread(const char* call) const;
  // A message for the host's log, when it keeps one. Any thread.
  void Log(int32_t severity, const char* message) const;

  // ---- Life stage (set on the main thread; read on any) -------------------
  std::atomic<bool> active{false};
  std::atomic<bool> processing{false};

  // ---- Host extensions fetched at init ------------------------------------
  const clap_host_params* HostParams() const { return hostParams_; }
  const clap_host_state* HostState() const { return hostState_; }
  const clap_host_gui* HostGui() const { return hostGui_; }

  // The editor's edits waiting for the host.
  ClapOutgoingEvents& Outgoing() { return outgoing_; }
  // Main thread, from on_main_thread: carries out a display change asked for
  // on another thread.
  void RunMainThreadWork();

  // ---- The editor in the host's window (main thread, instance lock) ------
  struct EditorLink {
    bool created = false;
    bool open = false;     // our window is in the host's
    bool ticking = false;  // the host's timer and descriptor watch run for it
    clap_id timerId = CLAP_INVALID_ID;
    int windowFd = -1;   // the open window's event descriptor, watched or not
    int watchedFd = -1;  // as registered with the host
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* fds = nullptr;
  };
  EditorLink editorLink;

 private:
  const clap_host* host_;
  clap_plugin record_{};
  bool initialised_ = false;
  const clap_host_thread_check* threadCheck_ = nullptr;
  const clap_host_log* log_ = nullptr;
  const clap_host_params* hostParams_ = nullptr;
  const clap_host_state* hostState_ = nullptr;
  const clap_host_gui* hostGui_ = nullptr;
  ClapOutgoingEvents outgoing_;
  std::atomic<bool> displayChanged_{false};
};
