"""Runs an example gauge's clicks on the test bench.

Usage: run_example_clicks.py GAUGE.xml SCENARIO OUT_SCENARIO [NAME=VALUE...] -- BENCH...

SCENARIO is a bench scenario in which a line "click TOOL TIP" stands for
the Click code of the gauge's mouse area with that tool tip. The lines
are replaced by that code (an "xml" command), the result written to
OUT_SCENARIO, and the bench command BENCH... run on it with the
definitions. Every area of the gauge must be clicked at least once.
"""
import subprocess
import sys

import xml_gauge


def expand(template, clicks):
    lines, clicked = [], set()
    for number, line in enumerate(template.splitlines(), 1):
        words = line.strip().split(None, 1)
        if not words or words[0] != "click":
            lines.append(line)
            continue
        tooltip = words[1] if len(words) > 1 else ""
        if tooltip not in clicks:
            raise KeyError(f"line {number}: no area has the tool tip \"{tooltip}\"")
        clicked.add(tooltip)
        lines += [f"note click: {tooltip}", f"xml {clicks[tooltip]}"]
    missing = sorted(set(clicks) - clicked)
    if missing:
        raise KeyError("areas never clicked: " + ", ".join(f"\"{tip}\"" for tip in missing))
    return "\n".join(lines) + "\n"


def main(arguments):
    if "--" not in arguments or arguments.index("--") < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    split = arguments.index("--")
    gauge_path, template_path, out_path = arguments[:3]
    definitions, bench = arguments[3:split], arguments[split + 1:]
    clicks = xml_gauge.clicks(xml_gauge.load(gauge_path))
    with open(template_path) as f:
        scenario = expand(f.read(), clicks)
    with open(out_path, "w") as f:
        f.write(scenario)
    return subprocess.run(bench + [out_path] + definitions).returncode


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (KeyError, xml_gauge.FormError) as error:
        print(f"run_example_clicks: {error}")
        sys.exit(1)
