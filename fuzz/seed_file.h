#pragma once
#include <cstdio>
#include <string>

// Writes one seed input of a fuzzer into dir. False, having said why on
// stderr, when the file cannot be written whole.
inline bool WriteSeedFile(const char* fuzzer, const std::string& dir, const char* name,
                          const void* bytes, size_t size) {
  const std::string path = dir + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file != nullptr && std::fwrite(bytes, 1, size, file) == size;
  const bool closed = file != nullptr && std::fclose(file) == 0;
  if (!written || !closed) std::fprintf(stderr, "%s: cannot write %s\n", fuzzer, path.c_str());
  return written && closed;
}
