/*
 * Gives the process a scratch file with no name, and copies a stream between descriptors to its
 * end, so a caller can turn a pipe into something it can seek.
 */
#include "tools/host/anonymous_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return folder != nullptr && folder[0] != 0 ? folder : "/tmp";
}
}  // namespace

int OpenAnonymousFile(std::string& error) {
  const std::string folder = TemporaryFolder();
#ifdef O_TMPFILE
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  // File systems without unnamed files: a named one, unlinked at once.
  std::string pattern = folder + "/grittbox-XXXXXX";
  const int named = mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) {
    error = "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
    return -1;
  }
  // Unlinked at once, the file lives only as long as its descriptor.
  unlink(pattern.c_str());
  return named;
}

std::string CopyDescriptor(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got == 0) return std::string();
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    // write may take less than asked; the loop repeats until every byte of the read block is out.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return std::strerror(errno);
      }
      done += put;
    }
  }
}
