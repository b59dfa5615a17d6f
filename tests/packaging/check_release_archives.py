"""Makes the release archives twice from dist/ and checks them.

Usage: check_release_archives.py DIST_DIR PACKAGING_DIR WORK_DIR

Both runs must give the same bytes. Each archive is named after its
binary's version resource and holds exactly its entries: the binaries as
in dist/, the texts with CR LF line ends and the version filled in, the
example sounds in the one WAV form their read-me states, every entry with
the one fixed time and no permission bits, and every entry named in the
archive's read-me at its path. SHA256SUMS holds the archives' digests.
"""
import filecmp
import hashlib
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

# archive stem, the binary that names its version, entries (binaries from dist/)
EXPECTED = [
    ("chimebox", "chimebox.gau", {
        "chimebox-readme.txt": "text",
        "Gauges/chimebox.gau": "chimebox.gau",
        "Gauges/chimebox_example/sound_buttons.xml": "text",
        "sound/chimebox_example/SND1.wav": "sound",
        "sound/chimebox_example/SND2.wav": "sound",
        "sound/chimebox_example/SND3.wav": "sound",
    }),
    ("payload", "payload.gau", {
        "payload-readme.txt": "text",
        "Gauges/payload.gau": "payload.gau",
        "Gauges/payload_example/load_sheet.xml": "text",
    }),
    ("gaugesound", "GaugeSound.dll", {
        "gaugesound-readme.txt": "text",
        "GaugeSound.dll": "GaugeSound.dll",
    }),
    ("cfgraise", "cfgraise.exe", {
        "cfgraise-readme.txt": "text",
        "cfgraise.exe": "cfgraise.exe",
        "cfgraise4k.exe": "cfgraise4k.exe",
    }),
]


def check_text(name, data, version):
    faults = []
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        faults.append(f"{name}: line ends other than CR LF")
    if not data.endswith(b"\r\n"):
        faults.append(f"{name}: no line end after the last line")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return faults + [f"{name}: not ASCII"]
    if "@VERSION@" in text:
        faults.append(f"{name}: the version was not filled in")
    if name.endswith("readme.txt") and version not in text.splitlines()[0]:
        faults.append(f"{name}: the first line does not name version {version}")
    if name.endswith(".xml"):
        try:
            ElementTree.fromstring(data)
        except ElementTree.ParseError as error:
            faults.append(f"{name}: {error}")
    return faults


# The form the chimebox read-me promises for its example sounds: short
# 16-bit PCM mono, which every player of WAV files takes.
SOUND_FORM = "16-bit PCM, mono, 22050 Hz"
SOUND_SECONDS = 1.0


