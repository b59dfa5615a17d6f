"""The heard demo's data, from what was heard and the requests written, by
the rules the chimebox read-me gives: a request is honoured at the next
update, and a stop-all reaches GaugeSound after every slot's request of the
same update, so a sound started there is stopped as it starts."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "demo"))

import chimebox_heard  # noqa: E402

P1, P4 = 400.0, 700.0  # the tones of slots 1 and 4


class HeardData(unittest.TestCase):
    def test_bars_are_the_pitch_runs_in_seconds(self):
        # (runs of 10 ms windows, pitch, stretches in seconds)
        table = [
            ([("quiet", 3), (P1, 30), ("quiet", 2), (P1, 4)], P1, [[0.03, 0.33], [0.35, 0.39]]),
            ([(P1, 10), (P4, 5)], P4, [[0.1, 0.15]]),
            ([("quiet", 50), ("other", 3)], P1, []),
        ]
        for runs, pitch, expected in table:
            with self.subTest(runs=runs, pitch=pitch):
                self.assertEqual(chimebox_heard.bars(runs, pitch), expected)

    def test_an_unheard_start_is_explained_only_by_a_stop_all_of_its_update(self):
        # (requests of each update, whether the note names the stop-all)
        table = [
            ([[(1.0, "SND4=2"), (1.0, "StopSND=1")]], True),
            ([[(1.0, "SND4=1"), (1.0, "StopSND=1")]], True),
            ([[(1.0, "SND4=2")], [(1.5, "StopSND=1")]], False),  # a later update: the sound had its time
            ([[(1.0, "SND4=3"), (1.0, "StopSND=1")]], False),  # a stop is no start
            ([[(1.0, "SND40=2"), (1.0, "StopSND=1")]], False),  # another slot
        ]
        for updates, explained in table:
            with self.subTest(updates=updates):
                note = chimebox_heard.unheard_note(4, updates)
                self.assertTrue(note.startswith("not heard"))
                self.assertEqual("StopSND=1" in note, explained, note)

    def test_a_bar_counts_as_asked_for_only_after_its_slots_start_request(self):
        marks = [{"at": 1.0, "requests": ["SND1=1"]}, {"at": 2.0, "requests": ["SND2=2", "StopSND=1"]}]
        table = [
            ({"label": "SND1", "bars": [[1.04, 1.34]]}, True),
            ({"label": "SND1", "bars": [[0.5, 0.8]]}, False),  # before its request
            ({"label": "SND2", "bars": [[1.5, 1.8]]}, False),  # before its request, after another slot's
            ({"label": "SND5 (warm-up)", "bars": [[2.5, 2.6]]}, False),  # never asked for
            ({"label": "SND2", "bars": []}, True),
        ]
        for row, expected in table:
            with self.subTest(row=row):
                self.assertEqual(chimebox_heard.after_request(row, marks), expected)


if __name__ == "__main__":
    unittest.main()
