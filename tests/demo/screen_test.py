"""What make demo printed fits a screen or two: at most 120 lines, none
wider than 100 columns. The rest of what the programs print is in the log.

  screen_test.py SCREEN_FILE"""

import sys
from pathlib import Path

MOST_LINES = 120
MOST_COLUMNS = 100


def problems(lines):
    found = []
    if len(lines) > MOST_LINES:
        found.append(f"{len(lines)} lines, more than {MOST_LINES}")
    for number, line in enumerate(lines, 1):
        if len(line) > MOST_COLUMNS:
            found.append(f"line {number} is {len(line)} columns wide: {line[:60]}...")
    return found


if __name__ == "__main__":
    lines = Path(sys.argv[1]).read_text(encoding="utf-8").splitlines()
    found = problems(lines)
    for problem in found:
        print(f"the demonstration's screen: {problem}")
    sys.exit(1 if found else 0)
