#!/usr/bin/python3
"""Runs the sound player's benchmarks under Wine and writes
OUT_DIR/sound_player.json and OUT_DIR/sound_player.md.

Usage: run_sound_bench.py WIN32_BUILD_DIR DIST_DIR WINE_PREFIX OUT_DIR

DIST_DIR/GaugeSound.dll is the player measured ("after"). With
SOUND_BENCH_BEFORE=DLL in the environment, that DLL is measured in the same
rounds ("before"), the two taking turns; DIST_DIR "-" measures it alone.
SOUND_BENCH_BEFORE=FILE.json takes the before figures, and the floor they
were held against, from an earlier run's sound_player.json instead.
SOUND_BENCH_ROUNDS sets the number of rounds (3).

Wine's default ALSA device is a file (the player's tests' capture), so the
engine runs as it would on a sound card, without one; the bench paces its
waits on sound by the capture's growth. Each figure is the median of the
rounds (a worst figure: the worst of them), the players and the floor
(XAudio2 driven directly with the same voices) taking turns. Nothing passes
or fails: the targets are reported beside the figures."""

import json
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

import numpy

HERE = Path(__file__).resolve().parent
CAPTURE_CONFIG = (HERE.parent.parent / "test_support" / "windows" / "heard_capture.asoundrc").read_text()
RATE = 48000  # the capture's: 16-bit stereo frames
WINDOW = 480  # frames, 10 ms

ROUNDS = int(os.environ.get("SOUND_BENCH_ROUNDS", "3"))
VOICES = [1, 16, 64]
CPU_SECONDS = 10
SHORT_SOUNDS = 200  # chimebox-sized: 0.3 s of 44.1 kHz stereo each
STREAM_SECONDS = 2400  # IMA ADPCM at 22050 Hz mono: decoded, far past what is kept whole
STREAM_HEARD_SECONDS = 10  # of capture, while the memory is watched
LOADING_SECONDS = 356  # IMA ADPCM decoding to just under 15 MiB, below the 16 MiB kept whole
STOP_TRIALS = 3
CYCLES = 5
WARM, STREAMED, LOOP, LOADING = 200.0, 440.0, 300.0, 1000.0  # pitches
LOOP_SILENT = 0.003  # the loop's amplitude in a 10 ms window, of full scale
MB = 1024 * 1024  # the table's MB


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def capture_files(path):
    """The capture and the files ALSA's file PCM numbered after it, one for
    each time the device was opened again, in order."""
    numbered = sorted(path.parent.glob(path.name + ".[0-9][0-9][0-9][0-9]"))
    return ([path] if path.exists() else []) + numbered


