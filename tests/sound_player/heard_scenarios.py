"""GaugeSound.dll under Wine, heard: each scenario runs a program that uses
the player (player_host.exe, or the bench with chimebox.gau) in a folder of
its own, with Wine's default ALSA device captured into a file, and judges
what was heard: which tones, in which order, how long each lasted (in
frames, never in wall-clock time), and quiet at the end. The capture, the
judge and the scenarios shared with the Windows kit are in heard/.

  heard_scenarios.py SCENARIO BUILD_FOLDER DIST_FOLDER WINE_PREFIX SOURCE_FOLDER"""

import math
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "heard"))

import heard  # noqa: E402
import test_sounds  # noqa: E402
from capture import (ONCE, QUIET, WARM_UP, Folder, expect_heard, expected_runs, host, once,  # noqa: E402
                     pitch, run_chimebox, run_wine)


# Each scenario: (folder, dist, build, prefix, source) -> None, exits on failure.
def device_registered(f, dist, build, prefix, source):
    """Runs before the others: the first program to open an audio device in a
    new prefix registers the device there, and one that opens a device at the
    same moment can find it half registered, in which case Wine's XAudio2
    faults. Only the warm-up is played here, and it must be heard."""
    host(f, dist, build, prefix, [])
    if not heard.capture_files(f.capture):
        sys.exit("nothing was captured")


def shared(f, dist, build, prefix, name, sounds=(), steps=()):
    """A scenario of heard_scenarios.txt, the Windows kit's too, with more
    sounds (file, pitch index, encoding) played after its own, each once;
    gives the host's output."""
    scenario = test_sounds.SCENARIOS[name]
    expected = expected_runs(scenario["expect"])
    for file, index, encoding in list(scenario["sounds"]) + list(sounds):
        f.sound(f"sound\\{file}.wav", pitch(index), encoding=encoding)
    for file, index, _ in sounds:
        expected += [once(pitch(index)), QUIET]
    out = host(f, dist, build, prefix, scenario["steps"] + list(steps))
    pitches = {pitch(index) for _, index, _ in list(scenario["sounds"]) + list(sounds)}
    expect_heard(f, sorted(pitches | {label for label, _, _ in expected if label != "quiet"}), expected)
    return out


def encodings(f, dist, build, prefix, source):
    """The table's encodings, then the ADPCM ones sox writes."""
    adpcm = [(name, 8 + i, name) for i, name in enumerate(test_sounds.ADPCM)]
    steps = []
    for name, _, _ in adpcm:
        steps += ["play", f"sound\\{name}.wav", "-", 0, "heard", 700]
    shared(f, dist, build, prefix, "encodings", adpcm, steps)


def once_and_repeat(f, dist, build, prefix, source):
    shared(f, dist, build, prefix, "once_and_repeat")


def replace_stop_terminate(f, dist, build, prefix, source):
    shared(f, dist, build, prefix, "replace_stop_terminate")


def load_free(f, dist, build, prefix, source):
    out = shared(f, dist, build, prefix, "load_free")
    if "mapped at the end: yes" not in out:
        sys.exit("the player was unmapped")


def refused_files(f, dist, build, prefix, source):
    good = f.sound("sound\\good.wav", pitch(0))
    (f.root / "sound" / "text.wav").write_text("not a sound at all")
    (f.root / "sound" / "cut.wav").write_bytes(good.read_bytes()[:30])
    (f.root / "GaugeSound.log").write_text("")
    # An absolute path is used as given, converted from the ANSI code page.
    outside = f.root.parent / "absolute é"
    outside.mkdir(exist_ok=True)
    shutil.copy(good, outside / "good.wav")
    absolute = f.windows_path(outside / "good.wav")
    steps = ["load", "play", "sound\\missing.wav", "S", 1, "play", "sound\\text.wav", "S", 1,
             "play", "sound\\cut.wav", "S", 1, "play", "sound", "S", 1,
             "play", absolute, "-", 0, "heard", 700]
    host(f, dist, build, prefix, steps)
    expect_heard(f, [pitch(0)], [once(pitch(0)), QUIET])
    log = (f.root / "GaugeSound.log").read_text(encoding="utf-8").splitlines()
    print("log:", *log, sep="\n  ")
    wanted = [("sound\\missing.wav", "file not found"), ("sound\\text.wav", "not a RIFF WAVE file"),
              ("sound\\cut.wav", "no data chunk"), ("sound", "a folder, not a file")]
    if len(log) != len(wanted):
        sys.exit(f"{len(log)} log lines, expected {len(wanted)}")
    for line, (file, reason) in zip(log, wanted):
        if not line.endswith(f"éж\\{file}: {reason}"):
            sys.exit(f"log line {line!r}: expected the full path of {file} and {reason!r}")


