/*
 * Decides from a resource's file name whether it holds a PNG, and decodes such bytes from memory
 * into a bitmap.
 */
#include "graphics/image_resource.h"

#include <cstring>

#include "imaging/png_decoder.h"

namespace {
constexpr int64_t kPngSignatureSize = 8;

bool EqualsIgnoringCase(const char* text, const char* lowercase) {
  for (; *text != 0 && *lowercase != 0; ++text, ++lowercase) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *lowercase) return false;
  }
  return *text == 0 && *lowercase == 0;
}
}  // namespace

bool IsPngResourceName(const char* fileName) {
  if (fileName == nullptr || fileName[0] == 0) return false;
  const char* dot = std::strrchr(fileName, '.');
  // Without a dot the name is compared from its second character, so "xpng" matches while "png"
  // (compared as "ng") does not.
  return EqualsIgnoringCase(dot != nullptr ? dot + 1 : fileName + 1, "png");
}

PIX_MemBitmap* DecodeImageResource(const uint8_t* data, int64_t size) {
  if (data == nullptr || size < kPngSignatureSize || size > INT32_MAX) return nullptr;
  return PIX_DecodePngMemory(data, static_cast<int>(size));
}
