#!/usr/bin/env python3
"""Writes an uncompressed Windows bitmap filled with one value, for a
module's resources. Reproducible: the same arguments give the same bytes.

  make_bitmap.py OUT WIDTH HEIGHT 8 INDEX RRGGBB...   palette image, every pixel INDEX
  make_bitmap.py OUT WIDTH HEIGHT 24 RRGGBB           true-colour image, every pixel RRGGBB
"""
import struct
import sys


def bgr(colour):
    value = int(colour, 16)
    return bytes(((value) & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF))


def main(argv):
    out, width, height, bits = argv[1], int(argv[2]), int(argv[3]), int(argv[4])
    if bits == 8:
        index = int(argv[5])
        palette = b"".join(bgr(c) + b"\0" for c in argv[6:])
        colours = len(argv) - 6
        if not 0 <= index < colours:
            sys.exit("make_bitmap: pixel index outside the palette")
        row = bytes([index]) * width
    elif bits == 24:
        palette, colours = b"", 0
        row = bgr(argv[5]) * width
    else:
        sys.exit("make_bitmap: 8 or 24 bits per pixel")
    row += b"\0" * (-len(row) % 4)  # rows are padded to whole 32-bit words
    pixels = row * height
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels),
                       2835, 2835, colours, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(out, "wb") as f:
        f.write(header + info + palette + pixels)


if __name__ == "__main__":
    main(sys.argv)
