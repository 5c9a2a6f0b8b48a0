/*
 * Picks how an output file is encoded. OutputContainerFor maps a path's extension to a row of the
 * container table. ChooseEncoding turns that row, the input's format word and the --bits request
 * into a libsndfile format word, checking each candidate with sf_format_check for the rate and
 * channel count. The other helpers tell callers whether samples beyond full scale clip, whether
 * float would fit instead, and how to name the samples in messages.
 */
#include "tools/host/audio_encoding.h"

#include <sndfile.h>
#include <strings.h>

#include <vector>

namespace {
// Float where the container holds it, so nothing the plug-in makes is clipped.
constexpr OutputContainer kContainers[] = {
    {"wav", "WAV", SF_FORMAT_WAV, 0, SF_FORMAT_FLOAT},
    {"w64", "Wave64", SF_FORMAT_W64, 0, SF_FORMAT_FLOAT},
    {"aif", "AIFF", SF_FORMAT_AIFF, 0, SF_FORMAT_FLOAT},
    {"aiff", "AIFF", SF_FORMAT_AIFF, 0, SF_FORMAT_FLOAT},
    {"au", "AU", SF_FORMAT_AU, 0, SF_FORMAT_FLOAT},
    {"caf", "CAF", SF_FORMAT_CAF, 0, SF_FORMAT_FLOAT},
    {"flac", "FLAC", SF_FORMAT_FLAC, 0, SF_FORMAT_PCM_24},
    {"ogg", "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, SF_FORMAT_VORBIS},
    {"oga", "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, SF_FORMAT_VORBIS},
    {"opus", "Ogg Opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, SF_FORMAT_OPUS},
    {"mp3", "MP3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_MPEG_LAYER_III},
};

// One --bits value, its libsndfile sub-format and the text the option spells it with; the table's
// order is the order error messages list them in.
struct BitsChoice {
  SampleBits bits;
  int subFormat;
  const char* option;
};
constexpr BitsChoice kBitsChoices[] = {
    {SampleBits::k16, SF_FORMAT_PCM_16, "16"},
    {SampleBits::k24, SF_FORMAT_PCM_24, "24"},
    {SampleBits::k32, SF_FORMAT_PCM_32, "32"},
    {SampleBits::kFloat, SF_FORMAT_FLOAT, "float"},
};

// Asks libsndfile whether a container | sub-format word takes this rate and channel count, without
// opening any file.
bool Holds(int format, int sampleRate, int channels) {
  SF_INFO info{};
  info.format = format;
  info.samplerate = sampleRate;
  info.channels = channels;
  return sf_format_check(&info) != 0;
}
}  // namespace

const OutputContainer* OutputContainerFor(const std::string& path) {
  // Standard output has no extension to go by, so it gets the table's first row, WAV.
  if (path == "-") return &kContainers[0];
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name, as in dir.v2/take, so such a path has no
  // extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  const std::string extension = path.substr(dot + 1);
  for (const OutputContainer& container : kContainers) {
    // Matching ignores case, so take.WAV finds the wav row.
    if (strcasecmp(extension.c_str(), container.extension) == 0) return &container;
  }
  return nullptr;
}

std::string KnownOutputExtensions() {
  std::string list;
  for (const OutputContainer& container : kContainers) {
    list += (list.empty() ? "." : ", .") + std::string(container.extension);
  }
  return list;
}

EncodingChoice ChooseEncoding(const OutputContainer& container, int inputFormat, SampleBits bits,
                              int sampleRate, int channels) {
  EncodingChoice choice;
  // Lossy containers fix their own codec, so there is no sample size to keep or choose.
  if (container.codec != 0) {
    if (bits != SampleBits::kKeep) {
      choice.error =
          std::string(container.name) + " output has no sample size to choose; drop --bits";
      return choice;
    }
    choice.format = container.major | container.codec;
    if (!Holds(choice.format, sampleRate, channels)) {
      choice.error = std::string(container.name) + " output cannot take " +
                     std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
                     " Hz";
    }
    return choice;
  }
  if (bits == SampleBits::kKeep) {
    const int input = inputFormat & SF_FORMAT_SUBMASK;
    // Example: an unsigned 8-bit input going to a container that refuses unsigned 8-bit samples
    // tries signed 8-bit next, before the fallback.
    const int twin = input == SF_FORMAT_PCM_U8   ? SF_FORMAT_PCM_S8
                     : input == SF_FORMAT_PCM_S8 ? SF_FORMAT_PCM_U8
                                                 : input;
    // The order is the input's sub-format, then its 8-bit twin, then the container's fallback; for
    // other inputs the first two checks are the same.
    for (int sub : {input, twin, container.fallback}) {
      if (Holds(container.major | sub, sampleRate, channels)) {
        choice.format = container.major | sub;
        return choice;
      }
    }
    choice.error = std::string(container.name) + " output cannot take " + std::to_string(channels) +
                   " channels at " + std::to_string(sampleRate) + " Hz";
    return choice;
  }
  std::vector<const char*> takes;
  for (const BitsChoice& option : kBitsChoices) {
    // Sizes the container refuses are neither chosen nor offered in the error.
    if (!Holds(container.major | option.subFormat, sampleRate, channels)) continue;
    if (option.bits == bits) {
      choice.format = container.major | option.subFormat;
      return choice;
    }
    takes.push_back(option.option);
  }
  const char* asked = "";
  for (const BitsChoice& option : kBitsChoices) {
    if (option.bits == bits) asked = option.option;
  }
  choice.error = std::string(container.name) + " output cannot hold --bits " + asked + " samples";
  for (size_t i = 0; i < takes.size(); ++i) {
    // With 16, 24 and float taken, this reads "; it takes --bits 16, 24 or float".
    choice.error += i == 0 ? "; it takes --bits " : i + 1 == takes.size() ? " or " : ", ";
    choice.error += takes[i];
  }
  return choice;
}

bool ClipsBeyondFullScale(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return true;
    default:
      return false;
  }
}

bool ContainerHoldsFloat(int format, int sampleRate, int channels) {
  // Keeps only the container bits of format and puts float in as the sub-format.
  return Holds((format & SF_FORMAT_TYPEMASK) | SF_FORMAT_FLOAT, sampleRate, channels);
}

std::string DescribeSamples(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return "8-bit";
    case SF_FORMAT_PCM_16:
      return "16-bit";
    case SF_FORMAT_PCM_24:
      return "24-bit";
    case SF_FORMAT_PCM_32:
      return "32-bit";
    case SF_FORMAT_FLOAT:
      return "float";
    case SF_FORMAT_DOUBLE:
      return "64-bit float";
    case SF_FORMAT_ULAW:
      return "mu-law";
    case SF_FORMAT_ALAW:
      return "A-law";
    case SF_FORMAT_VORBIS:
      return "Vorbis";
    case SF_FORMAT_OPUS:
      return "Opus";
    case SF_FORMAT_MPEG_LAYER_III:
      return "MP3";
    default:
      return "encoded";
  }
}