def edited_file(f, dist, build, prefix, source):
    # A file edited while the program runs is heard new at its next start.
    f.sound("sound\\a.wav", pitch(0))
    f.sound("sound\\edited.wav", pitch(2), seconds=0.5)
    host(f, dist, build, prefix, ["load", "play", "sound\\a.wav", "-", 0, "heard", 700,
                                  "copy", f.windows_path(f.root / "sound" / "edited.wav"),
                                  f.windows_path(f.root / "sound" / "a.wav"),
                                  "play", "sound\\a.wav", "-", 0, "heard", 900])
    expect_heard(f, [pitch(0), pitch(2)], [once(pitch(0)), QUIET, (pitch(2), 47, 53), QUIET])


def load_free_cycles(f, dist, build, prefix, source):
    # Freed and loaded again and again while sounds play, as each kill and
    # next update of a gauge does; the last free without TerminateSounds.
    f.sound("sound\\a.wav", pitch(0))
    f.sound("sound\\b.wav", pitch(1))
    steps = ["load", "play", "sound\\a.wav", "A", 1, "free"]
    for _ in range(20):
        steps += ["load", "play", "sound\\a.wav", "A", 1, "free"]
    steps += ["heard", 800, "load", "terminate", "free", "heard", 500,
              "load", "play", "sound\\b.wav", "-", 1, "free", "heard", 800]
    out = host(f, dist, build, prefix, steps)
    if "mapped at the end: yes" not in out:
        sys.exit("the player was unmapped while its thread ran")
    # The end of b is the process's end: nothing judges quiet after it.
    runs = heard.heard(f.capture, [WARM_UP, pitch(0), pitch(1)])
    print("heard:", heard.describe(runs))
    labels = [label for label, _ in runs if label not in ("quiet", WARM_UP)]
    if labels != [pitch(0), pitch(1)]:
        sys.exit(f"heard {labels}: expected a, one voice replacing itself, then b")


def pinned_at_load(f, dist, build, prefix, source):
    # The DLL pins itself as it is loaded, not at its first request: freed
    # before any call, it stays, and its first call is as safe as any.
    shutil.copy(Path(build) / "tests" / "sound_player" / "player_host.exe", f.root)
    shutil.copy(Path(dist) / "GaugeSound.dll", f.root)
    out = run_wine(f, prefix, [str(f.root / "player_host.exe"), f.windows_path(f.root / "GaugeSound.dll"),
                               "load", "free", "load", "free", "free"])
    if "mapped at the end: yes" not in out:
        sys.exit("freed before its first call, the player was unmapped")


def quiet_lets_go(f, dist, build, prefix, source):
    # After a few seconds of quiet the player's thread and engine go; the
    # next request makes them again.
    f.sound("sound\\a.wav", pitch(0))
    f.sound("sound\\b.wav", pitch(1))
    out = host(f, dist, build, prefix, ["load", "wait", 5000, "threads", "play", "sound\\a.wav", "-", 0, "heard", 500,
                                        "threads", "wait", 5000, "threads",
                                        "play", "sound\\b.wav", "-", 0, "heard", 700])
    counts = [int(line.split()[1]) for line in out.splitlines() if line.startswith("threads:")]
    if not (counts[1] > counts[0] and counts[2] < counts[1]):
        sys.exit(f"threads before, while playing, after the quiet: {counts}")
    # The device is opened once an engine: for the warm-up, for a, for b.
    opened = len(heard.capture_files(f.capture))
    if opened != 3:
        sys.exit(f"the device was opened {opened} times, expected 3")
    expect_heard(f, [pitch(0), pitch(1)], [once(pitch(0)), QUIET, once(pitch(1)), QUIET])


