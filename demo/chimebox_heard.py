"""Plays the XML-side scenario of chimebox through the real GaugeSound.dll
(the heard scenario "chimebox", run and judged by heard_run) into a
capture, then keeps what was heard: a WAV file, the picture's data (JSON:
which slot sounded when, and when each request was written, in the
capture's time), the picture as SVG and as PNG rendered by rsvg-convert.
The run's own lines go to LOG.

  chimebox_heard.py BUILD_DIR DIST_DIR WINE_PREFIX OUT_DIR LOG"""

import json
import os
import re
import shutil
import subprocess
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import chimebox_picture  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
RATE = 48000  # the capture's: 16-bit stereo frames
WINDOW_SECONDS = 0.01  # the judge's windows
WARM_UP_SLOT = 5
SLOTS = {slot: 300.0 + 100.0 * slot for slot in range(1, 5)} | {WARM_UP_SLOT: 200.0}
REQUEST = re.compile(r"^> xml (\d+) \(>L:XML(\w+),number\)")


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def read_record(path):
    """heard_run's record: the runs heard [(label, windows)], a label a
    pitch, "quiet" or "other", and the program's lines [(seconds, text)]."""
    runs, lines = [], []
    for line in path.read_text(encoding="utf-8").splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "run":
            label, count = rest.split()
            runs.append((label if label in ("quiet", "other") else float(label), int(count)))
        elif kind == "line":
            seconds, _, text = rest.partition(" ")
            lines.append((float(seconds), text))
    return runs, lines


def request_updates(lines):
    """The requests the bench wrote, stamped with the capture's length as
    each came: one list of (seconds, "SND2=2") per update, the requests
    written before one update being honoured together."""
    updates, pending = [], []
    for seconds, text in lines:
        request = REQUEST.match(text)
        if request:
            pending.append((seconds, f"{request.group(2)}={request.group(1)}"))
        elif text.startswith("> update") and pending:
            updates.append(pending)
            pending = []
    return updates


def write_wav(capture_path, out):
    # The capture, then the files ALSA numbered after it (capture.raw.0001, ...),
    # one each time the device was opened again.
    frames = b"".join(part.read_bytes() for part in sorted(capture_path.parent.glob(capture_path.name + "*")))
    with wave.open(str(out), "wb") as wav:
        wav.setnchannels(2)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames[: len(frames) // 4 * 4])


def bars(runs, pitch):
    """The stretches, in seconds, of the runs that are the pitch."""
    found, at = [], 0
    for label, count in runs:
        if label == pitch:
            found.append([round(at * WINDOW_SECONDS, 3), round((at + count) * WINDOW_SECONDS, 3)])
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
    work = out / "chimebox_run"
    shutil.rmtree(work, ignore_errors=True)
    (work / "home").mkdir(parents=True)
    capture = work / "capture.raw"
    config = (ROOT / "test_support" / "windows" / "heard_capture.asoundrc").read_text(encoding="utf-8")
    (work / "home" / ".asoundrc").write_text(config.replace("@CAPTURE@", str(capture)), encoding="utf-8")
    record = work / "heard.txt"
    env = dict(os.environ, HOME=str(work / "home"), LANG="C.UTF-8", HEARD_CAPTURE=windows_path(capture))
    command = [str(ROOT / "scripts" / "wine-run"), prefix, str(Path(build) / "tests" / "sound_player" / "heard_run.exe"),
               "chimebox", windows_path(ROOT / "kit" / "windows-kit"), windows_path(work), windows_path(record)]
    with open(log, "a", encoding="utf-8") as log_file:
        status = subprocess.run(command, env=env, stdout=log_file, stderr=subprocess.STDOUT, timeout=300).returncode
    if status != 0:
        sys.exit(f"the heard run of chimebox failed (exit status {status}); its lines are in {log}")
    runs, lines = read_record(record)
    updates = request_updates(lines)
    data = picture_data(runs, SLOTS, updates, sum(count for _, count in runs) * WINDOW_SECONDS)

    paths = {kind: out / f"chimebox-demo.{kind}" for kind in ("wav", "json", "svg", "png")}
    write_wav(capture, paths["wav"])
    paths["json"].write_text(json.dumps(data, indent=1) + "\n", encoding="utf-8")
    chimebox_picture.write(data, paths["svg"])
    render_png(paths["svg"], paths["png"])
    shutil.rmtree(work / "home", ignore_errors=True)

    by_pitch = {p: f"SND{slot}" for slot, p in SLOTS.items()}
    print("  requests written:", ", ".join(" + ".join(r for _, r in u) for u in updates))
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