def read_capture(path):
    """The frames of the capture, mixed to mono, -1..1."""
    raw = numpy.concatenate([numpy.fromfile(part, dtype="<i2") for part in capture_files(path)])
    raw = raw[: len(raw) // 2 * 2].reshape(-1, 2).astype(numpy.float64) / 32768.0
    return raw.mean(axis=1)


def write_tone(path, pitch, seconds, encoding="signed-integer"):
    """A tone at 0.8 of full scale: 16-bit stereo at 44.1 kHz, or IMA ADPCM
    at 22050 Hz mono."""
    shape = ["-r", "44100", "-c", "2", "-b", "16"] if encoding == "signed-integer" else ["-r", "22050", "-c", "1"]
    subprocess.run(["sox", "-n"] + shape + ["-e", encoding, str(path), "synth", str(seconds), "sine", str(pitch),
                                            "vol", "0.8"], check=True)


def run(folder, prefix, argv, judge=None):
    """Runs the bench once in `folder` with a fresh capture; judge(capture,
    figures) reads the capture before it goes and adds to the figures."""
    (folder / "home").mkdir(parents=True, exist_ok=True)
    capture = folder / "capture.raw"
    for part in capture_files(capture):
        part.unlink()
    (folder / "home" / ".asoundrc").write_text(CAPTURE_CONFIG.replace("@CAPTURE@", str(capture)))
    env = dict(os.environ, HOME=str(folder / "home"), WINEPREFIX=prefix, WINEDEBUG="-all", LANG="C.UTF-8")
    result = subprocess.run(["wine"] + [str(a) for a in argv], cwd=folder, env=env, capture_output=True,
                            text=True, timeout=280)
    lines = [line for line in result.stdout.splitlines() if line.startswith("{")]
    if result.returncode != 0 or not lines:
        sys.exit(f"{argv[1]} failed: {result.stdout}{result.stderr[-1500:]}")
    figures = json.loads(lines[-1])
    if judge:
        figures.update(judge(capture, figures))
    for part in capture_files(capture):
        part.unlink()
    return figures


def streamed_heard(capture, figures):
    frames = read_capture(capture)
    heard = sum(amplitude(frames[at:at + WINDOW], STREAMED) > 0.1 for at in range(0, len(frames) - WINDOW + 1, WINDOW))
    return {"heard_s": heard * WINDOW / RATE}


def amplitude(window, pitch):
    """The pitch's amplitude in a window, Hann-weighted."""
    n = numpy.arange(len(window))
    hann = numpy.hanning(len(window))
    component = numpy.sum(window * hann * numpy.exp(-2j * numpy.pi * pitch * n / RATE))
    return 2 * abs(component) / numpy.sum(hann)


def ms_until(frames, position, sounding):
    """ms of capture from a byte position to the start of the first 10 ms
    window for which sounding(window) holds."""
    start = position // 4
    for at in range(start, len(frames) - WINDOW + 1, WINDOW):
        if sounding(frames[at:at + WINDOW]):
            return 1000.0 * (at - start) / RATE
    sys.exit("the capture ends before the change looked for")


def stop_to_silence(capture, figures):
    """For each trial: from the stop call to the first window without the
    loop's pitch, and from the large file's play call to its pitch."""
    frames = read_capture(capture)
    return {"stop_to_silence_ms": [ms_until(frames, p, lambda w: amplitude(w, LOOP) < LOOP_SILENT)
                                   for p in figures["stop_positions"]],
            "loading_heard_ms": [ms_until(frames, p, lambda w: amplitude(w, LOADING) > 0.1)
                                 for p in figures["play_positions"]]}


def decoded_bytes(path):
    """The 16-bit PCM an ADPCM file decodes to: its fact chunk's frames,
    mono."""
    data = path.read_bytes()
    at = 12
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"fact":
            return 2 * int.from_bytes(data[at + 8:at + 12], "little")
        at += 8 + size + (size & 1)
    sys.exit(f"{path.name} has no fact chunk")


def write_sounds(work):
    write_tone(work / "small.wav", WARM, 0.3)
    write_tone(work / "large0.wav", 440, 20.0)  # 3.5 MB
    for i in range(1, 5):
        shutil.copy(work / "large0.wav", work / f"large{i}.wav")
    write_tone(work / "voice.wav", 523, 1.0)
    write_tone(work / "loop.wav", LOOP, 0.3)
    for i in range(10):
        write_tone(work / f"short{i}.wav", 400 + 60 * i, 0.3)
    for i in range(10, SHORT_SOUNDS):
        shutil.copy(work / f"short{i % 10}.wav", work / f"short{i}.wav")
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-e", "ima-adpcm", str(work / "big.wav"),
                    "synth", str(STREAM_SECONDS), "sine", str(STREAMED)], check=True)
    # A name of its own each stop, so that every one is a first read.
    write_tone(work / "loading0.wav", LOADING, LOADING_SECONDS, "ima-adpcm")
    for i in range(1, STOP_TRIALS):
        shutil.copy(work / "loading0.wav", work / f"loading{i}.wav")


def measure(work, prefix, bench, dll):
    """One round of every figure of one player."""
    def one(mode, *args, judge=None):
        print(f"[sound bench] {mode} {' '.join(str(a) for a in args[:2])}", flush=True)
        return run(work, prefix, [bench, mode, dll] + list(args), judge)

    figures = {"calls": one("calls", "small.wav", *[f"large{i}.wav" for i in range(5)])}
    for voices in VOICES:
        figures[f"cpu_{voices}"] = one("cpu", "voice.wav", voices, CPU_SECONDS)
    figures["stream_cpu"] = one("stream_cpu", "voice.wav", "big.wav", CPU_SECONDS)
    figures["threads"] = one("threads", "voice.wav")
    figures["memory"] = one("memory", "small.wav", *[f"short{i}.wav" for i in range(SHORT_SOUNDS)])
    figures["stream"] = one("stream", "small.wav", "big.wav", STREAM_HEARD_SECONDS, judge=streamed_heard)
    figures["stop"] = one("stop", "loop.wav", *[f"loading{i}.wav" for i in range(STOP_TRIALS)],
                          judge=stop_to_silence)
    figures["cycle"] = one("cycle", "small.wav", CYCLES)
    return figures


