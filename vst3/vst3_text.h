#pragma once
#include "vst3/vst3_abi.h"

// Texts between our UTF-8 strings and the UTF-16 the interfaces carry. Any
// thread.

// Writes text into out (capacity units with the terminator), cut at a whole
// character; bytes that are no UTF-8 become U+FFFD.
void Utf8ToUtf16(const char* text, vst3::char16* out, int capacity);

// Writes the zero-terminated UTF-16 text into out (size bytes with the
// terminator), cut at a whole character; a lone surrogate becomes U+FFFD.
void Utf16ToUtf8(const vst3::char16* text, char* out, int size);

// Copies text into a fixed 8-bit field and pads it with zeros.
void CopyPadded(char* out, int size, const char* text);
