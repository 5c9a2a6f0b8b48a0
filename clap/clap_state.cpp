// The state a CLAP host saves: exactly the VST 2.4 plug-in's program chunk,
// so either format restores what the other saved. Main thread; the instance
// lock is held while the state is taken or applied, never while the host's
// stream runs.
#include <cstdint>
#include <cstdio>

#include "clap/clap_extensions.h"
#include "clap/plugin_clap.h"
#include "core/program_state.h"
#include "core/state_chunk.h"

namespace {
// Far more than a program state: a longer stream is a bank or someone else's.
constexpr int64_t kLargestState = 4096;

bool CLAP_ABI Save(const clap_plugin* record, const clap_ostream* stream) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || stream == nullptr || stream->write == nullptr ||
      !plugin->OnMainThread("state.save")) {
    return false;
  }
  IStateChunk chunk;
  if (!SaveProgramState(*plugin, chunk)) return false;
  // A host may take fewer bytes than offered: write until all are taken.
  const uint8_t* bytes = chunk.Data();
  int64_t left = chunk.Size();
  while (left > 0) {
    const int64_t written = stream->write(stream, bytes, static_cast<uint64_t>(left));
    if (written <= 0 || written > left) return false;
    bytes += written;
    left -= written;
  }
  return true;
}

// Reads to the end of the stream; false on an error, or past kLargestState.
bool ReadAll(const clap_istream& stream, uint8_t* buffer, int64_t& size) {
  size = 0;
  for (;;) {
    const int64_t room = kLargestState + 1 - size;  // one more, to see a longer stream
    if (room <= 0) return false;
    const int64_t got = stream.read(&stream, buffer + size, static_cast<uint64_t>(room));
    if (got == 0) return true;
    if (got < 0 || got > room) return false;
    size += got;
  }
}

bool CLAP_ABI Load(const clap_plugin* record, const clap_istream* stream) {
  IPluginCLAP* plugin = IPluginCLAP::FromRecord(record);
  if (plugin == nullptr || stream == nullptr || stream->read == nullptr ||
      !plugin->OnMainThread("state.load")) {
    return false;
  }
  uint8_t bytes[kLargestState + 1];
  int64_t size = 0;
  const bool read = ReadAll(*stream, bytes, size);
  if (!read || !LoadProgramState(*plugin, bytes, static_cast<size_t>(size))) {
    char message[128];
    std::snprintf(message, sizeof message,
                  "Grittbox: state refused (%s; %lld bytes), nothing changed",
                  read ? "not a Grittbox program state" : "the stream failed or ran long",
                  static_cast<long long>(size));
    plugin->Log(CLAP_LOG_ERROR, message);
    return false;
  }
  // The host rereads the values it shows, without recording them as automation.
  const clap_host_params* params = plugin->HostParams();
  if (params != nullptr && params->rescan != nullptr) {
    params->rescan(plugin->Host(), CLAP_PARAM_RESCAN_VALUES);
  }
  return true;
}
}  // namespace

const clap_plugin_state kClapState = {Save, Load};
