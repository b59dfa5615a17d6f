"""The payload part's excerpt of a bench run: the calls alone, never the
scenario's checks that quote them, each run of values sent as one block."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent.parent / "demo"))

import payload_excerpt  # noqa: E402

RUN = """> initialize
  SimConnect: SimConnect_Open(client "Open and Close", window 0x0, user_event 0, event 0x0, config 0) opened handle 1
  SimConnect: SimConnect_AddToDataDefinition(handle 1, define 0, datum "PAYLOAD STATION WEIGHT:1", units "kilogram", type 4, epsilon 0 [0x0], datum_id 0xffffffff)
  SimConnect: SimConnect_AddToDataDefinition(handle 1, define 1, datum "PAYLOAD STATION WEIGHT:2", units "kilogram", type 4, epsilon 0 [0x0], datum_id 0xffffffff)
  SimConnect: SimConnect_AddToDataDefinition(handle 1, define 2, datum "FUEL TANK CENTER LEVEL", units "percent", type 4, epsilon 0 [0x0], datum_id 0xffffffff)
> update
  panel: execute_calculator_code("(L:PAYLOAD STATION WEIGHT1,kilogram)", fvalue, null, null) -> 1, fvalue 85.5
  SimConnect: SimConnect_SetDataOnSimObject(handle 1, define 0, object 0, flags 0x0, count 0, size 8, data 85.5 [0x4055600000000000])
  SimConnect: SimConnect_SetDataOnSimObject(handle 1, define 1, object 0, flags 0x0, count 0, size 8, data 0 [0x0])
  panel: execute_calculator_code("0 (>L:PAYLOAD SAVE,bool)", null, null, null) -> 1
  SimConnect: SimConnect_SetDataOnSimObject(handle 1, define 2, object 0, flags 0x0, count 0, size 8, data -0 [0x8000000000000000])
  panel: execute_calculator_code("0 (>L:FUEL SAVE,bool)", null, null, null) -> 1
> expect_count 1 SimConnect SimConnect_SetDataOnSimObject(handle 1, define 0, object 0, flags 0x0, count 0, size 8, data 85.5 [
> kill
  SimConnect: SimConnect_Close(handle 1)
scenario passed
""".splitlines()


class Excerpt(unittest.TestCase):
    def test_calls_in_order_with_each_run_of_values_as_a_block(self):
        shown = [line.split()[:2] for line in payload_excerpt.excerpt(RUN)]
        self.assertEqual(shown, [
            ["SimConnect:", "SimConnect_Open(client"],
            ["SimConnect_SetDataOnSimObject", "for"],
            ["define", "0"],
            ["panel:", 'execute_calculator_code("0'],
            ["SimConnect_SetDataOnSimObject", "for"],
            ["panel:", 'execute_calculator_code("0'],
            ["SimConnect:", "SimConnect_Close(handle"],
        ])

    def test_a_value_is_named_by_its_definition(self):
        lines = payload_excerpt.excerpt(RUN)
        self.assertIn("for all 2 stations: 1 send 0, as the XML side left 0", lines[1])
        self.assertEqual(lines[2].split(), ["define", "0", "PAYLOAD", "STATION", "WEIGHT:1", "85.5", "kilogram"])
        self.assertIn("for all 1 tanks: 1 send 0", lines[4])  # -0 is 0 too


if __name__ == "__main__":
    unittest.main()
