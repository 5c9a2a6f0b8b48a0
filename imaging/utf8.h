#pragma once
// The UTF-8 that text drawing reads: one character at a time, as 16-bit codes.
#include <cstdint>

// Decodes the character at text, storing its code in out (if not null), and
// returns the bytes it took (1 to 4). A lead byte without its continuation
// bytes stands for itself (1 byte); a four-byte character becomes a space, as
// its code does not fit 16 bits. count limits the bytes read (-1: the text
// ends at its terminating zero). Any thread.
int PIX_DecodeUtf8Char(const char* text, uint16_t* out, int count = -1);

// True if the text holds at least one multi-byte sequence; false for null.
// count as above. Any thread.
bool PIX_HasUtf8Sequence(const char* text, int count = -1);
