"""Plays the XML-side scenario of chimebox through the real GaugeSound.dll
into a capture, then keeps what was heard: a WAV file, the picture's data
(JSON: which slot sounded when, and when each request was written, in the
capture's time), the picture as SVG and as PNG rendered by rsvg-convert.
The bench's own lines go to LOG.

  chimebox_heard.py BUILD_DIR DIST_DIR WINE_PREFIX OUT_DIR LOG"""

import contextlib
import json
import re
import shutil
import subprocess
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "heard"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import capture  # noqa: E402
import chimebox_picture  # noqa: E402
import heard  # noqa: E402

WARM_UP_SLOT = 5
REQUEST = re.compile(r"^> xml (\d+) \(>L:XML(\w+),number\)")


class RequestLog:
    """Watches the bench's lines as they come: each request it writes is
    stamped with the capture's length at that moment, and the requests
    written before one update are honoured together."""

    def __init__(self, capture_path):
        self.capture_path = capture_path
        self.updates = []  # one list of (seconds, "SND2=2") per update
        self.pending = []

    def captured_seconds(self):
        size = sum(part.stat().st_size for part in heard.capture_files(self.capture_path))
        return size // 4 / heard.RATE  # 16-bit stereo frames

    def __call__(self, line):
        request = REQUEST.match(line)
        if request:
            self.pending.append((self.captured_seconds(), f"{request.group(2)}={request.group(1)}"))
        elif line.startswith("> update") and self.pending:
            self.updates.append(self.pending)
            self.pending = []


def write_wav(capture_path, out):
    frames = b"".join(part.read_bytes() for part in heard.capture_files(capture_path))
    with wave.open(str(out), "wb") as wav:
        wav.setnchannels(2)
        wav.setsampwidth(2)
        wav.setframerate(heard.RATE)
        wav.writeframes(frames)


def bars(runs, pitch):
    """The stretches, in seconds, of the runs that are the pitch."""
    found, at = [], 0
    for label, count in runs:
        if label == pitch:
            found.append([round(at * heard.WINDOW / heard.RATE, 3),
                          round((at + count) * heard.WINDOW / heard.RATE, 3)])
        at += count
    return found


def unheard_note(slot, updates):
    """Why a slot that was asked to play has no bar, where the requests say."""
    name = f"SND{slot}"
    for requests in updates:
        asked = [r for _, r in requests if r in (f"{name}=1", f"{name}=2")]
        if asked and "StopSND=1" in [r for _, r in requests]:
            return (f"not heard: {asked[0]} came in the update of a StopSND=1, which the gauge passes"
                    " on after the slots' calls: stopped as it started")
    return "not heard"


def picture_data(runs, slots, updates, seconds):
    rows = []
    for slot in sorted(slots):
        found = bars(runs, slots[slot])
        label = f"SND{slot}" + (" (warm-up)" if slot == WARM_UP_SLOT else "")
        rows.append({"label": label, "bars": found, "note": None if found else unheard_note(slot, updates)})
    marks = [{"at": round(requests[0][0], 3), "requests": [r for _, r in requests]} for requests in updates]
    return {"title": "chimebox.gau and GaugeSound.dll under Wine: what the sound device played",
            "seconds": round(seconds, 3), "rows": rows, "marks": marks}


def after_request(row, marks):
    """Whether every bar of the row begins after a mark asking its slot to play."""
    name = row["label"].split()[0]
    starts = [m["at"] for m in marks if f"{name}=1" in m["requests"] or f"{name}=2" in m["requests"]]
    return all(any(at <= start for at in starts) for start, _ in row["bars"])


def shown_sentence(data):
    heard_rows = [row for row in data["rows"] if row["bars"]]
    names = ", ".join(row["label"] for row in heard_rows)
    if all(after_request(row, data["marks"]) for row in heard_rows):
        sentence = f"Shown: GaugeSound.dll under Wine played {names}, each bar after its request's mark"
    else:
        sentence = f"Shown: GaugeSound.dll under Wine played {names}, not all of them after a request's mark"
    for row in data["rows"]:
        if not row["bars"]:
            sentence += f"; {row['label']} was not heard, the note in its row says why"
    return sentence + " (the picture: build/demo/chimebox-demo.png)."


def render_png(svg_path, png_path):
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is missing: scripts/install-deps installs librsvg2-bin")
    subprocess.run(["rsvg-convert", "--format=png", "--output", str(png_path), str(svg_path)], check=True)


def main(build, dist, prefix, out_dir, log):
    out = Path(out_dir)
    folder = capture.Folder(build, "chimebox demo", root=out / "chimebox_run")
    requests = RequestLog(folder.capture)
    with open(log, "a", encoding="utf-8") as log_file, contextlib.redirect_stdout(log_file):
        pitches = capture.run_chimebox(folder, dist, build, prefix, on_line=requests)
    slots = dict(pitches)
    slots[WARM_UP_SLOT] = capture.WARM_UP
    labels = heard.windows(heard.read_capture(folder.capture), list(slots.values()))
    runs = heard.runs(labels)
    data = picture_data(runs, slots, requests.updates, len(labels) * heard.WINDOW / heard.RATE)

    paths = {kind: out / f"chimebox-demo.{kind}" for kind in ("wav", "json", "svg", "png")}
    write_wav(folder.capture, paths["wav"])
    paths["json"].write_text(json.dumps(data, indent=1) + "\n", encoding="utf-8")
    chimebox_picture.write(data, paths["svg"])
    render_png(paths["svg"], paths["png"])
    shutil.rmtree(folder.root / "home", ignore_errors=True)

    by_pitch = {p: f"SND{slot}" for slot, p in slots.items()}
    print("  requests written:", ", ".join(" + ".join(r for _, r in u) for u in requests.updates))
    print("  heard:", ", ".join(f"{by_pitch.get(label, label)} {count * 10} ms" for label, count in runs))
    for row in data["rows"]:
        if row["note"]:
            print(f"  {row['label']} {row['note']}")
    print(f"  kept in {out}/: " + ", ".join(p.name for p in paths.values()))
    print(shown_sentence(data))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(*sys.argv[1:])
