/*
 * Saves and restores a program state under the instance lock. Saving writes the header, then the
 * plug-in's own state. Loading checks the size, the header and every value before the plug-in
 * applies them, then calls ModifyCurrentPreset and refreshes the editor controls.
 */
#include "core/program_state.h"

#include <cmath>
#include <cstdint>

#include "core/mutex_lock.h"
#include "core/plugin_base.h"

bool SaveProgramState(IPluginBase& plugin, IStateChunk& chunk) {
  MutexHolder hold(plugin.Lock());
  IPluginBase::WriteChunkHeader(chunk);
  // A save that reports success but leaves the chunk empty still fails.
  return plugin.SaveState(chunk) && chunk.Size() > 0;
}

bool LoadProgramState(IPluginBase& plugin, const void* bytes, size_t size) {
  constexpr size_t kHeaderSize = 8;
  MutexHolder hold(plugin.Lock());
  // With five parameters the only accepted size is 8 + 5 * 8 = 48 bytes.
  const size_t expected = kHeaderSize + sizeof(double) * static_cast<size_t>(plugin.ParamCount());
  if (bytes == nullptr || size != expected) return false;
  IStateChunk chunk;
  if (!chunk.AppendBytes(bytes, static_cast<int32_t>(size))) return false;
  int32_t position = 0;
  if (IPluginBase::ReadChunkHeader(chunk, position) == 0 || position < 0) return false;
  // Every value is checked before any is applied: a refusal leaves the instance as it was.
  for (int i = 0, at = position; i < plugin.ParamCount(); ++i) {
    double value = 0.0;
    at = chunk.ReadDouble(value, at);
    if (at < 0 || !std::isfinite(value)) return false;
  }
  // LoadState starts reading at the header's end, not where the check loop stopped.
  if (plugin.LoadState(chunk, position) < 0) return false;
  plugin.ModifyCurrentPreset(nullptr);
  plugin.RefreshEditorControls();
  return true;
}
