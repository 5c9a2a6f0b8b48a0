#include "tools/host/declared_length.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {
// Streaming writers (sox, ffmpeg and others, writing into a pipe) leave a
// length near the 32-bit limit, or zero, since they cannot seek back.
constexpr uint64_t kPlaceholderFrom = 0x7FFFF000u;
// A header walk that finds no audio within this many chunks gives up.
constexpr int kMaxChunks = 256;

uint32_t Little32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Big32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool ReadAt(int fd, uint64_t offset, uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// Walks the chunks after a 12-byte RIFF or FORM header to the audio chunk.
DeclaredAudio WalkChunks(int fd, uint64_t fileSize, bool bigEndian, const char* audioId) {
  DeclaredAudio found;
  uint64_t offset = 12;
  for (int i = 0; i < kMaxChunks && offset + 8 <= fileSize; ++i) {
    uint8_t header[16];
    if (!ReadAt(fd, offset, header, 8)) return found;
    const uint64_t size = bigEndian ? Big32(header + 4) : Little32(header + 4);
    if (std::memcmp(header, audioId, 4) != 0) {
      offset += 8 + size + (size & 1);  // chunks are padded to even lengths
      continue;
    }
    uint64_t start = offset + 8;
    uint64_t declared = size;
    if (bigEndian) {
      // AIFF's SSND chunk opens with an offset and a block size before the audio.
      if (size < 8 || !ReadAt(fd, start, header + 8, 8)) return found;
      const uint64_t skip = 8 + Big32(header + 8);
      if (skip > size) return found;
      start += skip;
      declared -= skip;
    }
    if (size == 0 || size >= kPlaceholderFrom) return found;
    found.known = true;
    found.declaredBytes = declared;
    found.heldBytes = fileSize > start ? fileSize - start : 0;
    return found;
  }
  return found;
}
}  // namespace

DeclaredAudio ReadDeclaredAudio(int fd) {
  struct stat info {};
  uint8_t header[12];
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadAt(fd, 0, header, sizeof header)) {
    return DeclaredAudio();
  }
  const auto fileSize = static_cast<uint64_t>(info.st_size);
  if (std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) {
    return WalkChunks(fd, fileSize, false, "data");
  }
  if (std::memcmp(header, "FORM", 4) == 0 &&
      (std::memcmp(header + 8, "AIFF", 4) == 0 || std::memcmp(header + 8, "AIFC", 4) == 0)) {
    return WalkChunks(fd, fileSize, true, "SSND");
  }
  return DeclaredAudio();
}
