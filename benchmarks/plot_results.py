#!/usr/bin/python3
"""Time against file size, from results.json: in process on the left, whole
processes on the right, both axes logarithmic.

Usage: plot_results.py RESULTS_JSON OUT_PNG
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

SIZE_LABELS = ["10KB", "100KB", "1MB", "10MB"]

IN_PROCESS = [
    ("ours", "ours (INI document)", "C0", "o-"),
    ("ours_without_flush", "ours, flush to disk skipped", "C0", "o:"),
    ("floor", "floor: read + write anew", "k", "s--"),
    ("floor_in_place", "floor: read + write in place", "0.5", "s:"),
    ("floor_durable", "durable floor: temporary, fsync, rename", "k", "P-."),
    ("simpleini", "SimpleIni load + set + save", "C1", "^-"),
    ("inih_parse_only", "inih, parse only", "C2", "v-"),
]

WHOLE = [
    ("ours", "ours (driver)", "C0", "o-"),
    ("floor", "floor program", "k", "s--"),
    ("durable_floor", "durable floor program", "k", "P-."),
    ("simpleini", "SimpleIni program", "C1", "^-"),
    ("configparser", "Python configparser", "C3", "D-"),
    ("crudini", "crudini --set", "C4", "x-"),
    ("start_only", "empty process (/bin/true)", "0.5", "s:"),
]


def plot(results, out_png):
    files = results["files"]
    sizes = [files[label]["bytes"] for label in SIZE_LABELS]
    fig, (left, right) = plt.subplots(1, 2, figsize=(12, 5), sharey=True)

    for key, title, color, style in IN_PROCESS:
        runs = results["ini_in_process"].get(key, {})
        ys = [runs[label]["real_us"] / 1e3 if label in runs else None for label in SIZE_LABELS]
        points = [(x, y) for x, y in zip(sizes, ys) if y]
        if points:
            left.plot(*zip(*points), style, color=color, label=title)
    left.set_title("In process: one rewrite")

    for key, title, color, style in WHOLE:
        points = []
        for x, label in zip(sizes, SIZE_LABELS):
            cell = results["whole_process"].get(label, {}).get(key, {})
            if cell.get("median_ms"):
                points.append((x, cell["median_ms"]))
        if points:
            right.plot(*zip(*points), style, color=color, label=title)
    right.set_title("Whole process: start, rewrite, exit")

    for ax in (left, right):
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_xlabel("file size (bytes)")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=8)
    left.set_ylabel("wall time, median (ms)")
    fig.suptitle("Raising GRAPHICS / TEXTURE_MAX_LOAD in a generated fsx.CFG")
    fig.tight_layout()
    fig.savefig(out_png, dpi=110)
    plt.close(fig)


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    plot(results, sys.argv[2])


if __name__ == "__main__":
    main()
