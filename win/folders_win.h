#pragma once
#include "core/heap_string.h"

// The folder of a file's full path, with its closing backslash: everything up
// to and including the last backslash; empty when the path has none or ends
// with it. Any thread.
void FolderOfPath(const char* path, HeapString& folder);
