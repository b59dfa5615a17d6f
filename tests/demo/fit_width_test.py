"""The demo's folding of long lines: every line of the result within the
width, no word lost or moved, an item of a list kept on one line, each
continuation indented under its line; lines that fit stay as they are.
The cases are lines the demonstration printed too wide."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "demo"))

import fit_width  # noqa: E402

LONG = [
    "  heard: quiet 30 ms, SND5 100 ms, quiet 1430 ms, SND1 300 ms, quiet 420 ms, SND2 1030 ms,"
    " quiet 500 ms, SND1 300 ms, quiet 420 ms, SND3 730 ms, quiet 1150 ms",
    "  SND4 not heard: SND4=2 came in the update of a StopSND=1, which the gauge passes on after the"
    " slots' calls: stopped as it started",
    "Shown: GaugeSound.dll under Wine played SND1, SND2, SND3, SND5 (warm-up), each bar after its request's"
    " mark; SND4 was not heard, the note in its row says why (the picture: build/demo/chimebox-demo.png).",
    '  SimConnect: SimConnect_Open(client "Open and Close", window 0x0, user_event 0, event 0x0, config 0)'
    " opened handle 1",
    "  " + "x" * 130,
]


class Fit(unittest.TestCase):
    def test_long_lines_fold_within_the_width_keeping_every_word(self):
        for line in LONG:
            folded = fit_width.fit(line, 100)
            self.assertGreater(len(folded), 1, line)
            self.assertTrue(all(len(part) <= 100 for part in folded), folded)
            self.assertEqual("".join("".join(folded).split()), "".join(line.split()))
            indent = len(line) - len(line.lstrip(" "))
            self.assertTrue(folded[0].startswith(line[:indent + 1]), folded)
            for part in folded[1:]:
                self.assertTrue(part.startswith(" " * (indent + 4)), folded)

    def test_a_list_item_stays_on_one_line(self):
        folded = fit_width.fit(LONG[0], 100)
        for item in ("SND1 300 ms", "SND2 1030 ms", "quiet 1150 ms"):
            self.assertTrue(any(item in part for part in folded), (item, folded))

    def test_a_line_that_fits_is_left_as_it_is(self):
        line = "  | " + "y" * 96
        self.assertEqual(fit_width.fit(line, 100), [line])


if __name__ == "__main__":
    unittest.main()