def no_device(f, dist, build, prefix, source):
    f.sound("sound\\a.wav", pitch(0))
    (f.root / "GaugeSound.log").write_text("")
    steps = ["load", "play", "sound\\a.wav", "A", 1, "play", "sound\\missing.wav", "-", 0, "wait", 300,
             "stop", "A", "terminate", "free", "load", "play", "sound\\a.wav", "-", 0, "wait", 300]
    host(f, dist, build, prefix, steps, device=False)
    if heard.capture_files(f.capture):
        sys.exit("something was captured without a device")


def chimebox(f, dist, build, prefix, source):
    p = run_chimebox(f, dist, build, prefix)
    expect_heard(f, list(p.values()), expected_runs(test_sounds.SCENARIOS["chimebox"]["expect"]))


def exit_while_looping(f, dist, build, prefix, source):
    """The process ends while loops play and requests wait, and a gauge
    stops its sounds from its DllMain as the process detaches it: the system
    has killed the player's thread by then, wherever it was, and the call
    must return all the same, so that the process ends. The gauge loaded
    after the player is detached before it, the one loaded before it after."""
    for order in ("after", "before"):
        g = Folder(build, f"exit_while_looping {order}")
        for i, name in enumerate("ab"):
            g.sound(f"sound\\{name}.wav", pitch(i))
        shutil.copy(Path(build) / "tests" / "sound_player" / "terminate_at_detach.dll", g.root)
        attach = ["attach", g.windows_path(g.root / "terminate_at_detach.dll")]
        steps = ["load"] + (attach if order == "after" else []) + ["play", "sound\\a.wav", "A", 1, "heard", 300]
        for i in range(100):
            steps += ["play", "sound\\b.wav", f"B{i % 8}", 1]
        out = host(g, dist, build, prefix, steps + ["exit"], first=attach if order == "before" else ())
        if "detach: TerminateSounds returned" not in out:
            sys.exit(f"loaded {order} the player: TerminateSounds did not return at the detach")
        print(f"loaded {order} the player: ended {g.exited_after:.2f} s after ExitProcess")


def stop_while_loading(f, dist, build, prefix, source):
    """A stop 100 ms after the request of a large file (loaded whole, not
    streamed: below the 16 MB kept as one) is heard within 150 ms of where
    it lands in the capture, though the file takes longer to read or decode:
    the stop does not wait behind the loading. 12 MB of PCM, and IMA ADPCM
    that decodes to 15 MB; a short tone after them shows the device ran."""
    big = {"pcm": ("sound\\big_pcm.wav", pitch(0), ["-e", "signed-integer", "-b", "16"], 68),
           "adpcm": ("sound\\big_adpcm.wav", pitch(1), ["-e", "ima-adpcm"], 85)}
    steps = ["load"]
    for name, (relative, hz, encoding, seconds) in big.items():
        path = f.root / relative.replace("\\", "/")
        path.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2"] + encoding +
                       [str(path), "synth", str(seconds), "sine", str(hz), "vol", "0.8"], check=True)
        steps += ["play", relative, name, 1, "heard", 100, "stop", name, "mark", "heard", 1000]
    f.sound("sound\\after.wav", pitch(2))
    out = host(f, dist, build, prefix, steps + ["play", "sound\\after.wav", "-", 0, "heard", 700])
    marks = [int(line.split()[1]) for line in out.splitlines() if line.startswith("capture:")]
    labels = heard.windows(heard.read_capture(f.capture), [WARM_UP, pitch(0), pitch(1), pitch(2)])
    print("heard:", heard.describe(heard.runs(labels)))
    for (name, (_, hz, _, _)), mark in zip(big.items(), marks):
        limit = (mark + 150 * heard.RATE // 1000) // heard.WINDOW
        late = [i for i in range(limit, len(labels)) if labels[i] == hz]
        if late:
            sys.exit(f"{name}: heard {len(late)} windows more than 150 ms after the stop")
    if pitch(2) not in labels:
        sys.exit("the tone after the large files was not heard")



def full_queue(f, dist, build, prefix, source):
    """Requests made faster than the player takes them, while it reads a
    large file: those that find the queue full are dropped, counted, and
    logged against the last file among them; the player goes on."""
    path = f.root / "sound" / "big.wav"
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", str(path), "synth", "68", "sine",
                    str(pitch(0)), "vol", "0.8"], check=True)
    f.sound("sound\\a.wav", pitch(1))
    (f.root / "GaugeSound.log").write_text("")
    steps = ["load", "play", "sound\\big.wav", "L", 1]
    for _ in range(400):
        steps += ["play", "sound\\a.wav", "A", 1]
    host(f, dist, build, prefix, steps + ["heard", 300, "terminate", "heard", 300])
    log = (f.root / "GaugeSound.log").read_text(encoding="utf-8").splitlines()
    print("log:", *log, sep="\n  ")
    dropped = [line for line in log if line.endswith(" requests dropped, the player was busy")]
    if len(dropped) != 1 or "éж\\sound\\a.wav: not heard: " not in dropped[0]:
        sys.exit("expected one line of dropped requests, against sound\\a.wav")
    count = int(dropped[0].split("not heard: ")[1].split()[0])
    if not 0 < count <= 400:
        sys.exit(f"{count} requests dropped, of 400")

