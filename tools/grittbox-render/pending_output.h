#pragma once
#include <memory>
#include <string>

#include "tools/host/descriptor.h"

// An output file written under a temporary name in its final folder and
// renamed over its final name only when complete: a failed or interrupted
// write leaves an existing file as it was and no temporary beside it. "-"
// is standard output: the output is kept in a file without a name and copied
// out once complete, so a failure writes nothing half-done there either.
// Needs InstallInterruptCleanup for the interrupted case.
class PendingOutput {
 public:
  struct BeginResult;
  // noClobber refuses an existing file, now and at the rename.
  static BeginResult Begin(const std::string& path, bool noClobber);

  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  // Removes the temporary unless committed.
  ~PendingOutput();

  // The temporary file, open for reading and writing.
  int FileDescriptor() const { return fd_.Get(); }
  // Puts the complete file in place (or copies it to standard output); the
  // reason it could not, or an empty text. Call once.
  std::string Commit();

 private:
  PendingOutput() = default;
  void Discard();

  std::string path_;       // as the user named it, for messages
  std::string target_;     // the file replaced: path_, or what its link points to
  std::string temporary_;  // empty for standard output
  Descriptor fd_;
  bool noClobber_ = false;
  bool done_ = false;
};

struct PendingOutput::BeginResult {
  std::unique_ptr<PendingOutput> output;
  std::string error;
};

// The error text Begin and Commit give for --no-clobber, so callers can
// recognise it.
std::string ExistingFileRefusal(const std::string& path);
