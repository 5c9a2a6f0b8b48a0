#pragma once
#include <cstdint>

// What a WAV or AIFF header says about the length of its audio, beside what
// the file holds: libsndfile quietly reads a cut file up to its end, and a
// user should learn that the rest is missing.
struct DeclaredAudio {
  bool known = false;          // a WAV or AIFF header with a real length
  uint64_t declaredBytes = 0;  // the audio data's length as the header gives it
  uint64_t heldBytes = 0;      // the bytes of audio data the file holds
};

// Reads the header of the open file fd (from its start, leaving the offset
// alone). Not known for other containers, for a header without a data chunk,
// and for the placeholder lengths that streaming writers put in a header they
// cannot go back to.
DeclaredAudio ReadDeclaredAudio(int fd);
