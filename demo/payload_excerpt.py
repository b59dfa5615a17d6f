"""The few lines of a payload.gau bench run that show the values reaching
the aircraft: the link opened, every value the XML side set as sent (the
define's datum and units from its definition; the stations or tanks it
left at 0 counted), the flags reset, the link closed. Reads the bench's
output on standard input.

  payload_excerpt.py < BENCH_OUTPUT"""

import re
import sys

DEFINITION = re.compile(r'SimConnect_AddToDataDefinition\(handle \d+, define (\d+), datum "([^"]+)", units "([^"]+)"')
SENT = re.compile(r"SimConnect_SetDataOnSimObject\(handle \d+, define (\d+), .* data (\S+) \[")
# The link's opening shown by its client name; its other arguments are in the log.
OPEN_ARGUMENTS = re.compile(r'(SimConnect_Open\(client "[^"]*"), [^)]*\)')
SHOWN = ("SimConnect: SimConnect_Open(", "SimConnect: SimConnect_Close(", "panel: execute_calculator_code(\"0 (>L:")


def excerpt(lines):
    """The shown lines in order, each run of SetDataOnSimObject calls as one
    block: how many were sent, and those that carry a value."""
    definitions, items = {}, []
    for line in (line.strip() for line in lines):
        if not line.startswith(("SimConnect: ", "panel: ")):
            continue  # the scenario's own lines, its checks among them
        if match := DEFINITION.search(line):
            definitions[match.group(1)] = (match.group(2), match.group(3))
        elif match := SENT.search(line):
            if not items or not isinstance(items[-1], list):
                items.append([])
            items[-1].append((match.group(1), match.group(2)))
        elif line.startswith(SHOWN):
            items.append(OPEN_ARGUMENTS.sub(r"\1, ...)", line))
    out = []
    for item in items:
        if isinstance(item, str):
            out.append(f"  {item}")
            continue
        values = [(define, value) for define, value in item if float(value) != 0]
        # Every station (or tank) is sent at each save: those the XML side
        # left at 0 send 0.
        datum = definitions.get(item[0][0], ("",))[0]
        kind = "station" if datum.startswith("PAYLOAD STATION") else "tank"
        out.append(f"  SimConnect_SetDataOnSimObject for all {len(item)} {kind}s: {len(item) - len(values)} send 0,"
                   " as the XML side left 0; the others:")
        for define, value in values:
            datum, units = definitions.get(define, ("?", ""))
            out.append(f"    define {define:>2}  {datum:<27} {value} {units}")
    return out


if __name__ == "__main__":
    print("\n".join(excerpt(sys.stdin)))
