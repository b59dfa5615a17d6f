#!/usr/bin/env python3
"""Writes the gauge's bitmap: a BMP file of one colour, 24 bits per pixel.

Usage: write_bitmap.py OUTPUT WIDTH HEIGHT RED GREEN BLUE
"""
import struct
import sys


def bitmap(width, height, red, green, blue):
    row = bytes((blue, green, red)) * width
    row += b"\0" * (-len(row) % 4)  # rows are padded to four bytes
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


if __name__ == "__main__":
    out, *numbers = sys.argv[1:]
    with open(out, "wb") as f:
        f.write(bitmap(*map(int, numbers)))
