#pragma once
#include <cstddef>

#include "core/state_chunk.h"

class IPluginBase;

// The state every format saves and restores: the program chunk, an 8-byte
// header and each parameter's value as a little-endian double in index order.
// The same bytes in every format, so a state saved by one is understood by
// another.

// Replaces chunk with the current program state. Any thread; takes the
// instance lock.
bool SaveProgramState(IPluginBase& plugin, IStateChunk& chunk);

// Loads a program state from untrusted bytes. Refuses, changing nothing,
// bytes that are not exactly one program state with our header (short, cut,
// a bank or another plug-in's) or that hold a value that is not a finite
// number. Values outside a range are held to it. On success the effect and
// the editor follow. Any thread; takes the instance lock.
bool LoadProgramState(IPluginBase& plugin, const void* bytes, size_t size);
