"""Plays the XML-side scenario of chimebox through the real GaugeSound.dll
into a capture, then writes what was heard as a WAV file and as a picture
(SVG) of which slot sounded when, in the capture's time.

  chimebox_heard.py BUILD_DIR DIST_DIR WINE_PREFIX OUT_DIR"""

import shutil
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "heard"))

import capture  # noqa: E402
import heard  # noqa: E402

COLOURS = ["#d62728", "#1f77b4", "#2ca02c", "#ff7f0e", "#7f7f7f"]


def write_wav(capture, out):
    frames = b"".join(part.read_bytes() for part in heard.capture_files(capture))
    with wave.open(str(out), "wb") as wav:
        wav.setnchannels(2)
        wav.setsampwidth(2)
        wav.setframerate(heard.RATE)
        wav.writeframes(frames)


def write_picture(labels, slots, out):
    """One row a slot, a bar wherever its pitch was heard."""
    seconds = len(labels) * heard.WINDOW / heard.RATE
    width, left, row = 900, 90, 34
    scale = (width - left - 20) / max(seconds, 0.01)
    rows = sorted(slots)
    height = 50 + row * len(rows)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             'font-family="sans-serif" font-size="13">',
             f'<rect width="{width}" height="{height}" fill="white"/>']
    for index, slot in enumerate(rows):
        y = 20 + row * index
        name = f"SND{slot}" + (" (warm-up)" if slot == 5 else "")
        parts.append(f'<text x="4" y="{y + 20}">{name}</text>')
        parts.append(f'<line x1="{left}" y1="{y + row - 4}" x2="{width - 20}" y2="{y + row - 4}" stroke="#ddd"/>')
        start = None
        for i, label in enumerate(labels + ["quiet"]):
            on = label == slots[slot]
            if on and start is None:
                start = i
            elif not on and start is not None:
                x = left + start * heard.WINDOW / heard.RATE * scale
                w = (i - start) * heard.WINDOW / heard.RATE * scale
                parts.append(f'<rect x="{x:.1f}" y="{y + 4}" width="{max(w, 1):.1f}" height="{row - 12}" '
                             f'fill="{COLOURS[index % len(COLOURS)]}"/>')
                start = None
    axis_y = 20 + row * len(rows) + 14
    for second in range(int(seconds) + 1):
        x = left + second * scale
        parts.append(f'<text x="{x:.1f}" y="{axis_y}" text-anchor="middle">{second} s</text>')
    parts.append("</svg>")
    out.write_text("\n".join(parts) + "\n")


def main(build, dist, prefix, out_dir):
    out = Path(out_dir)
    folder = capture.Folder(build, "chimebox demo", root=out / "chimebox_run")
    pitches = capture.run_chimebox(folder, dist, build, prefix)
    slots = dict(pitches)
    slots[5] = capture.WARM_UP
    wav_path = out / "chimebox-demo.wav"
    svg_path = out / "chimebox-demo.svg"
    write_wav(folder.capture, wav_path)
    labels = heard.windows(heard.read_capture(folder.capture), list(slots.values()))
    write_picture(labels, slots, svg_path)
    by_pitch = {p: f"SND{slot}" for slot, p in slots.items()}
    runs = heard.runs(labels)
    print("heard:", ", ".join(f"{by_pitch.get(label, label)} {count * 10} ms" for label, count in runs))
    print(f"wrote {wav_path} and {svg_path}")
    shutil.rmtree(folder.root / "home", ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(*sys.argv[1:])