def check_sound(name, data):
    """Faults of an example sound against SOUND_FORM: a plain RIFF WAVE
    file whose sizes agree, under a second, and not silent."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return [f"{name}: not a RIFF WAVE file"]
    faults = []
    if struct.unpack("<I", data[4:8])[0] != len(data) - 8:
        faults.append(f"{name}: the RIFF size is not the file's")
    chunks, at = {}, 12
    while at + 8 <= len(data):
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        chunks[data[at:at + 4]] = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    if b"fmt " not in chunks or b"data" not in chunks:
        return faults + [f"{name}: no fmt or no data chunk"]
    tag, channels, rate, byte_rate, block, bits = struct.unpack("<HHIIHH", chunks[b"fmt "][:16])
    form = f"{bits}-bit {'PCM' if tag == 1 else f'format {tag}'}, " \
           f"{'mono' if channels == 1 else f'{channels} channels'}, {rate} Hz"
    if form != SOUND_FORM or block != 2 or byte_rate != rate * 2:
        faults.append(f"{name}: {form}, block {block}, {byte_rate} bytes/s, not {SOUND_FORM}")
        return faults
    samples = struct.unpack(f"<{len(chunks[b'data']) // 2}h", chunks[b"data"])
    if not 0 < len(samples) < SOUND_SECONDS * rate:
        faults.append(f"{name}: {len(samples) / rate:.2f} s long, not under {SOUND_SECONDS} s")
    if max(map(abs, samples), default=0) < 1000:
        faults.append(f"{name}: silent")
    return faults


def check_listed(path, names, readme):
    """Each entry must be named in the read-me by its path in the archive,
    as Windows writes it, so that a pilot finds it where the text says; a
    read-me of an archive with sounds must state their form."""
    where = os.path.basename(path)
    faults = [f"{where}: the read-me never names {name}"
              for name in (n.replace("/", "\\") for n in names) if name not in readme]
    if any(name.endswith(".wav") for name in names) and SOUND_FORM not in readme:
        faults.append(f"{where}: the read-me does not state the sounds' form, {SOUND_FORM}")
    return faults


def check_archive(path, entries, dist_dir, version):
    faults = []
    with zipfile.ZipFile(path) as archive:
        if archive.testzip() is not None:
            faults.append(f"{path}: damaged entry {archive.testzip()}")
        infos = archive.infolist()
        if sorted(info.filename for info in infos) != sorted(entries):
            faults.append(f"{path}: holds {[i.filename for i in infos]}, not {sorted(entries)}")
        for info in infos:
            where = f"{os.path.basename(path)}:{info.filename}"
            if info.date_time != (1980, 1, 1, 0, 0, 0) or info.external_attr != 0x20 or info.create_system:
                faults.append(f"{where}: time {info.date_time}, attributes {info.external_attr:#x}, "
                              f"system {info.create_system}")
            data = archive.read(info)
            source = entries.get(info.filename)
            if source == "text":
                faults += check_text(where, data, version)
            elif source == "sound":
                faults += check_sound(where, data)
            elif source:
                with open(os.path.join(dist_dir, source), "rb") as f:
                    if f.read() != data:
                        faults.append(f"{where}: not the bytes of dist/{source}")
        readmes = [info for info in infos if info.filename.endswith("-readme.txt")]
        if readmes:
            readme = archive.read(readmes[0]).decode("ascii", "replace")
            faults += check_listed(path, [info.filename for info in infos], readme)
    return faults


def main(dist_dir, packaging_dir, work_dir):
    sys.path.insert(0, packaging_dir)
    from pe_version import file_version

    runs = [os.path.join(work_dir, name) for name in ("first", "second")]
    for out in runs:
        subprocess.run([sys.executable, os.path.join(packaging_dir, "make_release.py"),
                        dist_dir, packaging_dir, out], check=True, stdout=subprocess.DEVNULL)
    faults = []
    comparison = filecmp.dircmp(*runs)
    if comparison.left_only or comparison.right_only:
        faults.append(f"the two runs made different files: {comparison.left_only} {comparison.right_only}")
    _, mismatch, errors = filecmp.cmpfiles(*runs, comparison.common_files, shallow=False)
    faults += [f"{name}: not the same bytes in both runs" for name in mismatch + errors]

    release = runs[0]
    sums = []
    for stem, versioned, entries in EXPECTED:
        version = file_version(os.path.join(dist_dir, versioned))
        name = f"{stem}-{version}.zip"
        path = os.path.join(release, name)
        if not os.path.exists(path):
            faults.append(f"no {name}")
            continue
        faults += check_archive(path, entries, dist_dir, version)
        with open(path, "rb") as f:
            sums.append(f"{hashlib.sha256(f.read()).hexdigest()}  {name}\n")
    with open(os.path.join(release, "SHA256SUMS"), newline="") as f:
        if f.read() != "".join(sums):
            faults.append("SHA256SUMS does not hold the archives' digests, one line each")
    extra = set(os.listdir(release)) - {line.split()[1] for line in sums} - {"SHA256SUMS"}
    if extra:
        faults.append(f"files beside the archives: {sorted(extra)}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(sums)} archives, the same in both runs: " +
              ", ".join(f"{line.split()[1]} {os.path.getsize(os.path.join(release, line.split()[1]))} bytes"
                        for line in sums))
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    sys.exit(main(*sys.argv[1:]))
