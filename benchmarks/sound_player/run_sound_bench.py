#!/usr/bin/python3
"""Runs the sound player's benchmarks under Wine and writes
OUT_DIR/sound_player.json and OUT_DIR/sound_player.md.

Usage: run_sound_bench.py WIN32_BUILD_DIR DIST_DIR WINE_PREFIX OUT_DIR

Wine's default ALSA device is a file (the player's tests' capture), so the
engine runs as it would on a sound card, without one. Each figure is the
median of ROUNDS runs, the player and its floor (XAudio2 driven directly
with the same voices) taking turns. Nothing passes or fails: the targets
are reported beside the figures."""

import json
import os
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "sound_player"))
import heard_scenarios  # noqa: E402
import test_sounds  # noqa: E402

ROUNDS = 3
VOICES = [1, 16, 64]
CPU_SECONDS = 10


def run(folder, prefix, argv):
    (folder / "home").mkdir(parents=True, exist_ok=True)
    capture = folder / "capture.raw"
    (folder / "home" / ".asoundrc").write_text(heard_scenarios.CAPTURE_CONFIG.format(capture=capture))
    env = dict(os.environ, HOME=str(folder / "home"), WINEPREFIX=prefix, WINEDEBUG="-all", LANG="C.UTF-8")
    result = subprocess.run(["wine"] + [str(a) for a in argv], cwd=folder, env=env, capture_output=True,
                            text=True, timeout=280)
    for part in folder.glob("capture.raw*"):
        part.unlink()
    lines = [line for line in result.stdout.splitlines() if line.startswith("{")]
    if result.returncode != 0 or not lines:
        sys.exit(f"{argv[1]} failed: {result.stdout}{result.stderr[-1500:]}")
    return json.loads(lines[-1])


def main(build, dist, prefix, out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    work = Path(build).resolve() / "sound_bench"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    shutil.copy(Path(build) / "benchmarks" / "sound_player" / "player_bench.exe", work)
    shutil.copy(Path(dist) / "GaugeSound.dll", work)
    bench = work / "player_bench.exe"
    dll = "GaugeSound.dll"
    print("[sound bench] writing the sounds", flush=True)
    test_sounds.write_tone(work / "small.wav", 440, 0.3)
    test_sounds.write_tone(work / "large0.wav", 440, 20.0)  # 3.5 MB
    large = [work / "large0.wav"]
    for i in range(1, 5):
        shutil.copy(work / "large0.wav", work / f"large{i}.wav")
        large.append(work / f"large{i}.wav")
    test_sounds.write_tone(work / "voice.wav", 523, 1.0)
    cached = []
    for i in range(8):
        test_sounds.write_tone(work / f"kept{i}.wav", 300 + 50 * i, 5.0)
        cached.append(work / f"kept{i}.wav")
    results = {"calls": [], "cpu": {}, "memory": []}
    for _ in range(ROUNDS):
        print("[sound bench] calls", flush=True)
        results["calls"].append(run(work, prefix, [bench, "calls", dll, "small.wav"] + [p.name for p in large]))
        for voices in VOICES:
            print(f"[sound bench] cpu, {voices} voices", flush=True)
            for what, argv in (("player", [bench, "cpu", dll, "voice.wav", voices, CPU_SECONDS]),
                               ("floor", [bench, "floor", "voice.wav", voices, CPU_SECONDS])):
                results["cpu"].setdefault(f"{what}_{voices}", []).append(run(work, prefix, argv)["cpu_ms_per_s"])
        print("[sound bench] memory", flush=True)
        results["memory"].append(run(work, prefix, [bench, "memory", dll, "small.wav"] + [p.name for p in cached]))

    def med(key, rows):
        return statistics.median(row[key] for row in rows)

    calls = {key: med(key, results["calls"]) for key in results["calls"][0]}
    # The worst call is the worst of every round, not a median.
    calls["cached_worst_us"] = max(row["cached_worst_us"] for row in results["calls"])
    calls["first_large_worst_us"] = max(row["first_large_worst_us"] for row in results["calls"])
    cpu = {key: statistics.median(values) for key, values in results["cpu"].items()}
    memory = {key: med(key, results["memory"]) for key in results["memory"][0]}
    summary = {"calls": calls, "cpu_ms_per_s": cpu, "memory": memory, "raw": results}
    (out / "sound_player.json").write_text(json.dumps(summary, indent=2) + "\n")

    rows = [
        ("call, cached file, median", f"{calls['cached_median_us']:.1f} µs", "200 µs",
         calls["cached_median_us"] <= 200),
        ("call, cached file, worst", f"{calls['cached_worst_us']:.1f} µs", "5 ms", calls["cached_worst_us"] <= 5000),
        ("call, first play of a 3.5 MB file, median", f"{calls['first_large_median_us']:.1f} µs", "200 µs",
         calls["first_large_median_us"] <= 200),
        ("call, first play of a 3.5 MB file, worst", f"{calls['first_large_worst_us']:.1f} µs", "5 ms",
         calls["first_large_worst_us"] <= 5000),
    ]
    for voices in VOICES:
        player, floor = cpu[f"player_{voices}"], cpu[f"floor_{voices}"]
        ratio = player / floor if floor else float("inf")
        target = "1.2x the floor" if voices > 1 else "(none)"
        rows.append((f"CPU, {voices} voice{'s' if voices > 1 else ''}: player / XAudio2 floor",
                     f"{player:.1f} / {floor:.1f} ms a second = {ratio:.2f}x", target,
                     ratio <= 1.2 if voices > 1 else None))
    rows.append(("memory kept per second of cached sound",
                 f"{memory['kept_per_s'] / 1024:.0f} KB/s for {memory['decoded_bytes'] / memory['seconds'] / 1024:.0f} "
                 f"KB/s of samples = {memory['ratio']:.3f}x", "1.1x the samples", memory["ratio"] <= 1.1))
    lines = ["| Measure | Figure | Target | Met |", "|---|---|---|---|"]
    for name, figure, target, met in rows:
        lines.append(f"| {name} | {figure} | {target} | {'' if met is None else ('yes' if met else 'no')} |")
    table = "\n".join(lines) + "\n"
    (out / "sound_player.md").write_text(table)
    print(table)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[3])
    main(*sys.argv[1:])
