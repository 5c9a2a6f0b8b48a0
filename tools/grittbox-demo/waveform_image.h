#pragma once
#include <memory>
#include <string>
#include <vector>

#include "imaging/mem_bitmap.h"

// One x position of the time axis and its label.
struct TimeTick {
  int x;
  std::string label;  // "0 s", "0.5 s", ...
};

// Ticks every step seconds from 0 to seconds (included when it falls on a
// step) across a width of pixels, where x = 0 is time 0 and x = width - 1 the
// end.
std::vector<TimeTick> TimeTicks(double seconds, double step, int width);

// What a reader needs beside the waves: the settings they were made with.
struct SoundPictureCaption {
  std::string settings;  // "Clip 60 % · Rate 30 % · ..."
  int sampleRate = 44100;
};

// The dry input in the top lane and the processed output below it, both
// interleaved with the same channel count and length: per pixel column the
// smallest and largest sample over the channels, with the column's RMS as a
// brighter core. Labelled lanes with their peak levels, the settings, and a
// time axis in seconds. Null when the size is unusable.
std::unique_ptr<PIX_MemBitmap> DrawSoundPicture(const std::vector<float>& dry,
                                                const std::vector<float>& processed, int channels,
                                                const SoundPictureCaption& caption, int width,
                                                int height);
