"""WAV files of one tone each, in every encoding the player reads: 0.8 of
full scale, the pitch telling which file was heard."""

import math
import struct
import subprocess
from pathlib import Path

SCENARIO_FILE = Path(__file__).resolve().parent / "heard_scenarios.txt"


def read_scenario_file(path=SCENARIO_FILE):
    """The encodings and the scenarios of heard_scenarios.txt (its format is
    told at its top): ({name: (format tag, bits, extensible, channels,
    rate)}, {name: {"sounds": [(file, pitch index, encoding)], "steps":
    [...], "expect": [...]}})."""
    encodings, scenarios, current = {}, {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        kind, rest = fields[0], fields[1:]
        if kind == "encoding":
            name, tag, bits, extensible, channels, rate = rest
            encodings[name] = (int(tag), int(bits), extensible == "1", int(channels), int(rate))
        elif kind == "scenario":
            current = scenarios[rest[0]] = {"sounds": [], "steps": [], "expect": []}
        elif kind == "sound":
            current["sounds"].append((rest[0], int(rest[1]), rest[2]))
        elif kind in ("steps", "expect"):
            current[kind] += rest
        else:
            raise ValueError(f"{path}: unknown record {kind!r}")
    return encodings, scenarios


ENCODINGS, SCENARIOS = read_scenario_file()
ADPCM = {"ima_adpcm": "ima-adpcm", "ms_adpcm": "ms-adpcm"}
SUBFORMAT_TAIL = bytes.fromhex("000000001000800000aa00389b71")


def sample_bytes(value, tag, bits):
    if tag == 3:
        return struct.pack("<f", value)
    if bits == 8:
        return bytes([int(round(value * 127)) + 128])
    full = (1 << (bits - 1)) - 1
    return int(round(value * full)).to_bytes(bits // 8, "little", signed=True)


def write_tone(path, pitch, seconds, encoding="pcm16"):
    if encoding in ADPCM:
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-e", ADPCM[encoding], str(path),
                        "synth", str(seconds), "sine", str(pitch), "vol", "0.8"], check=True)
        return
    tag, bits, extensible, channels, rate = ENCODINGS[encoding]
    frames = int(round(seconds * rate))
    data = bytearray()
    for n in range(frames):
        one = sample_bytes(0.8 * math.sin(2 * math.pi * pitch * n / rate), tag, bits)
        data += one * channels
    block = channels * bits // 8
    if extensible:
        mask = (1 << channels) - 1
        fmt = struct.pack("<HHIIHHHHIH", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits,
                          mask, tag) + SUBFORMAT_TAIL
    else:
        fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


def wav_chunks(path):
    """{chunk id: (offset of its body, its size)} of a RIFF WAVE file."""
    data = path.read_bytes()
    chunks, at = {}, 12
    while at + 8 <= len(data):
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        chunks.setdefault(data[at:at + 4].decode("latin-1"), (at + 8, size))
        at += 8 + size + (size & 1)
    return data, chunks