def summarise(rounds):
    """The median of every figure over the rounds; the worst of the worst."""
    summary = {}
    for measure_name in rounds[0]:
        rows = [r[measure_name] for r in rounds]
        summary[measure_name] = {}
        for key, value in rows[0].items():
            values = [row[key] for row in rows]
            if isinstance(value, list):
                values = [v for row in values for v in row]
            if key.endswith("worst_us"):
                summary[measure_name][key] = max(values)
            elif key.endswith("_ms") and isinstance(value, list):
                summary[measure_name][key] = max(values)
                summary[measure_name][key.replace("_ms", "_median_ms")] = statistics.median(values)
            elif isinstance(value, str):
                summary[measure_name][key] = value
            else:
                summary[measure_name][key] = statistics.median(values)
    return summary


def rows(player, floor, sizes):
    """(measure, figure, met or None) for one player; None when not measured."""
    if player is None:
        return None
    calls = player["calls"]
    out = [
        (f"{calls['cached_median_us']:.1f} µs", calls["cached_median_us"] <= 200),
        (f"{calls['cached_worst_us']:.1f} µs", calls["cached_worst_us"] <= 5000),
        (f"{calls['first_large_median_us']:.1f} µs", calls["first_large_median_us"] <= 200),
        (f"{calls['first_large_worst_us']:.1f} µs", calls["first_large_worst_us"] <= 5000),
    ]
    for voices in VOICES:
        cpu, base = player[f"cpu_{voices}"]["cpu_ms_per_s"], floor[f"floor_{voices}"]["cpu_ms_per_s"]
        ratio = cpu / base if base else float("inf")
        out.append((f"{cpu:.1f} / {base:.1f} ms = {ratio:.2f}x", ratio <= 1.2 if voices > 1 else None))
    out.append((f"{player['stream_cpu']['cpu_ms_per_s']:.1f} ms", None))
    t = player["threads"]
    out.append((f"{t['before']:.0f} / {t['playing']:.0f} / {t['after_quiet']:.0f}",
                t["after_quiet"] <= t["before"]))
    m = player["memory"]
    for key in ("peak_resident_bytes", "peak_private_bytes"):
        out.append((f"{m[key] / MB:.1f} MB = {m[key] / m['decoded_bytes']:.2f}x", m[key] <= 1.1 * m["decoded_bytes"]))
    s = player["stream"]
    out.append((f"{s['peak_resident_bytes'] / MB:.1f} MB", s["peak_resident_bytes"] <= 20 * MB))
    out.append((f"{s['peak_private_bytes'] / MB:.1f} MB", s["peak_private_bytes"] <= 20 * MB))
    out.append((f"{s['heard_s']:.1f} s", None))
    stop = player["stop"]
    out.append((f"{stop['stop_to_silence_median_ms']:.0f} ms ({stop['stop_to_silence_ms']:.0f})",
                stop["stop_to_silence_ms"] <= 50))
    out.append((f"{stop['loading_heard_median_ms']:.0f} ms ({stop['loading_heard_ms']:.0f})", None))
    c = player["cycle"]
    out.append((f"{c['cold_ms']:.0f} / {c['warm_ms']:.0f} ms", None))
    out.append((f"{c['cold_cpu_ms']:.1f} / {c['warm_cpu_ms']:.1f} ms", None))
    return out


