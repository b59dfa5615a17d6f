"""The picture of a heard chimebox run, drawn from its data file (JSON):

  {"title": text, "seconds": length of the capture,
   "rows": [{"label": text, "bars": [[from, to], ...], "note": text or null}],
   "marks": [{"at": seconds, "requests": ["SND2=2", ...]}]}

Times are seconds of the capture. Its layout is fixed, so that a reader of
the rendering can find each row and mark from the data alone:
  - time runs from x = PLOT_LEFT (0 s) to x = PLOT_RIGHT (`seconds`);
  - row i spans y = ROWS_TOP + i * ROW to ROWS_TOP + (i + 1) * ROW, a bar
    filling its middle ROW - 2 * BAR_INSET;
  - each mark is a line at its time from above the rows down to the axis,
    which lies AXIS_GAP below the last row; its words stand above the rows.
Row labels end before PLOT_LEFT; a row's note is written in its own row.

  chimebox_picture.py DATA_JSON OUT_SVG"""

import json
import sys
from html import escape
from pathlib import Path

WIDTH = 960
PLOT_LEFT = 150
PLOT_RIGHT = 930
ROWS_TOP = 210
ROW = 34
BAR_INSET = 5
AXIS_GAP = 10
BACKGROUND = "#ffffff"
MARK_COLOUR = "#333333"
GUIDE_COLOUR = "#c8c8c8"  # a mark's line across the rows, under bars and notes
COLOURS = ["#d62728", "#1f77b4", "#2ca02c", "#ff7f0e", "#7f7f7f", "#9467bd"]
MARK_LABEL_STEP = 14  # px: the least room between the words of two marks


def x_of(seconds, length):
    return PLOT_LEFT + seconds * (PLOT_RIGHT - PLOT_LEFT) / max(length, 0.01)


def svg(data):
    length = data["seconds"]
    rows = data["rows"]
    rows_bottom = ROWS_TOP + ROW * len(rows)
    axis_y = rows_bottom + AXIS_GAP
    legend_y = axis_y + 50
    height = legend_y + 80
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
             f'viewBox="0 0 {WIDTH} {height}" font-family="DejaVu Sans, sans-serif" font-size="13">',
             f'<title>{escape(data["title"])}</title>',
             f'<rect width="{WIDTH}" height="{height}" fill="{BACKGROUND}"/>',
             f'<text x="10" y="28" font-size="17" font-weight="bold">{escape(data["title"])}</text>',
             '<text x="10" y="50" font-size="12" fill="#555">Time from the first frame the device received.'
             ' Each slot plays a tone of its own pitch; a bar is where that pitch was heard.</text>']

    # Marks first, so that a bar covers the line where a sound plays.
    label_x = -MARK_LABEL_STEP
    for mark in data["marks"]:
        x = x_of(mark["at"], length)
        parts.append(f'<line x1="{x:.1f}" y1="{ROWS_TOP}" x2="{x:.1f}" y2="{rows_bottom}" '
                     f'stroke="{GUIDE_COLOUR}"/>')
        for y1, y2 in ((ROWS_TOP - 4, ROWS_TOP), (rows_bottom, axis_y)):
            parts.append(f'<line x1="{x:.1f}" y1="{y1}" x2="{x:.1f}" y2="{y2}" '
                         f'stroke="{MARK_COLOUR}" stroke-width="1.5"/>')
        label_x = max(x, label_x + MARK_LABEL_STEP)
        parts.append(f'<text transform="translate({label_x + 4.5:.1f},{ROWS_TOP - 8}) rotate(-90)" '
                     f'font-size="12" fill="{MARK_COLOUR}">{escape(" + ".join(mark["requests"]))}</text>')

    for index, row in enumerate(rows):
        top = ROWS_TOP + ROW * index
        colour = COLOURS[index % len(COLOURS)]
        parts.append(f'<text x="10" y="{top + 22}">{escape(row["label"])}</text>')
        parts.append(f'<line x1="{PLOT_LEFT}" y1="{top + ROW}" x2="{PLOT_RIGHT}" y2="{top + ROW}" stroke="#e4e4e4"/>')
        for start, end in row["bars"]:
            x = x_of(start, length)
            width = max(x_of(end, length) - x, 1)
            parts.append(f'<rect x="{x:.1f}" y="{top + BAR_INSET}" width="{width:.1f}" '
                         f'height="{ROW - 2 * BAR_INSET}" fill="{colour}"/>')
        if row.get("note"):
            # A ground of its own, so that no mark's line crosses the words.
            parts.append(f'<rect x="{PLOT_LEFT + 3}" y="{top + 8}" width="{len(row["note"]) * 6.7 + 6:.0f}" '
                         f'height="18" fill="{BACKGROUND}"/>')
            parts.append(f'<text x="{PLOT_LEFT + 6}" y="{top + 22}" font-size="12" font-style="italic" '
                         f'fill="#555">{escape(row["note"])}</text>')

    parts.append(f'<line x1="{PLOT_LEFT}" y1="{axis_y}" x2="{PLOT_RIGHT}" y2="{axis_y}" stroke="#000"/>')
    for second in range(int(length) + 1):
        x = x_of(second, length)
        parts.append(f'<line x1="{x:.1f}" y1="{axis_y}" x2="{x:.1f}" y2="{axis_y + 5}" stroke="#000"/>')
        parts.append(f'<text x="{x:.1f}" y="{axis_y + 20}" text-anchor="middle">{second} s</text>')

    parts.append(f'<rect x="10" y="{legend_y - 11}" width="24" height="12" fill="{COLOURS[0]}"/>')
    parts.append(f'<text x="42" y="{legend_y}">a slot\'s tone heard (one colour a row)</text>')
    parts.append(f'<line x1="22" y1="{legend_y + 10}" x2="22" y2="{legend_y + 26}" stroke="{MARK_COLOUR}" '
                 'stroke-width="1.5"/>')
    parts.append(f'<text x="42" y="{legend_y + 22}">a request written by the XML side (variable=code);'
                 ' the gauge honours it at the next update</text>')
    parts.append(f'<text x="42" y="{legend_y + 44}">codes: 1 play once, 2 play repeating under the slot\'s name,'
                 ' 3 stop that name; StopSND=1 stops all</text>')
    parts.append(f'<text x="42" y="{legend_y + 66}">SND5 (warm-up): a short tone that starts the sound engine'
                 ' before the rest is played</text>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def write(data, out):
    Path(out).write_text(svg(data), encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    write(json.loads(Path(sys.argv[1]).read_text(encoding="utf-8")), sys.argv[2])
