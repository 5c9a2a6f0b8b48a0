/*
 * Moves fixed-size byte blocks between a host IBStream and memory. Each transfer loops over
 * partial reads or writes until the whole count has moved. A program state is read by first saving
 * the plug-in's current state into the chunk, which sizes the buffer, and then overwriting those
 * bytes from the stream.
 */
#include "vst3/vst3_state_stream.h"

#include <cstdint>

#include "core/program_state.h"
#include "core/state_chunk.h"

bool ReadStreamBytes(vst3::IBStream* stream, void* out, vst3::int32 size) {
  if (stream == nullptr || out == nullptr || size < 0) return false;
  auto* at = static_cast<uint8_t*>(out);
  // A size of 0 skips the loop and returns true.
  for (vst3::int32 done = 0; done < size;) {
    vst3::int32 got = 0;
    if (stream->read(at + done, size - done, &got) != vst3::kResultOk) return false;
    // A zero count would loop forever, and a count over the remainder would carry done past size,
    // so both fail.
    if (got <= 0 || got > size - done) return false;
    done += got;
  }
  return true;
}

bool WriteStreamBytes(vst3::IBStream* stream, const void* bytes, vst3::int32 size) {
  if (stream == nullptr || bytes == nullptr || size < 0) return false;
  const auto* at = static_cast<const uint8_t*>(bytes);
  for (vst3::int32 done = 0; done < size;) {
    vst3::int32 written = 0;
    if (stream->write(const_cast<uint8_t*>(at + done), size - done, &written) != vst3::kResultOk) {
      return false;
    }
    if (written <= 0 || written > size - done) return false;
    done += written;
  }
  return true;
}

bool ReadProgramStateBytes(IPluginBase& plugin, vst3::IBStream* stream, IStateChunk& chunk) {
  // The current state's size is every state's size: the parameters are fixed.
  if (!SaveProgramState(plugin, chunk) || chunk.Size() <= 0) return false;
  // Reads straight into the chunk, so a failure partway leaves stream bytes ahead of the saved
  // ones.
  return ReadStreamBytes(stream, chunk.MutableData(), chunk.Size());
}
