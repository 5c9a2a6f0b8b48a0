#include "imaging/utf8.h"

namespace {
bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// True if the n bytes after text[0] are continuation bytes, reading none past
// the first that is not (a terminating zero never is) nor past available.
bool ContinuationsFollow(const unsigned char* text, int n, int available) {
  if (available >= 0 && available - 1 < n) return false;
  for (int i = 1; i <= n; ++i) {
    if (!IsContinuation(text[i])) return false;
  }
  return true;
}

constexpr uint16_t kSpace = 32;
}  // namespace

int PIX_DecodeUtf8Char(const char* text, uint16_t* out, int count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const unsigned char lead = bytes[0];
  uint16_t code = lead;
  int used = 1;
  if (lead >= 0xC2 && lead <= 0xDF && ContinuationsFollow(bytes, 1, count)) {
    code = static_cast<uint16_t>((lead & 0x1F) << 6 | (bytes[1] & 0x3F));
    used = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF && ContinuationsFollow(bytes, 2, count)) {
    code = static_cast<uint16_t>((lead & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F));
    used = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4 && ContinuationsFollow(bytes, 3, count)) {
    code = kSpace;
    used = 4;
  }
  if (out != nullptr) *out = code;
  return used;
}

bool PIX_HasUtf8Sequence(const char* text, int count) {
  if (text == nullptr) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; (count < 0 || i < count) && bytes[i] != 0; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0xC2) continue;
    const int available = count < 0 ? -1 : count - i;
    // The fourth byte of a four-byte form is not looked at.
    if (c <= 0xDF ? ContinuationsFollow(bytes + i, 1, available)
                  : c <= 0xF4 && ContinuationsFollow(bytes + i, 2, available)) {
      return true;
    }
  }
  return false;
}
