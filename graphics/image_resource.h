#pragma once
#include <cstdint>

class PIX_MemBitmap;

// The steps of loading an editor image from the library's resources that do
// not depend on where the bytes live; the window hosts find the bytes.

// Whether a resource's file name asks for a PNG: the text after its last "."
// equals "png" in any case; a name without "." is compared from its second
// character. Null and empty names never match.
bool IsPngResourceName(const char* fileName);

// Decodes a PNG resource's bytes into a new bitmap, or null when there are
// fewer than 8 bytes (no PNG signature fits) or they do not decode.
PIX_MemBitmap* DecodeImageResource(const uint8_t* data, int64_t size);
