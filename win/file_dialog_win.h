#pragma once
#include "core/heap_string.h"

// Helpers of the file dialog. Any thread; no state.

// The dialog's filter pattern for a space-separated list of extensions:
// "fxp fxb" gives "*.fxp;*.fxb". Writes at most size - 1 characters.
void FileDialogPattern(const char* extensions, char* pattern, int size);

// The extension the dialog appends to a name typed without one: the list's
// first word. Writes at most size - 1 characters.
void FileDialogDefaultExtension(const char* extensions, char* extension, int size);

// Formats into out, cut to at most limit characters.
void FormatLimited(HeapString& out, int limit, const char* format, ...);
