#!/usr/bin/env python3
"""Writes the three sounds of chimebox's example gauge: 16-bit PCM, mono,
22050 Hz, each under a second. Reproducible: every run gives the same
bytes.

  make_example_sounds.py FOLDER   writes FOLDER/SND1.wav ... SND3.wav

SND1 is a two-note chime played once; SND2 and SND3 are made to repeat
without a gap (code 2): each starts and ends in silence, so the join is
never heard as a click.
"""
import math
import os
import struct
import sys

RATE = 22050
PEAK = 0.5  # of full scale, leaving room for several sounds at once


def _note(pitch, start, length, decay, total):
    """A bell-like note: a few harmonics under a fast attack and an
    exponential decay, placed at start (seconds) in a sound of total
    seconds; raised-cosine ends so it starts and stops at zero."""
    samples = [0.0] * int(round(total * RATE))
    first, count = int(round(start * RATE)), int(round(length * RATE))
    edge = int(0.005 * RATE)
    for n in range(count):
        t = n / RATE
        envelope = math.exp(-t / decay)
        if n < edge:
            envelope *= 0.5 - 0.5 * math.cos(math.pi * n / edge)
        if count - n <= edge:
            envelope *= 0.5 - 0.5 * math.cos(math.pi * (count - n) / edge)
        wave = sum(weight * math.sin(2 * math.pi * pitch * harmonic * t)
                   for harmonic, weight in ((1, 1.0), (2, 0.25), (3, 0.08)))
        samples[first + n] = envelope * wave / 1.33
    return samples


def _mix(*parts):
    return [sum(values) for values in zip(*parts)]


SOUNDS = {
    # E5 then C5, the second over the first's ring: played once.
    "SND1.wav": lambda: _mix(_note(659.25, 0.0, 0.45, 0.18, 0.8),
                             _note(523.25, 0.3, 0.5, 0.22, 0.8)),
    # One short A5 every half second: a beeper.
    "SND2.wav": lambda: _note(880.0, 0.0, 0.14, 0.08, 0.5),
    # A4 then C#5, soft, with a rest before it comes round again.
    "SND3.wav": lambda: _mix(_note(440.0, 0.0, 0.3, 0.2, 0.8),
                             _note(554.37, 0.35, 0.3, 0.2, 0.8)),
}


def wav_bytes(samples):
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, PEAK * s)) * 32767)))
                    for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def example_sounds():
    """{file name: its bytes}, in file-name order."""
    return {name: wav_bytes(make()) for name, make in sorted(SOUNDS.items())}


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.strip().splitlines()[3].strip())
    os.makedirs(argv[1], exist_ok=True)
    for name, data in example_sounds().items():
        with open(os.path.join(argv[1], name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv)
