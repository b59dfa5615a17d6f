"""WAV files of one tone each, in every encoding the player reads: 0.8 of
full scale, the pitch telling which file was heard."""

import math
import struct
import subprocess

# name: (format tag, bits, extensible, channels, rate)
ENCODINGS = {
    "pcm8": (1, 8, False, 1, 8000),
    "pcm16": (1, 16, False, 2, 44100),
    "pcm24": (1, 24, False, 2, 48000),
    "pcm32": (1, 32, False, 1, 96000),
    "float32": (3, 32, False, 2, 22050),
    "extensible_pcm24": (1, 24, True, 2, 44100),
    "extensible_float_6ch": (3, 32, True, 6, 48000),
    "pcm16_8ch_192k": (1, 16, True, 8, 192000),
}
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