def table(before, before_floor, after, floor, sizes):
    names = [
        ("call, cached file, median", "200 µs"),
        ("call, cached file, worst", "5 ms"),
        ("call, first play of a 3.5 MB file, median", "200 µs"),
        ("call, first play of a 3.5 MB file, worst", "5 ms"),
        ("CPU a second, 1 voice: player / floor", ""),
        ("CPU a second, 16 voices: player / floor", "1.2x the floor"),
        ("CPU a second, 64 voices: player / floor", "1.2x the floor"),
        (f"CPU a second, a streamed voice ({sizes['big']}) beside a kept one", ""),
        ("threads: before any call / one voice playing / after the quiet", "after = before"),
        (f"peak resident above the idle host, {SHORT_SOUNDS} short sounds ({sizes['short']} decoded)",
         "1.1x decoded"),
        (f"peak private bytes above the idle host, {SHORT_SOUNDS} short sounds", "1.1x decoded"),
        ("peak resident above the idle host, the streamed file playing", "20 MB"),
        ("peak private bytes above the idle host, the streamed file playing", "20 MB"),
        (f"the streamed file heard in the {STREAM_HEARD_SECONDS} s of capture from its call", ""),
        (f"stop to silence while a file of {sizes['loading']} loads, median (worst)", "50 ms"),
        ("that file's call to its sound, median (worst)", ""),
        ("first play after the quiet / while the engine runs: call to sound", ""),
        ("the same: CPU time of the process in the second from the call", ""),
    ]
    columns = [rows(before, before_floor, sizes), rows(after, floor, sizes)]
    lines = ["| Measure | Before | After | Target |", "|---|---|---|---|"]
    for i, (name, target) in enumerate(names):
        cells = []
        for column in columns:
            if column is None:
                cells.append("")
                continue
            figure, met = column[i]
            cells.append(figure + ("" if met is None or not target else (" ✓" if met else " ✗")))
        lines.append(f"| {name} | {cells[0]} | {cells[1]} | {target or '(none)'} |")
    return "\n".join(lines) + "\n"


def main(build, dist, prefix, out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    work = Path(build).resolve() / "sound_bench"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    shutil.copy(Path(build) / "benchmarks" / "sound_player" / "player_bench.exe", work)
    players = {}
    if dist != "-":
        (work / "after").mkdir()
        shutil.copy(Path(dist) / "GaugeSound.dll", work / "after")
        players["after"] = windows_path(work / "after" / "GaugeSound.dll")
    before = os.environ.get("SOUND_BENCH_BEFORE")
    earlier = None
    if before and before.endswith(".json"):
        earlier = json.loads(Path(before).read_text())
        if "before" not in earlier:
            sys.exit(f"{before} holds no before figures")
    elif before:
        (work / "before").mkdir()
        shutil.copy(before, work / "before")
        players["before"] = windows_path(work / "before" / "GaugeSound.dll")
    if not players:
        sys.exit("no player to measure")
    bench = work / "player_bench.exe"
    print("[sound bench] writing the sounds", flush=True)
    write_sounds(work)
    short = SHORT_SOUNDS * ((work / "short0.wav").stat().st_size - 44)
    sizes = {"big": f"{(work / 'big.wav').stat().st_size / MB:.1f} MB IMA ADPCM file, "
                    f"{decoded_bytes(work / 'big.wav') / MB:.1f} MB decoded",
             "short": f"{short / MB:.1f} MB",
             "loading": f"{decoded_bytes(work / 'loading0.wav') / MB:.1f} MB decoded"}
    try:
        results = {name: [] for name in players}
        floor = []
        for _ in range(ROUNDS):
            for name, dll in players.items():
                results[name].append(measure(work, prefix, bench, dll))
            floor.append({f"floor_{voices}": run(work, prefix, [bench, "floor", "voice.wav", voices, CPU_SECONDS])
                          for voices in VOICES})
    finally:
        for name in ["big.wav"] + [f"loading{i}.wav" for i in range(STOP_TRIALS)]:
            (work / name).unlink(missing_ok=True)
    summary = {name: summarise(rounds) for name, rounds in results.items()}
    summary["floor"] = summarise(floor)
    summary["sizes"] = sizes
    summary["raw"] = {"players": results, "floor": floor}
    before_floor = summary["floor"]
    if earlier:
        summary["before"] = earlier["before"]
        summary["before_floor"] = before_floor = earlier.get("before_floor", earlier["floor"])
        summary["before_from"] = str(Path(before).resolve())
    (out / "sound_player.json").write_text(json.dumps(summary, indent=2) + "\n")
    text = table(summary.get("before"), before_floor, summary.get("after"), summary["floor"], sizes)
    (out / "sound_player.md").write_text(text)
    print(text)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[3])
    main(*sys.argv[1:])
