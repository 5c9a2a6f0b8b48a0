#pragma once
#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/descriptor.h"

// Audio files through libsndfile, as interleaved 32-bit float frames.

struct AudioFormat {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;          // the frames the file holds
  int64_t promisedFrames = 0;  // the frames its header promises; more when it is cut short
  int format = 0;              // libsndfile's format word: container | sub-format
};

// A text tag (title, artist, ...) as libsndfile's SF_STR_* id and its text.
struct AudioTag {
  int id;
  std::string text;
};
using AudioTags = std::vector<AudioTag>;

class AudioFileCloser {
 public:
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using AudioFileHandle = std::unique_ptr<SNDFILE, AudioFileCloser>;

// Reads any format libsndfile knows, in blocks.
class AudioReader {
 public:
  // path "-" reads standard input to its end first, so any format can be read
  // from a pipe.
  struct OpenResult;
  static OpenResult Open(const std::string& path);

  const AudioFormat& Format() const { return format_; }
  // The tags a new file may carry over: every text but the writing software.
  const AudioTags& Tags() const { return tags_; }
  // Reads up to frames frames; fewer only at the end of the file. Negative
  // on a read error, with Error() telling why.
  int64_t Read(float* interleaved, int64_t frames);
  std::string Error() const;

 private:
  AudioReader(Descriptor fd, AudioFileHandle file, const AudioFormat& format, AudioTags tags)
      : fd_(std::move(fd)), file_(std::move(file)), format_(format), tags_(std::move(tags)) {}

  // Members are destroyed in reverse order: libsndfile lets go before the descriptor closes.
  Descriptor fd_;
  AudioFileHandle file_;
  AudioFormat format_;
  AudioTags tags_;
};

struct AudioReader::OpenResult {
  std::optional<AudioReader> reader;
  std::string error;
};

// Writes a new file. Integer samples beyond full scale are clipped, not
// wrapped; no time stamp is written, so the same audio gives the same bytes.
class AudioWriter {
 public:
  struct CreateResult;
  // A file at path, its format chosen by its extension (float where the
  // container holds it).
  static CreateResult Create(const std::string& path, int sampleRate, int channels);
  // Into the open, empty file fd, which stays open and the caller's; name is
  // for messages. Tags the format cannot carry are left out.
  static CreateResult OnDescriptor(int fd, const std::string& name, int format, int sampleRate,
                                   int channels, const AudioTags& tags);

  // False on a write error, with Error() telling why.
  bool Write(const float* interleaved, int64_t frames);
  // Completes the file; the reason it could not be completed, or an empty text.
  std::string Finish();
  std::string Error() const;

 private:
  explicit AudioWriter(AudioFileHandle file) : file_(std::move(file)) {}
  static CreateResult Prepared(SNDFILE* file, const std::string& name, const AudioTags& tags);

  AudioFileHandle file_;
};

struct AudioWriter::CreateResult {
  std::optional<AudioWriter> writer;
  std::string error;
};

// Writes a whole interleaved signal; the reason it failed, or an empty text.
std::string WriteAudioFile(const std::string& path, int sampleRate, int channels,
                           const std::vector<float>& interleaved);
