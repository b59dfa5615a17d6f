"""What a capture of the default device holds: runs of one tone or of
quiet, in 10 ms windows of 48 kHz stereo 16-bit frames (the capture's
format), each tone named by the nearest of the pitches the test knows."""

import numpy

RATE = 48000
WINDOW = 480  # frames, 10 ms
QUIET_RMS = 0.002  # of full scale


def capture_files(path):
    """The capture and the files ALSA's file PCM numbered after it, one for
    each time the device was opened again, in order."""
    numbered = sorted(path.parent.glob(path.name + ".[0-9][0-9][0-9][0-9]"))
    return ([path] if path.exists() else []) + numbered


def read_capture(path):
    """The frames of a raw S16_LE stereo capture, mixed to mono, -1..1."""
    raw = numpy.concatenate([numpy.fromfile(part, dtype="<i2") for part in capture_files(path)])
    raw = raw[: len(raw) // 2 * 2].reshape(-1, 2).astype(numpy.float64) / 32768.0
    return raw.mean(axis=1)


def windows(frames, pitches):
    """One label a window: a pitch from `pitches`, 'quiet', or 'other'
    (a mixture or a pitch the test does not know)."""
    labels = []
    hann = numpy.hanning(WINDOW)
    bins = numpy.fft.rfftfreq(WINDOW * 4, 1.0 / RATE)
    for start in range(0, len(frames) - WINDOW + 1, WINDOW):
        window = frames[start : start + WINDOW]
        if numpy.sqrt(numpy.mean(window**2)) < QUIET_RMS:
            labels.append("quiet")
            continue
        spectrum = numpy.abs(numpy.fft.rfft(window * hann, WINDOW * 4))
        peak = bins[int(numpy.argmax(spectrum))]
        nearest = min(pitches, key=lambda p: abs(p - peak))
        labels.append(nearest if abs(nearest - peak) <= max(25.0, nearest * 0.04) else "other")
    return labels


def runs(labels, shortest=3):
    """[(label, windows)] with runs shorter than `shortest` windows (the
    edges of a tone, a fade) merged into their neighbours."""
    merged = []
    for label in labels:
        if merged and merged[-1][0] == label:
            merged[-1][1] += 1
        else:
            merged.append([label, 1])
    kept = []
    for label, count in merged:
        if count < shortest and kept:
            kept[-1][1] += count
        elif kept and kept[-1][0] == label:
            kept[-1][1] += count
        else:
            kept.append([label, count])
    return [(label, count) for label, count in kept]


DROPOUT = 10  # windows: the longest gap taken for the mixer starved of time


def bridge_dropout(sequence):
    """The capture with its first dropout bridged: one tone, a short quiet,
    the same tone again becomes that tone, its windows counted without the
    gap. A busy machine can starve Wine's mixer, which then writes silence
    until it catches up: the tone is delayed, not cut, and all its frames
    come. Only one is bridged, so that a gap a fault makes again and again
    (at every repetition of a loop, say) still shows."""
    for i in range(len(sequence) - 2):
        (first, count), (gap, gap_count), (then, more) = sequence[i : i + 3]
        if first == then and first not in ("quiet", "other") and gap == "quiet" and gap_count <= DROPOUT:
            return sequence[:i] + [(first, count + more)] + sequence[i + 3 :]
    return sequence


def heard(path, pitches):
    sequence = runs(windows(read_capture(path), pitches))
    bridged = bridge_dropout(sequence)
    if bridged != sequence:
        print("a dropout bridged in:", describe(sequence))
    return bridged


SILENT = 2.0 / 32768.0  # a sample at most this far from zero is silence
SILENCE_GAP = 20 * RATE // 1000  # frames of silence that end a sound
TAIL = 12 * RATE // 1000  # the frames before silence judged for a click
STEADY = 300 * RATE // 1000  # the frames of steady sound judged before them
ENVELOPE = 2 * RATE // 1000  # a window longer than the period of the tones judged
BREAK = RATE // 1000  # silent frames inside a tone: a break of the mixer's, not a zero crossing


def endings(frames):
    """Every place where sound gives way to silence (at least SILENCE_GAP
    frames of it), as a dict: `at` (the frame after the last sound),
    `tail_step` (the largest sample-to-sample step over the TAIL frames
    before), `steady_step` (the largest step of the STEADY frames of sound
    before the last 30 ms: the sound's own) and `fade_ms` (from the first
    frame whose envelope falls under 90% of the steady one, to silence).
    A click is a step larger than the sound's own; a fade leaves none."""
    sounding = numpy.abs(frames) > SILENT
    found = []
    n = len(frames)
    loud = numpy.flatnonzero(sounding)
    if len(loud) == 0:
        return found
    # The last sounding frame of each run of sound followed by a long gap.
    gaps = numpy.flatnonzero(numpy.diff(loud) > SILENCE_GAP)
    lasts = list(loud[gaps])
    if n - loud[-1] > SILENCE_GAP:
        lasts.append(loud[-1])
    for last in lasts:
        at = int(last) + 1
        tail = frames[max(0, at - TAIL - 1) : at + 1]
        # A starved mixer writes silence until it catches up, and the tone
        # comes back in mid-wave: the step from such a break is the mixer's,
        # so only what follows the last break in the tail is judged.
        silent = numpy.abs(tail[:-1]) <= SILENT
        runs_end = numpy.flatnonzero(silent[:-1] & ~silent[1:]) + 1
        for end in runs_end[::-1]:
            begin = end
            while begin > 0 and silent[begin - 1]:
                begin -= 1
            if end - begin >= BREAK:
                tail = tail[end:]
                break
        steps = numpy.abs(numpy.diff(tail))
        steady_end = at - 30 * RATE // 1000
        steady = frames[max(0, steady_end - STEADY) : max(0, steady_end)]
        steady_step = float(numpy.max(numpy.abs(numpy.diff(steady)))) if len(steady) > 1 else 0.0
        steady_peak = float(numpy.max(numpy.abs(steady))) if len(steady) else 0.0
        # The envelope: the largest magnitude over the ENVELOPE frames up to each frame.
        start = max(0, at - RATE)
        window = numpy.abs(frames[start:at])
        fade_from = at
        if len(window) >= ENVELOPE:
            envelope = numpy.lib.stride_tricks.sliding_window_view(window, ENVELOPE).max(axis=1)
            full = numpy.flatnonzero(envelope >= 0.9 * steady_peak)
            if len(full):
                fade_from = start + int(full[-1]) + ENVELOPE
        found.append({"at": at, "tail_step": float(numpy.max(steps)) if len(steps) else 0.0,
                      "steady_step": steady_step, "fade_ms": (at - fade_from) * 1000.0 / RATE})
    return found


def describe_endings(found):
    return "; ".join(f"at {e['at'] / RATE:.3f} s: step {e['tail_step']:.4f} against {e['steady_step']:.4f}"
                     f" ({e['tail_step'] / e['steady_step'] if e['steady_step'] else float('inf'):.2f}x),"
                     f" fade {e['fade_ms']:.1f} ms" for e in found)


def describe(sequence):
    return ", ".join(f"{label} x{count}" for label, count in sequence)


if __name__ == "__main__":
    import sys

    from pathlib import Path

    print(describe(heard(Path(sys.argv[1]), [float(p) for p in sys.argv[2:]])))