def riff_size_36(f, dist, build, prefix, source):
    """A writer that never went back to fix the RIFF size leaves 36, as if
    the data chunk were empty: the data chunk's own size says what plays."""
    import struct
    path = f.sound("sound\\short_riff.wav", pitch(0))
    data = bytearray(path.read_bytes())
    data[4:8] = struct.pack("<I", 36)
    path.write_bytes(bytes(data))
    host(f, dist, build, prefix, ["load", "play", "sound\\short_riff.wav", "-", 0, "heard", 700])
    expect_heard(f, [pitch(0)], [once(pitch(0)), QUIET])


def g711_tones(f, dist, build, prefix, source):
    """u-law and a-law, as sox writes them, through the system's G.711 codec."""
    steps = ["load"]
    for i, encoding in enumerate(("u-law", "a-law")):
        path = f.root / "sound" / f"{encoding}.wav"
        path.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["sox", "-n", "-r", "8000", "-c", "1", "-e", encoding, str(path), "synth", str(ONCE),
                        "sine", str(pitch(i)), "vol", "0.8"], check=True)
        steps += ["play", f"sound\\{encoding}.wav", "-", 0, "heard", 700]
    host(f, dist, build, prefix, steps)
    expect_heard(f, [pitch(0), pitch(1)], [once(pitch(0)), QUIET, once(pitch(1)), QUIET])


def adpcm_fact_loop(f, dist, build, prefix, source):
    """A looped IMA ADPCM file whose last block sox pads: it loops at the
    fact chunk's length, the padding left out. The tone changes pitch
    halfway, so the capture shows each round's start."""
    import struct
    import numpy
    rate, spb = 8000, 505  # sox's mono IMA ADPCM blocks of 256 bytes
    frames = 9 * spb + 1  # the last block holds one frame and 504 of padding: 63 ms
    n = numpy.arange(frames)
    tone = numpy.where(n < frames // 2, numpy.sin(2 * numpy.pi * pitch(0) * n / rate),
                       numpy.sin(2 * numpy.pi * pitch(2) * n / rate))
    pcm = f.root / "loop_pcm.wav"
    samples = (0.8 * 32767 * tone).astype("<i2").tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    pcm.write_bytes(b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body)
    loop = f.root / "sound" / "loop.wav"
    loop.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["sox", str(pcm), "-e", "ima-adpcm", str(loop)], check=True)
    data, chunks = test_sounds.wav_chunks(loop)
    fmt_at = chunks["fmt "][0]
    block = struct.unpack("<H", data[fmt_at + 12:fmt_at + 14])[0]
    per_block = struct.unpack("<H", data[fmt_at + 18:fmt_at + 20])[0]
    fact = struct.unpack("<I", data[chunks["fact"][0]:][:4])[0]
    padded = chunks["data"][1] // block * per_block
    print(f"sox: blocks of {per_block} frames, fact {fact}, {padded} frames in its blocks")
    if fact != frames or per_block != spb or padded - fact != spb - 1:
        sys.exit("sox did not write the file this scenario needs")
    host(f, dist, build, prefix, ["load", "play", "sound\\loop.wav", "L", 1, "heard", 5000, "stop", "L",
                                  "heard", 400])
    runs = heard.heard(f.capture, [WARM_UP, pitch(0), pitch(2)])
    print("heard:", heard.describe(runs))
    # Where each round starts: the first pitch after the second, in windows.
    starts, at = [], 0
    for (label, count), previous in zip(runs, [None] + runs[:-1]):
        if label == pitch(0) and previous is not None and previous[0] == pitch(2):
            starts.append(at)
        at += count
    if len(starts) < 5:
        sys.exit(f"{len(starts)} rounds heard, expected at least 5")
    period = (starts[-1] - starts[0]) / (len(starts) - 1)
    wanted, with_padding = fact / rate * 100, padded / rate * 100
    print(f"a round: {period:.2f} windows; the fact's length {wanted:.2f}, with the padding {with_padding:.2f}")
    if abs(period - wanted) > 1.0:
        sys.exit("the loop is not the fact chunk's length")


