/*
 * Reads and writes audio through libsndfile as interleaved float frames. AudioReader::Open gets a
 * descriptor, spooling standard input into an unnamed file first so it can be seeked. It reads a
 * WAV or AIFF header's declared length to spot a cut file, then hands the descriptor to
 * libsndfile. AudioWriter's Create and OnDescriptor both end in Prepared, and Finish reports
 * whether closing succeeded.
 */
#include "tools/host/audio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/host/anonymous_file.h"
#include "tools/host/audio_encoding.h"
#include "tools/host/declared_length.h"

namespace {
// The texts a render carries over. The writing software is left out: the new
// file is written by someone else.
constexpr int kKeptTags[] = {SF_STR_TITLE,       SF_STR_ARTIST,    SF_STR_ALBUM,
                             SF_STR_DATE,        SF_STR_GENRE,     SF_STR_COMMENT,
                             SF_STR_TRACKNUMBER, SF_STR_COPYRIGHT, SF_STR_LICENSE};

// With null, sf_strerror gives the message for the latest failed open, which is how Open and
// Prepared use it.
std::string SndfileError(SNDFILE* file) {
  return sf_strerror(file);
}

// Bytes per frame of the uncompressed sub-formats, else 0.
int FrameBytes(int format, int channels) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      // Only these sub-formats have a fixed size per frame, which the promised-frame count needs;
      // compressed ones give 0.
      return channels;
    case SF_FORMAT_PCM_16:
      return 2 * channels;
    case SF_FORMAT_PCM_24:
      return 3 * channels;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4 * channels;
    case SF_FORMAT_DOUBLE:
      return 8 * channels;
    default:
      return 0;
  }
}

// Standard input, read to its end into a file without a name.
int SpoolStandardInput(std::string& error) {
  const int fd = OpenAnonymousFile(error);
  if (fd < 0) return -1;
  const std::string copied = CopyDescriptor(STDIN_FILENO, fd);
  // The copy leaves the offset at the end; rewinding lets libsndfile read the header from the
  // start.
  if (!copied.empty() || lseek(fd, 0, SEEK_SET) != 0) {
    // errno is consulted only when the copy succeeded and lseek failed.
    error = "cannot read standard input: " + (copied.empty() ? std::strerror(errno) : copied);
    close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

AudioReader::OpenResult AudioReader::Open(const std::string& path) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "standard input" : path;
  std::string error;
  Descriptor fd(standardInput ? SpoolStandardInput(error)
                              : open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    // SpoolStandardInput has already written its own reason; open's reason is still in errno.
    return {std::nullopt,
            error.empty() ? "cannot read " + name + ": " + std::strerror(errno) : error};
  }
  // Read before libsndfile takes the descriptor, with pread, so the offset stays at 0.
  const DeclaredAudio declared = ReadDeclaredAudio(fd.Get());
  SF_INFO info{};
  // SF_FALSE: libsndfile does not close fd; fd_ does, after the handle, by member order.
  AudioFileHandle file(sf_open_fd(fd.Get(), SFM_READ, &info, SF_FALSE));
  if (file == nullptr) return {std::nullopt, "cannot read " + name + ": " + SndfileError(nullptr)};
  AudioFormat format;
  format.sampleRate = info.samplerate;
  format.channels = info.channels;
  format.frames = info.frames;
  format.promisedFrames = info.frames;
  format.format = info.format;
  const int frameBytes = FrameBytes(info.format, info.channels);
  // Example: 16-bit stereo is 4 bytes a frame, so a header declaring 400000 bytes in a file
  // holding 100000 promises 100000 frames while frames stays 25000.
  if (declared.known && frameBytes > 0 && declared.declaredBytes > declared.heldBytes) {
    format.promisedFrames = static_cast<int64_t>(declared.declaredBytes / frameBytes);
  }
  AudioTags tags;
  for (int id : kKeptTags) {
    const char* text = sf_get_string(file.get(), id);
    // Empty texts are skipped, so no blank tag is written later.
    if (text != nullptr && text[0] != 0) tags.push_back({id, text});
  }
  return {AudioReader(std::move(fd), std::move(file), format, std::move(tags)), std::string()};
}

int64_t AudioReader::Read(float* interleaved, int64_t frames) {
  const sf_count_t got = sf_readf_float(file_.get(), interleaved, frames);
  // A short count alone means the end of the file; it is an error only when libsndfile also
  // reports one.
  if (got < frames && sf_error(file_.get()) != SF_ERR_NO_ERROR) return -1;
  return got;
}

std::string AudioReader::Error() const {
  return SndfileError(file_.get());
}

AudioWriter::CreateResult AudioWriter::Prepared(SNDFILE* opened, const std::string& name,
                                                const AudioTags& tags) {
  if (opened == nullptr)
    return {std::nullopt, "cannot write " + name + ": " + SndfileError(nullptr)};
  AudioFileHandle file(opened);
  // The float containers' PEAK chunk holds the time of writing.
  sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // Integer formats would wrap samples beyond full scale; clip them instead.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  for (const AudioTag& tag : tags) sf_set_string(file.get(), tag.id, tag.text.c_str());
  return {AudioWriter(std::move(file)), std::string()};
}

AudioWriter::CreateResult AudioWriter::Create(const std::string& path, int sampleRate,
                                              int channels) {
  const OutputContainer* container = OutputContainerFor(path);
  if (container == nullptr) {
    return {std::nullopt, "cannot write " + path + ": name it " + KnownOutputExtensions()};
  }
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  // Create uses the container's fallback sub-format and carries no tags.
  info.format = container->major | container->fallback;
  if (!sf_format_check(&info)) {
    return {std::nullopt, "cannot write " + path + ": this audio format does not take " +
                              std::to_string(channels) + " channels at " +
                              std::to_string(sampleRate) + " Hz"};
  }
  return Prepared(sf_open(path.c_str(), SFM_WRITE, &info), path, AudioTags());
}

AudioWriter::CreateResult AudioWriter::OnDescriptor(int fd, const std::string& name, int format,
                                                    int sampleRate, int channels,
                                                    const AudioTags& tags) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  // SF_FALSE leaves fd open for the caller.
  return Prepared(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE), name, tags);
}

bool AudioWriter::Write(const float* interleaved, int64_t frames) {
  return sf_writef_float(file_.get(), interleaved, frames) == frames;
}

std::string AudioWriter::Error() const {
  return SndfileError(file_.get());
}

std::string AudioWriter::Finish() {
  if (file_ == nullptr) return std::string();
  // release comes first, so the handle's closer does not close the file again.
  const int status = sf_close(file_.release());
  // A nonzero status is a libsndfile error number, turned into its text.
  return status == 0 ? std::string() : sf_error_number(status);
}

std::string WriteAudioFile(const std::string& path, int sampleRate, int channels,
                           const std::vector<float>& interleaved) {
  AudioWriter::CreateResult created = AudioWriter::Create(path, sampleRate, channels);
  if (!created.writer) return created.error;
  // channels must be above zero; a trailing partial frame is dropped by the division.
  const auto frames = static_cast<int64_t>(interleaved.size() / channels);
  if (!created.writer->Write(interleaved.data(), frames)) {
    return "cannot write " + path + ": " + created.writer->Error();
  }
  const std::string closing = created.writer->Finish();
  // A failure to close is reported apart from a write failure.
  return closing.empty() ? closing : "cannot complete " + path + ": " + closing;
}
