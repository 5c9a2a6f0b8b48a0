#!/usr/bin/env python3
"""Compares the samples of two float WAV files (as libsndfile writes them).

compare-wav.py A.wav B.wav [TOLERANCE]
Prints the frames, channels, differing samples and the largest difference;
exits 0 when both have the same layout and no sample differs by more than
TOLERANCE (default 0: equal sample for sample), 1 otherwise, 2 when a file
cannot be read. Needs nothing beyond Python's standard library.
"""
import array
import struct
import sys

WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAVE file")
    channels = rate = bits = fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, pos)
        body = data[pos + 8 : pos + 8 + size]
        if chunk == b"fmt ":
            fmt, channels, rate = struct.unpack_from("<HHI", body, 0)
            bits = struct.unpack_from("<H", body, 14)[0]
            if fmt == WAVE_FORMAT_EXTENSIBLE and len(body) >= 26:
                fmt = struct.unpack_from("<H", body, 24)[0]
        elif chunk == b"data":
            if fmt != WAVE_FORMAT_IEEE_FLOAT or bits != 32:
                raise ValueError(f"{path}: not 32-bit float samples")
            samples = array.array("f")
            samples.frombytes(body[: len(body) // 4 * 4])
            if sys.byteorder != "little":
                samples.byteswap()
        pos += 8 + size + (size & 1)
    if samples is None or not channels:
        raise ValueError(f"{path}: no format or no data")
    return channels, rate, samples


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tolerance = float(sys.argv[3]) if len(sys.argv) == 4 else 0.0
    try:
        a = read_float_wav(sys.argv[1])
        b = read_float_wav(sys.argv[2])
    except (OSError, ValueError, struct.error) as error:
        print(f"compare-wav: {error}", file=sys.stderr)
        return 2
    if a[0] != b[0] or a[1] != b[1] or len(a[2]) != len(b[2]):
        print(f"layouts differ: {a[0]} ch {a[1]} Hz {len(a[2])} samples, "
              f"{b[0]} ch {b[1]} Hz {len(b[2])} samples")
        return 1
    differing = 0
    largest = 0.0
    for x, y in zip(a[2], b[2]):
        if x != y:
            differing += 1
            largest = max(largest, abs(x - y))
    frames = len(a[2]) // a[0]
    print(f"{frames} frames x {a[0]} channels: {differing} samples differ, "
          f"largest difference {largest:.3g}")
    return 0 if largest <= tolerance and (tolerance > 0 or differing == 0) else 1


if __name__ == "__main__":
    sys.exit(main())
