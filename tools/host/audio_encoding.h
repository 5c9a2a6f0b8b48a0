#pragma once
#include <string>

// How an output file is encoded: its container, named by the file's
// extension, and its samples, kept from the input where the container allows.

// A container an output name may ask for.
struct OutputContainer {
  const char* extension;  // lower case, without the dot
  const char* name;       // as messages name it
  int major;              // libsndfile's SF_FORMAT_* container
  int codec;              // the sub-format of a lossy container, else 0
  int fallback;           // the sub-format when the input's cannot be kept
};

// The container for an output path ("-" is WAV on standard output), or null
// when its extension is missing or unknown.
const OutputContainer* OutputContainerFor(const std::string& path);

// The extensions OutputContainerFor knows, as ".wav, .w64, ...".
std::string KnownOutputExtensions();

// The sample format asked for on the command line.
enum class SampleBits { kKeep, k16, k24, k32, kFloat };

// The chosen libsndfile format word (container | sub-format), or why the
// request cannot be met. The error is the user's to fix, by another --bits
// or another extension.
struct EncodingChoice {
  int format = 0;
  std::string error;
};

// kKeep takes the input's sub-format when the container holds it (8-bit
// signed and unsigned stand in for each other), else the container's
// fallback. An explicit bits request the container refuses is an error that
// lists what it takes.
EncodingChoice ChooseEncoding(const OutputContainer& container, int inputFormat, SampleBits bits,
                              int sampleRate, int channels);

// True for sub-formats that store whole numbers (PCM, mu-law, A-law): samples
// beyond full scale clip there.
bool ClipsBeyondFullScale(int format);

// True when format's container also holds float samples at this rate and
// channel count: the cure for clipping there.
bool ContainerHoldsFloat(int format, int sampleRate, int channels);

// "16-bit", "24-bit", "float", "Vorbis", ...
std::string DescribeSamples(int format);
