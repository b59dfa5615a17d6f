"""Programs that use GaugeSound.dll run under Wine with the default ALSA
device captured into a file, and what was heard judged against a table of
runs: the heard scenarios of the tests and the demonstration share it.
Each run has its own folder, its own HOME holding the capture's
.asoundrc, in the Wine prefix given."""

import os
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

import heard
import test_sounds

HERE = Path(__file__).resolve().parent

ONCE = 0.3  # seconds of a sound played once
W_ONCE = int(ONCE * 100)  # its 10 ms windows


def pitch(i):
    return 300.0 + 100.0 * i


CAPTURE_CONFIG = """pcm.!default {{
  type plug
  slave {{ pcm "scenario_capture"; format S16_LE; rate 48000; channels 2 }}
}}
pcm.scenario_capture {{
  type file
  slave.pcm "null"
  file "{capture}"
  format "raw"
  truncate false
}}
"""
# A default device that cannot be opened: Wine finds no output device.
NO_DEVICE_CONFIG = """pcm.!default { type hw card 63 }
ctl.!default { type hw card 63 }
"""


class Folder:
    """The scenario's folder: the program and the DLL copied in, the sounds
    beneath, its own HOME, and the capture."""

    def __init__(self, build, name, root=None):
        # Accented and Cyrillic letters: the player takes the program's
        # folder in UTF-16.
        self.root = Path(root) if root else Path(build) / "heard" / f"{name} éж"
        shutil.rmtree(self.root, ignore_errors=True)
        (self.root / "home").mkdir(parents=True)
        (self.root / "elsewhere").mkdir()
        self.capture = self.root / "capture.raw"

    def windows_path(self, path):
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    def sound(self, relative, pitch_hz, seconds=ONCE, encoding="pcm16"):
        path = self.root / relative.replace("\\", "/")
        path.parent.mkdir(parents=True, exist_ok=True)
        test_sounds.write_tone(path, pitch_hz, seconds, encoding)
        return path


def run_wine(folder, prefix, argv, device=True, on_line=None):
    """Runs the program and gives its standard output; folder.exited_after
    is how long it took to end after it printed "exiting". on_line, if
    given, sees each line as it comes, while the capture is still growing."""
    config = CAPTURE_CONFIG.format(capture=folder.capture) if device else NO_DEVICE_CONFIG
    (folder.root / "home" / ".asoundrc").write_text(config)
    env = dict(os.environ, HOME=str(folder.root / "home"), WINEPREFIX=prefix, WINEDEBUG="-all",
               LANG="C.UTF-8", HEARD_CAPTURE=folder.windows_path(folder.capture))
    # The current folder is not the program's: relative sound paths must not
    # depend on it.
    with open(folder.root / "stderr.txt", "w+", encoding="utf-8", errors="replace") as errors:
        program = subprocess.Popen(["wine"] + argv, cwd=folder.root / "elsewhere", env=env, stdout=subprocess.PIPE,
                                   stderr=errors, encoding="utf-8", errors="replace")
        # A program that hangs fails the scenario instead of holding it up.
        watchdog = threading.Timer(240, program.kill)
        watchdog.start()
        lines, exiting = [], None
        for line in program.stdout:
            lines.append(line)
            if on_line:
                on_line(line)
            if line.strip() == "exiting":
                exiting = time.monotonic()
        status = program.wait()
        watchdog.cancel()
        folder.exited_after = time.monotonic() - exiting if exiting is not None else None
        errors.seek(0)
        stderr = errors.read()
    stdout = "".join(lines)
    print(stdout, end="")
    if status != 0 or "FAILED" in stdout:
        sys.exit(f"the program failed (exit status {status})\n{stderr[-2000:]}")
    return stdout


WARM_UP = 200.0  # the pitch of the sound that starts the engine


def host(folder, dist, build, prefix, steps, device=True, first=()):
    """Runs player_host with the steps, after a warm-up: the engine's start
    takes time in which nothing is heard, so the judged part begins once a
    first sound has been heard, and a quiet after it.

    The steps wait for sound by what the capture holds ("heard MS": MS ms
    of frames more), never by the host's clock: a busy machine runs the
    mixer and the host at paces of their own. "wait MS" is for the player's
    own timers alone, and where no device is there to capture."""
    folder.sound("sound\\warm_up.wav", WARM_UP, seconds=0.1)
    warm_up = ["sounded", 200] if device else ["wait", 300]
    steps = list(first) + ["load", "play", "sound\\warm_up.wav", "-", 0] + warm_up + ["free"] + steps
    shutil.copy(Path(build) / "tests" / "sound_player" / "player_host.exe", folder.root)
    shutil.copy(Path(dist) / "GaugeSound.dll", folder.root)
    argv = [str(folder.root / "player_host.exe"), folder.windows_path(folder.root / "GaugeSound.dll")]
    return run_wine(folder, prefix, argv + [str(step) for step in steps], device)


def expect_heard(folder, pitches, expected):
    """expected: [(label, fewest windows, most windows or None)]; the quiet
    before the first sound is not judged, the last run must be quiet."""
    if not heard.capture_files(folder.capture):
        sys.exit("nothing reached the device")
    runs = heard.heard(folder.capture, [WARM_UP] + pitches)
    print("heard:", heard.describe(runs))
    while runs and runs[0][0] in ("quiet", WARM_UP):
        runs.pop(0)
    labels = [label for label, _ in runs]
    wanted = [label for label, _, _ in expected]
    if labels != wanted:
        sys.exit(f"heard {labels}, expected {wanted}")
    for (label, count), (_, fewest, most) in zip(runs, expected):
        if count < fewest or (most is not None and count > most):
            sys.exit(f"{label}: {count} windows, expected {fewest} to {most}")


def once(label):
    return (label, W_ONCE - 3, W_ONCE + 3)


QUIET = ("quiet", 1, None)


def expected_runs(record):
    """An expect record of heard_scenarios.txt as expect_heard's table."""
    expected = []
    for run in record:
        if run == "quiet":
            expected.append(QUIET)
        elif run.startswith("once:"):
            expected.append(once(pitch(int(run[5:]))))
        else:
            index, fewest, most = run.split(":")
            expected.append((pitch(int(index)), int(fewest), int(most) if most else None))
    return expected


def run_chimebox(f, dist, build, prefix, on_line=None):
    """The XML side through chimebox.gau in the bench: codes 1, 2, 3 and
    stop-all into slots whose files are tones of distinct pitch (slot 5:
    the warm-up). Gives {slot: pitch}."""
    for slot in range(1, 5):
        f.sound(f"sound\\Veldmark\\SND{slot}.wav", pitch(slot))
    f.sound("sound\\Veldmark\\SND5.wav", WARM_UP, seconds=0.1)
    shutil.copy(Path(build) / "test_hosts" / "bench" / "gauge_bench.exe", f.root)
    shutil.copy(Path(dist) / "GaugeSound.dll", f.root)
    scenario = HERE / "chimebox_heard.scenario"
    run_wine(f, prefix, [str(f.root / "gauge_bench.exe"), str(scenario),
                         "MODULE=" + f.windows_path(Path(dist) / "chimebox.gau")], on_line=on_line)
    return {slot: pitch(slot) for slot in range(1, 5)}