def streamed_large_adpcm(f, dist, build, prefix, source):
    """A 95 MB IMA ADPCM file, its blocks made by sox: streamed while it
    plays, heard as its tone, with the host's peak memory growing far less
    than the file; a sound after it plays too. The file is deleted after."""
    import struct
    f.sound("sound\\after.wav", pitch(3))
    segment = f.root / "segment.wav"
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-e", "ima-adpcm", str(segment), "synth", "12",
                    "sine", str(pitch(1)), "vol", "0.8"], check=True)
    data, chunks = test_sounds.wav_chunks(segment)
    fmt_at, fmt_size = chunks["fmt "]
    block = struct.unpack("<H", data[fmt_at + 12:fmt_at + 14])[0]
    per_block = struct.unpack("<H", data[fmt_at + 18:fmt_at + 20])[0]
    fact = struct.unpack("<I", data[chunks["fact"][0]:][:4])[0]
    data_at, _ = chunks["data"]
    whole = data[data_at:data_at + fact // per_block * block]  # no padded block
    copies = 95 * 1024 * 1024 // len(whole)
    large = f.root / "sound" / "large.wav"
    fmt = b"fmt " + struct.pack("<I", fmt_size) + data[fmt_at:fmt_at + fmt_size]
    fact_chunk = b"fact" + struct.pack("<I", 4) + struct.pack("<I", copies * (len(whole) // block) * per_block)
    with open(large, "wb") as out:
        size = len(fmt) + len(fact_chunk) + 8 + copies * len(whole)
        out.write(b"RIFF" + struct.pack("<I", 4 + size) + b"WAVE" + fmt + fact_chunk)
        out.write(b"data" + struct.pack("<I", copies * len(whole)))
        for _ in range(copies):
            out.write(whole)
    segment.unlink()
    print(f"large.wav: {large.stat().st_size} bytes")
    try:
        out = host(f, dist, build, prefix, ["load", "memory", "play", "sound\\large.wav", "L", 1, "heard", 2500,
                                            "memory", "stop", "L", "heard", 400,
                                            "play", "sound\\after.wav", "-", 0, "heard", 700])
    finally:
        large.unlink()
    peaks = [int(line.split()[1]) for line in out.splitlines() if line.startswith("memory:")]
    grown = peaks[1] - peaks[0]
    print(f"peak working set grew by {grown / 1048576:.1f} MB while it played")
    if grown > 20 * 1024 * 1024:
        sys.exit("the large file took more than 20 MB: it was not streamed")
    expect_heard(f, [pitch(1), pitch(3)], [(pitch(1), 200, None), QUIET, once(pitch(3)), QUIET])


def streamed_loop(f, dist, build, prefix, source):
    """A loop too large to keep (8 channels of 48 kHz float, 17 MB),
    streamed: it comes round to its start without a gap. Its tone has whole
    cycles, so a gap at the seam or between pieces shows as a dip in the
    level. At the engine's own rate, so that no resampling of many channels
    starves Wine's mixer on a busy machine."""
    import struct
    import numpy
    rate, channels, seconds, hz = 48000, 8, 11.5, 500.0
    n = numpy.arange(int(rate * seconds))
    one = (0.8 * numpy.sin(2 * numpy.pi * hz * n / rate)).astype("<f4")
    samples = numpy.repeat(one, channels).tobytes()
    block = 4 * channels
    extra = struct.pack("<HIH", 32, (1 << channels) - 1, 3) + bytes.fromhex("000000001000800000aa00389b71")
    fmt = struct.pack("<HHIIHHH", 0xFFFE, channels, rate, rate * block, block, 32, len(extra)) + extra
    body = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    path = f.root / "sound" / "loop.wav"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body)
    (f.root / "GaugeSound.log").write_text("")
    host(f, dist, build, prefix, ["load", "play", "sound\\loop.wav", "L", 1, "heard", 14000, "stop", "L",
                                  "heard", 400])
    # The player says where its stream ran dry; nothing else may break the loop
    # but one dropout of a starved mixer, as heard.heard bridges.
    log = (f.root / "GaugeSound.log").read_text(encoding="utf-8")
    if log:
        sys.exit(f"the player logged: {log}")
    frames = heard.read_capture(f.capture)
    labels = heard.windows(frames, [WARM_UP, hz])
    sounding = [i for i, label in enumerate(labels) if label == hz]
    if not sounding or len(sounding) < 1300:
        sys.exit(f"{len(sounding)} windows of the loop heard, expected 1300 or more (past its seam)")
    first, last = sounding[0], sounding[-1]
    inside = labels[first:last + 1]
    # With the log silent, a break is the mixer's: a window or two of quiet,
    # anywhere. Where the stream comes round, none at all: that is where a
    # fault of the player's would show.
    seam = int(seconds * 100)
    breaks = [i for i, label in enumerate(inside) if label != hz]
    runs = heard.runs(inside, shortest=1)
    if (any(label != hz and (label != "quiet" or count > 2) for label, count in runs)
            or any(abs(i - seam) <= 5 for i in breaks)):
        sys.exit("the loop was not heard without a break: " + heard.describe(runs))
    if breaks:
        print(f"dropouts of the mixer at windows {[first + i for i in breaks]}")
    skipped = {first + i + d for i in breaks for d in (-1, 0, 1)}
    levels = [numpy.sqrt(numpy.mean(frames[i * heard.WINDOW:(i + 1) * heard.WINDOW] ** 2))
              for i in range(first + 2, last - 1) if i not in skipped]
    median = float(numpy.median(levels))
    lowest = min(levels)
    print(f"{len(inside)} windows; level median {median:.4f}, lowest {lowest:.4f}")
    if lowest < 0.8 * median:
        sys.exit("a dip in the level: a gap in the stream")


CLICK_PITCH = 997.0  # its period does not divide the engine's 480-frame pass
CLICK_RATIO = 1.05  # the largest step before silence, against the tone's own
FADE_MOST_MS = 100.0


def write_lead_in_tone(path, pitch_hz, lead_seconds, seconds):
    """16-bit stereo at 48 kHz: lead_seconds of silence, then the tone."""
    import struct

    rate = 48000
    frames = bytearray(4 * int(lead_seconds * rate))
    for n in range(int(seconds * rate)):
        value = int(round(0.8 * 32767 * math.sin(2 * math.pi * pitch_hz * n / rate)))
        frames += struct.pack("<hh", value, value)
    fmt = struct.pack("<HHIIHH", 1, 2, rate, rate * 4, 4, 16)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames)) + frames
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


