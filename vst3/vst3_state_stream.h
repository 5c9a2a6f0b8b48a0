#pragma once
#include "vst3/vst3_abi.h"

// The host's streams, which lend the state's bytes for one call. UI thread,
// inside the getState/setState/setComponentState call that lent the stream.

// Reads exactly size bytes from the stream's current position. False when the
// stream refuses, ends early (hosts report a short read as success, with the
// count) or claims more than was asked.
bool ReadStreamBytes(vst3::IBStream* stream, void* out, vst3::int32 size);

// Writes all size bytes at the stream's current position; false when the
// stream refuses or takes fewer.
bool WriteStreamBytes(vst3::IBStream* stream, const void* bytes, vst3::int32 size);

class IPluginBase;
class IStateChunk;

// Reads one program state's bytes (as many as the plug-in's own state has,
// and no more: hosts may hand a window into a longer stream) into chunk.
// False when the stream gives fewer. Takes the instance lock.
bool ReadProgramStateBytes(IPluginBase& plugin, vst3::IBStream* stream, IStateChunk& chunk);
