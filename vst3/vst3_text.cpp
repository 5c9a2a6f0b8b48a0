/*
 * Converts between UTF-8 and UTF-16 and fills fixed 8-bit fields. The UTF-8 decoder takes the
 * number of continuation bytes from the lead byte. It yields U+FFFD for a bad lead byte, a broken
 * sequence, an overlong form, a surrogate or anything past U+10FFFF. Both converters stop before a
 * character that would not fit beside the terminator, so output always ends whole and
 * zero-terminated.
 */
#include "vst3/vst3_text.h"

#include <cstring>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// The code point at text, advancing it past the sequence.
char32_t DecodeUtf8(const unsigned char*& text) {
  const unsigned lead = *text++;
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    if ((*text & 0xC0) != 0x80) return kReplacement;  // cut short: resume at this byte
    cp = (cp << 6) | (*text++ & 0x3F);
  }
  // Indexed by continuation count to reject overlong forms: C0 80 decodes to 0, below 0x80, so it
  // becomes U+FFFD.
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return kReplacement;
  }
  return cp;
}

int EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}
}  // namespace

void Utf8ToUtf16(const char* text, vst3::char16* out, int capacity) {
  // With no room at all not even a terminator is written.
  if (out == nullptr || capacity <= 0) return;
  int n = 0;
  // A null text converts as empty and yields just the terminator.
  const auto* at = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  while (*at != 0) {
    const char32_t cp = DecodeUtf8(at);
    const int units = cp >= 0x10000 ? 2 : 1;
    // Keeps one unit for the terminator: at n = 1 with capacity 3 a surrogate pair gives 1 + 2 = 3
    // and stops.
    if (n + units >= capacity) break;
    if (units == 2) {
      // U+1F600 gives 0xF600 after subtracting 0x10000, so 0xD83D then 0xDE00.
      out[n++] = static_cast<vst3::char16>(0xD800 + ((cp - 0x10000) >> 10));
      out[n++] = static_cast<vst3::char16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<vst3::char16>(cp);
    }
  }
  out[n] = 0;
}

void Utf16ToUtf8(const vst3::char16* text, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  int n = 0;
  for (const vst3::char16* at = text; at != nullptr && *at != 0;) {
    char32_t cp = *at++;
    // The terminator fails the low-surrogate test, so a high surrogate at the end reads no
    // further.
    if (cp >= 0xD800 && cp <= 0xDBFF && *at >= 0xDC00 && *at <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*at++ - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    char bytes[4];
    const int length = EncodeUtf8(cp, bytes);
    // Same terminator reservation as in Utf8ToUtf16, counted in bytes.
    if (n + length >= size) break;
    std::memcpy(out + n, bytes, static_cast<size_t>(length));
    n += length;
  }
  out[n] = 0;
}

void CopyPadded(char* out, int size, const char* text) {
  if (out == nullptr || size <= 0) return;
  std::memset(out, 0, static_cast<size_t>(size));
  // Copies at most size - 1 bytes, so the zeroed last byte always terminates.
  if (text != nullptr) std::strncpy(out, text, static_cast<size_t>(size - 1));
}