def expect_click_free(f, out):
    """Each fade the program asked for (a line "capture: N frames" as it
    asked, in its output `out`) is the first ending of sound in the capture
    after that point: silent within FADE_MOST_MS of it, and without a step
    larger than CLICK_RATIO times the tone's own in its last 12 ms. Other
    breaks in the capture (a starved mixer that writes silence until it
    catches up, heard on a busy machine) are not the player's and are not
    judged."""
    if not heard.capture_files(f.capture):
        sys.exit("nothing reached the device")
    marks = [int(line.split()[1]) for line in out.splitlines() if line.startswith("capture:")]
    found = heard.endings(heard.read_capture(f.capture))
    print("endings:", heard.describe_endings(found))
    if not marks:
        sys.exit("the program marked no fade")
    for mark in marks:
        after = [ending for ending in found if ending["at"] >= mark]
        if not after:
            sys.exit(f"no ending after the fade asked for at {mark / heard.RATE:.3f} s")
        ending = after[0]
        waited_ms = (ending["at"] - mark) * 1000.0 / heard.RATE
        if ending["steady_step"] == 0 or ending["tail_step"] > CLICK_RATIO * ending["steady_step"]:
            sys.exit(f"a click at {ending['at'] / heard.RATE:.3f} s: a step of {ending['tail_step']:.4f}, "
                     f"the tone's own {ending['steady_step']:.4f}")
        if waited_ms > FADE_MOST_MS:
            sys.exit(f"silent {waited_ms:.1f} ms after the fade was asked for at {mark / heard.RATE:.3f} s")
        print(f"fade asked at {mark / heard.RATE:.3f} s: silent {waited_ms:.1f} ms later, "
              f"step {ending['tail_step'] / ending['steady_step']:.2f}x the tone's own")


