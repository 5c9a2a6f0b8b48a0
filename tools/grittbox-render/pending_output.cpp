#include "tools/grittbox-render/pending_output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/grittbox-render/interrupt_cleanup.h"
#include "tools/host/anonymous_file.h"

namespace {
std::string CannotWrite(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

// A new file gets what the user's umask leaves of rw-rw-rw-, as any program's would.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Renames without replacing: atomic where the file system supports it, else
// through a hard link, which fails just as atomically on an existing name.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}
}  // namespace

std::string ExistingFileRefusal(const std::string& path) {
  return path + " exists; --no-clobber keeps it";
}

PendingOutput::BeginResult PendingOutput::Begin(const std::string& path, bool noClobber) {
  std::unique_ptr<PendingOutput> output(new PendingOutput());
  output->path_ = path;
  output->noClobber_ = noClobber;
  std::string error;
  if (path == "-") {
    output->fd_ = Descriptor(OpenAnonymousFile(error));
    if (output->fd_.Get() < 0) return {nullptr, error};
    return {std::move(output), std::string()};
  }
  // A link is followed: the file it points to is the one replaced, as an
  // editor saving through it would.
  output->target_ = path;
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (exists && noClobber) return {nullptr, ExistingFileRefusal(path)};
  char resolved[PATH_MAX];
  if (exists && realpath(path.c_str(), resolved) != nullptr) output->target_ = resolved;
  const mode_t mode = exists ? (info.st_mode & 07777) : NewFileMode();

  const size_t slash = output->target_.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : output->target_.substr(0, slash + 1);
  const std::string base =
      slash == std::string::npos ? output->target_ : output->target_.substr(slash + 1);
  std::string pattern = folder + "." + base + ".grittbox-XXXXXX";
  {
    StopSignalsHeld held;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return {nullptr, CannotWrite(path, std::strerror(errno))};
    output->fd_ = Descriptor(fd);
    output->temporary_ = pattern;
    if (!WatchPendingFile(pattern)) {
      output->Discard();
      return {nullptr, CannotWrite(path, "its name is too long")};
    }
  }
  if (fchmod(output->fd_.Get(), mode) != 0) {
    return {nullptr, CannotWrite(path, std::strerror(errno))};
  }
  return {std::move(output), std::string()};
}

PendingOutput::~PendingOutput() {
  Discard();
}

void PendingOutput::Discard() {
  if (done_ || temporary_.empty()) return;
  StopSignalsHeld held;
  unlink(temporary_.c_str());
  ForgetPendingFile();
  done_ = true;
}

std::string PendingOutput::Commit() {
  if (done_) return CannotWrite(path_, "already completed");
  if (temporary_.empty()) {
    done_ = true;
    if (lseek(fd_.Get(), 0, SEEK_SET) != 0)
      return CannotWrite("standard output", std::strerror(errno));
    const std::string copied = CopyDescriptor(fd_.Get(), STDOUT_FILENO);
    return copied.empty() ? copied : CannotWrite("standard output", copied);
  }
  // On the disk before it takes the name, so a crash cannot leave an empty
  // file where the old one was.
  if (fsync(fd_.Get()) != 0) return CannotWrite(path_, std::strerror(errno));
  StopSignalsHeld held;
  const int renamed = noClobber_ ? RenameNoReplace(temporary_.c_str(), target_.c_str())
                                 : rename(temporary_.c_str(), target_.c_str());
  if (renamed != 0) {
    const std::string error =
        errno == EEXIST ? ExistingFileRefusal(path_) : CannotWrite(path_, std::strerror(errno));
    Discard();
    return error;
  }
  ForgetPendingFile();
  done_ = true;
  return std::string();
}
