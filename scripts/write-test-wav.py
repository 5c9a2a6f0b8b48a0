#!/usr/bin/env python3
"""Writes a test signal as a 32-bit float WAV file, the same bytes every time.

write-test-wav.py OUT.wav [CHANNELS]
Three seconds at 44100 Hz, stereo unless CHANNELS is 1: a chord that swells
past full scale, then a decaying burst of seeded noise, so every stage of the
effect (drive, hold, balance) has something to work on. Needs nothing beyond
Python's standard library.
"""
import math
import random
import struct
import sys

RATE = 44100
SECONDS = 3


def sample(i, channel, noise):
    t = i / RATE
    swell = 1.3 * min(1.0, t / 1.5)
    chord = sum(math.sin(2 * math.pi * f * t + channel) for f in (110.0, 164.8, 220.0 * (1 + channel / 100)))
    burst = noise.uniform(-1, 1) * math.exp(-8 * (t - 2)) if t >= 2 else 0.0
    return swell * chord / 3 + 0.6 * burst


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    channels = int(sys.argv[2]) if len(sys.argv) == 3 else 2
    noise = random.Random(19)
    frames = RATE * SECONDS
    data = bytearray()
    for i in range(frames):
        for c in range(channels):
            data += struct.pack("<f", sample(i, c, noise))
    fmt = struct.pack("<HHIIHH", 3, channels, RATE, RATE * channels * 4, channels * 4, 32)
    with open(sys.argv[1], "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        out.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        out.write(b"data" + struct.pack("<I", len(data)) + data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