def stops_without_click(f, dist, build, prefix, source):
    """A looped 997 Hz tone stopped at three delays (three places in a
    pass), replaced under its name by one that starts after 50 ms of
    silence, and two loops ended by a stop of all: each fades to silence
    without a step larger than the tone's own."""
    f.sound("sound\\loop.wav", CLICK_PITCH, seconds=1.0, encoding="pcm24")  # 997 whole waves at 48 kHz
    write_lead_in_tone(f.root / "sound" / "late.wav", CLICK_PITCH, 0.05, 0.9)
    # A sound replaced under its name fades once the new one starts, after
    # its file is read: late.wav is read once first, so that the replacement
    # is timed as a stop is. Its own end is not a fade and is not judged.
    steps = ["load", "play", "sound\\late.wav", "-", 0, "heard", 1200]
    for delay in (400, 433, 467):
        steps += ["play", "sound\\loop.wav", "L", 1, "heard", delay, "mark", "stop", "L", "heard", 300]
    steps += ["play", "sound\\loop.wav", "L", 1, "heard", 450,
              "mark", "play", "sound\\late.wav", "L", 1, "heard", 450,
              "mark", "stop", "L", "heard", 300,
              "play", "sound\\loop.wav", "L", 1, "heard", 120, "play", "sound\\loop.wav", "-", 1, "heard", 450,
              "mark", "terminate", "heard", 300]
    expect_click_free(f, host(f, dist, build, prefix, steps))


def engine_fades(f, dist, build, prefix, source):
    """The engine alone (engine_probe): the same fades as stops_without_click."""
    shutil.copy(Path(build) / "tests" / "sound_player" / "engine_probe.exe", f.root)
    expect_click_free(f, run_wine(f, prefix, [str(f.root / "engine_probe.exe")]))


def engine_fades_xaudio27(f, dist, build, prefix, source):
    """As engine_fades, with XAudio2 2.9 and 2.8 missing: through 2.7's COM class."""
    os.environ["WINEDLLOVERRIDES"] = "xaudio2_9=d;xaudio2_8=d"
    engine_fades(f, dist, build, prefix, source)


def encodings_xaudio27(f, dist, build, prefix, source):
    """Every encoding heard through XAudio2 2.7, as Windows 7 has it."""
    os.environ["WINEDLLOVERRIDES"] = "xaudio2_9=d;xaudio2_8=d"
    encodings(f, dist, build, prefix, source)


def engine_from_system_folder(f, dist, build, prefix, source):
    """A DLL that is not XAudio2 lies beside the program under the names
    of 2.9 and 2.8, and Wine is told to prefer such DLLs to its own: the
    engine still comes from the system folder, and the fades are heard."""
    for name in ("xaudio2_9.dll", "xaudio2_8.dll"):
        shutil.copy(Path(build) / "tests" / "sound_player" / "not_xaudio2.dll", f.root / name)
    os.environ["WINEDLLOVERRIDES"] = "xaudio2_9=n,b;xaudio2_8=n,b"
    engine_fades(f, dist, build, prefix, source)


def stops_without_click_xaudio27(f, dist, build, prefix, source):
    """As stops_without_click, the player on XAudio2 2.7."""
    os.environ["WINEDLLOVERRIDES"] = "xaudio2_9=d;xaudio2_8=d"
    stops_without_click(f, dist, build, prefix, source)


SCENARIOS = {name: fn for name, fn in globals().items()
             if callable(fn) and fn.__module__ == __name__ and name not in
             ("shared", "write_lead_in_tone", "expect_click_free")}


def main():
    name, build, dist, prefix, source = sys.argv[1:6]
    SCENARIOS[name](Folder(build, name), dist, build, prefix, source)
    print("PASSED")


if __name__ == "__main__":
    main()
