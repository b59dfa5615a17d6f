"""The demo's picture of a heard chimebox run, rendered by a real SVG
renderer (rsvg-convert) and read back pixel by pixel: each heard stretch
sits in its row where the data's times put it, the quiet stays empty, each
request is marked on the time axis, the words stay out of the bars.

The expected spots come from the data file and the picture's published
layout (demo/chimebox_picture.py's notes), stated here on their own:

  time 0 at x = 150, the capture's end at x = 930;
  row i from y = 210 + 34 i to 210 + 34 (i + 1), its bar in the middle 24 px;
  the axis 10 px below the last row, the marks' lines crossing that gap.

  picture_test.py DATA_JSON [DATA_JSON...]"""

import json
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

DEMO = Path(__file__).resolve().parent.parent.parent / "demo"
sys.path.insert(0, str(DEMO))

import chimebox_picture  # noqa: E402

PLOT_LEFT, PLOT_RIGHT = 150, 930
ROWS_TOP, ROW, BAR_HALF = 210, 34, 12
AXIS_GAP = 10
WHITE = (255, 255, 255)


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"PNG kind {header}"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels : x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def dark(pixel, below=128):
    return sum(pixel) / 3 < below


class Rendered(unittest.TestCase):
    """One data file drawn, rendered and read back."""

    data_path = None

    @classmethod
    def setUpClass(cls):
        renderer = shutil.which("rsvg-convert")
        if not renderer:
            raise RuntimeError("rsvg-convert is missing: scripts/install-deps installs librsvg2-bin")
        cls.data = json.loads(Path(cls.data_path).read_text(encoding="utf-8"))
        with tempfile.TemporaryDirectory() as folder:
            svg, png = Path(folder) / "picture.svg", Path(folder) / "picture.png"
            chimebox_picture.write(cls.data, svg)
            subprocess.run([renderer, "--format=png", "--output", str(png), str(svg)], check=True)
            cls.width, cls.height, cls.pixels = read_png(png)

    def x(self, seconds):
        return PLOT_LEFT + seconds * (PLOT_RIGHT - PLOT_LEFT) / self.data["seconds"]

    def at(self, x, y):
        return self.pixels[int(round(y))][int(round(x))]

    def near_mark(self, x, room=4):
        return any(abs(self.x(mark["at"]) - x) <= room for mark in self.data["marks"])

    def test_not_blank_and_titled(self):
        inked = sum(1 for row in self.pixels for pixel in row if pixel != WHITE)
        self.assertGreater(inked, self.width * self.height // 50)
        title = [self.at(x, y) for y in range(12, 32) for x in range(10, 400)]
        self.assertTrue(any(dark(pixel) for pixel in title), "no title")

    def test_each_heard_stretch_in_its_row(self):
        for index, row in enumerate(self.data["rows"]):
            middle = ROWS_TOP + ROW * index + ROW / 2
            for start, end in row["bars"]:
                with self.subTest(row=row["label"], start=start):
                    inside = range(int(self.x(start)) + 2, int(self.x(end)) - 1)
                    colours = {self.at(x, middle) for x in inside} or {self.at(self.x((start + end) / 2), middle)}
                    self.assertEqual(len(colours), 1, f"the bar is not one colour: {colours}")
                    self.assertNotEqual(colours.pop(), WHITE)
                    # The bar fills its row's middle and no more.
                    centre = self.x((start + end) / 2)
                    self.assertNotEqual(self.at(centre, middle - BAR_HALF + 2), WHITE)
                    self.assertEqual(self.at(centre, middle - BAR_HALF - 3), WHITE)

    def test_quiet_stays_empty(self):
        for index, row in enumerate(self.data["rows"]):
            if row["note"]:
                continue
            middle = ROWS_TOP + ROW * index + ROW / 2
            edges = [self.x(t) for bar in row["bars"] for t in bar]
            for x in range(PLOT_LEFT + 3, PLOT_RIGHT - 3, 3):
                seconds = (x - PLOT_LEFT) * self.data["seconds"] / (PLOT_RIGHT - PLOT_LEFT)
                in_bar = any(start <= seconds <= end for start, end in row["bars"])
                if in_bar or self.near_mark(x) or any(abs(x - e) <= 2 for e in edges):
                    continue
                with self.subTest(row=row["label"], seconds=round(seconds, 2)):
                    self.assertEqual(self.at(x, middle), WHITE)

    def test_each_request_marked_on_the_axis(self):
        y = ROWS_TOP + ROW * len(self.data["rows"]) + AXIS_GAP / 2
        for mark in self.data["marks"]:
            with self.subTest(mark=mark["requests"], at=mark["at"]):
                x = self.x(mark["at"])
                self.assertTrue(any(dark(self.at(x + d, y)) for d in (-1, 0, 1)), "no mark")
                # Its words above the rows.
                words = [self.at(x + d, y2) for d in range(-8, 9) for y2 in range(70, ROWS_TOP - 8)]
                self.assertTrue(any(dark(pixel) for pixel in words), "no words for the mark")
        # Nowhere else on that line.
        for x in range(PLOT_LEFT + 2, PLOT_RIGHT - 2):
            if not self.near_mark(x):
                self.assertEqual(self.at(x, y), WHITE, f"a mark at x {x} that the data does not have")

    def test_row_labels_end_before_the_plot(self):
        for index, row in enumerate(self.data["rows"]):
            top = ROWS_TOP + ROW * index
            with self.subTest(row=row["label"]):
                label = [self.at(x, y) for y in range(top + 4, top + ROW - 4) for x in range(10, PLOT_LEFT - 10)]
                self.assertTrue(any(dark(pixel) for pixel in label), "no label")
                gap = [self.at(x, y) for y in range(top + 4, top + ROW - 4) for x in range(PLOT_LEFT - 10, PLOT_LEFT - 1)]
                self.assertTrue(all(pixel == WHITE for pixel in gap), "the label runs into the plot")

    def test_unheard_row_carries_its_note(self):
        noted = [(i, row) for i, row in enumerate(self.data["rows"]) if row["note"]]
        for index, row in noted:
            top = ROWS_TOP + ROW * index
            with self.subTest(row=row["label"]):
                self.assertEqual(row["bars"], [])
                words = [self.at(x, y) for y in range(top + 8, top + ROW - 8) for x in range(PLOT_LEFT + 6, PLOT_LEFT + 300)]
                self.assertTrue(any(dark(pixel, 160) for pixel in words), "the note is not drawn")


def main(paths):
    suite = unittest.TestSuite()
    for path in paths:
        case = type(f"Rendered_{Path(path).stem}", (Rendered,), {"data_path": path})
        suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1:]))
