/*
 * Binds the plug-in base to a CLAP host. The constructor copies the shared call table into the
 * instance's own record, points it back at the instance and connects every port. InitWithHost runs
 * once and caches the host's extensions; each later use checks its pointer, so a missing extension
 * does nothing. Thread checks and logging go by the host's own answers. The editor's edits are
 * queued in the outgoing events, with a flush asked for when not processing; display changes set a
 * flag on any thread that RunMainThreadWork carries out later on the main thread.
 */
#include "clap/plugin_clap.h"

#include <cstdio>

#include "clap/clap_extensions.h"
#include "core/parameter.h"

IPluginCLAP::IPluginCLAP(const clap_host* host, const IPluginSetup& setup)
    : IPluginBase(setup), host_(host), outgoing_(setup.parameterCount) {
  // Each instance needs its own copy of the table so that plugin_data can point at it, which is
  // what FromRecord reads back.
  record_ = kClapPluginCalls;
  record_.plugin_data = this;
  // All ports start connected; process later connects only as many as the host's buffers carry.
  ConnectInputs(0, InputCount(), true);
  ConnectOutputs(0, OutputCount(), true);
}

IPluginCLAP::~IPluginCLAP() = default;

bool IPluginCLAP::InitWithHost() {
  // A second init is refused before anything is fetched again, so the cached extensions keep their
  // first values.
  if (initialised_) return false;
  initialised_ = true;
  // Any of these may be missing (a scanning host offers none): each use checks.
  threadCheck_ = static_cast<const clap_host_thread_check*>(HostExtension(CLAP_EXT_THREAD_CHECK));
  log_ = static_cast<const clap_host_log*>(HostExtension(CLAP_EXT_LOG));
  hostParams_ = static_cast<const clap_host_params*>(HostExtension(CLAP_EXT_PARAMS));
  hostState_ = static_cast<const clap_host_state*>(HostExtension(CLAP_EXT_STATE));
  hostGui_ = static_cast<const clap_host_gui*>(HostExtension(CLAP_EXT_GUI));
  return true;
}

const void* IPluginCLAP::HostExtension(const char* id) const {
  if (host_ == nullptr || host_->get_extension == nullptr) return nullptr;
  return host_->get_extension(host_, id);
}

bool IPluginCLAP::OnMainThread(const char* call) const {
  // Without the host's check there is no way to tell, so the call passes.
  if (threadCheck_ == nullptr || threadCheck_->is_main_thread == nullptr) return true;
  if (threadCheck_->is_main_thread(host_)) return true;
  char message[160];
  std::snprintf(message, sizeof message, "Grittbox: %s called off the main thread; refused", call);
  Log(CLAP_LOG_HOST_MISBEHAVING, message);
  return false;
}

bool IPluginCLAP::OnAudioThread(const char* call) const {
  if (threadCheck_ == nullptr || threadCheck_->is_audio_thread == nullptr) return true;
  if (threadCheck_->is_audio_thread(host_)) return true;
  char message[160];
  std::snprintf(message, sizeof message, "Grittbox: %s called off the audio thread; refused", call);
  Log(CLAP_LOG_HOST_MISBEHAVING, message);
  return false;
}

void IPluginCLAP::Log(int32_t severity, const char* message) const {
  if (log_ != nullptr && log_->log != nullptr) log_->log(host_, severity, message);
}

void IPluginCLAP::NotifyHostGestureBegin(int index) {
  outgoing_.GestureBegin(index);
  // The begin alone needs no flush: the values and the end follow at once.
}

void IPluginCLAP::NotifyHostParamValue(int index, double /*normalized*/) {
  // The host speaks in the parameter's own range: the value the editor just
  // stored, held to it.
  const IParameter* param = ParamAt(index);
  if (param == nullptr) return;
  // Clamps the stored value into its range: with a range of 0 to 1, a stored 1.2 goes out as 1.
  const double plain = param->value < param->minimum   ? param->minimum
                       : param->value > param->maximum ? param->maximum
                                                       : param->value;
  // The queue's answer decides below whether this edit marks the state dirty on its own.
  const bool outsideGesture = outgoing_.Value(index, plain);
  // While processing, the queued events go out at the end of the next process call, so no flush is
  // asked for.
  if (!processing && hostParams_ != nullptr && hostParams_->request_flush != nullptr) {
    hostParams_->request_flush(host_);
  }
  // An edit without a gesture (the wheel) changes the saved state on its own.
  if (outsideGesture && hostState_ != nullptr && hostState_->mark_dirty != nullptr) {
    hostState_->mark_dirty(host_);
  }
}

void IPluginCLAP::NotifyHostGestureEnd(int index) {
  outgoing_.GestureEnd(index);
  if (!processing && hostParams_ != nullptr && hostParams_->request_flush != nullptr) {
    hostParams_->request_flush(host_);
  }
  // Some hosts mark a session modified only when told, whatever the events say.
  if (hostState_ != nullptr && hostState_->mark_dirty != nullptr) hostState_->mark_dirty(host_);
}

void IPluginCLAP::NotifyHostDisplayChanged() {
  displayChanged_ = true;
  if (host_ != nullptr && host_->request_callback != nullptr) host_->request_callback(host_);
}

void IPluginCLAP::RunMainThreadWork() {
  // The flag is cleared in the same step it is read, so a change flagged after this point asks for
  // another run.
  if (!displayChanged_.exchange(false)) return;
  if (hostParams_ != nullptr && hostParams_->rescan != nullptr) {
    hostParams_->rescan(host_, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
  }
}

void IPluginCLAP::EditorSizeChanged(int width, int height) {
  // A size of zero or less is never sent; the unsigned casts would turn a negative size into a
  // huge request.
  if (hostGui_ == nullptr || hostGui_->request_resize == nullptr || width <= 0 || height <= 0) {
    return;
  }
  hostGui_->request_resize(host_, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}
