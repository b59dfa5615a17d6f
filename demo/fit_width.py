"""Standard input to standard output with every line longer than WIDTH
(100) columns folded, each continuation indented four columns
more than its line, so that the demonstration reads without scrolling
sideways. Lines that fit are left as they are.

  fit_width.py [WIDTH] < TEXT"""

import re
import sys
import textwrap


def fit(line, width):
    """The line as it is, or folded after a comma where it has them (a list
    keeps its items whole), else at any blank."""
    if len(line) <= width:
        return [line]
    indent = line[:len(line) - len(line.lstrip(" "))]
    more = indent + "    "
    out = []
    for piece in re.split(r"(?<=,) ", line.strip(" ")):
        if out and len(out[-1]) + 1 + len(piece) <= width:
            out[-1] += " " + piece
        else:
            out += textwrap.wrap(piece, width, initial_indent=more if out else indent, subsequent_indent=more,
                                 break_long_words=True, break_on_hyphens=False)
    return out


if __name__ == "__main__":
    width = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    for line in sys.stdin.read().splitlines():
        print("\n".join(fit(line, width)))
