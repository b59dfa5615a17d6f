"""Builds the release archives from dist/ and the texts in this folder.

Usage: make_release.py DIST_DIR PACKAGING_DIR OUT_DIR

One zip per add-on, named after the FileVersion of its binary's version
resource, and SHA256SUMS over them. The archives are the same bytes on
every run: entries in the order below, one fixed time, no owner or
Unix permission bits, text files with CR LF line ends. "@VERSION@" in a text
stands for the version. The example sounds are made here, by
scripts/make_example_sounds.py.
"""
import hashlib
import os
import shutil
import sys
import zipfile

from pe_version import file_version

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from make_example_sounds import example_sounds  # noqa: E402

# The oldest time a zip entry can hold; it stands for "no time".
ENTRY_TIME = (1980, 1, 1, 0, 0, 0)

# (archive stem, binary that carries the version, entries); an entry is
# (path in the archive, where it comes from, "binary", "text" or "sound").
# Paths follow the simulator's folder, so the archive can be unpacked
# straight into it; the read-me stays at the top. The example sounds have
# a folder of their own: at sound\Veldmark they would overwrite the
# sounds of any aircraft that uses chimebox.
ARCHIVES = [
    ("chimebox", "chimebox.gau", [
        ("chimebox-readme.txt", "chimebox/chimebox-readme.txt", "text"),
        ("Gauges/chimebox.gau", "chimebox.gau", "binary"),
        ("Gauges/chimebox_example/sound_buttons.xml", "chimebox/sound_buttons.xml", "text"),
        ("sound/chimebox_example/SND1.wav", "SND1.wav", "sound"),
        ("sound/chimebox_example/SND2.wav", "SND2.wav", "sound"),
        ("sound/chimebox_example/SND3.wav", "SND3.wav", "sound"),
    ]),
    ("payload", "payload.gau", [
        ("payload-readme.txt", "payload/payload-readme.txt", "text"),
        ("Gauges/payload.gau", "payload.gau", "binary"),
        ("Gauges/payload_example/load_sheet.xml", "payload/load_sheet.xml", "text"),
    ]),
    ("gaugesound", "GaugeSound.dll", [
        ("gaugesound-readme.txt", "gaugesound/gaugesound-readme.txt", "text"),
        ("GaugeSound.dll", "GaugeSound.dll", "binary"),
    ]),
    ("cfgraise", "cfgraise.exe", [
        ("cfgraise-readme.txt", "cfgraise/cfgraise-readme.txt", "text"),
        ("cfgraise.exe", "cfgraise.exe", "binary"),
        ("cfgraise4k.exe", "cfgraise4k.exe", "binary"),
    ]),
]


def windows_text(path, version):
    """The file with CR LF line ends; it must be ASCII with LF line ends."""
    with open(path, "rb") as f:
        data = f.read().replace(b"@VERSION@", version.encode("ascii"))
    if b"\r" in data:
        raise ValueError(f"{path}: holds CR already")
    data.decode("ascii")  # plain ASCII reads the same in every code page
    if not data.endswith(b"\n"):
        raise ValueError(f"{path}: the last line has no line end")
    return data.replace(b"\n", b"\r\n")


def entry_bytes(kind, source, version, dist_dir, packaging_dir):
    if kind == "text":
        return windows_text(os.path.join(packaging_dir, source), version)
    if kind == "sound":
        return example_sounds()[source]
    with open(os.path.join(dist_dir, source), "rb") as f:
        return f.read()


def write_archive(path, entries):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=ENTRY_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            # MS-DOS attributes, no Unix permission bits: just "archive"
            # (zipfile would put its own permissions in place of none).
            info.create_system = 0
            info.external_attr = 0x20
            archive.writestr(info, data, compresslevel=9)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main(dist_dir, packaging_dir, out_dir):
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    os.makedirs(out_dir)
    names = []
    for stem, versioned, entries in ARCHIVES:
        version = file_version(os.path.join(dist_dir, versioned))
        name = f"{stem}-{version}.zip"
        write_archive(os.path.join(out_dir, name),
                      [(path, entry_bytes(kind, source, version, dist_dir, packaging_dir))
                       for path, source, kind in entries])
        names.append(name)
    with open(os.path.join(out_dir, "SHA256SUMS"), "w", newline="\n") as sums:
        for name in names:
            sums.write(f"{sha256(os.path.join(out_dir, name))}  {name}\n")
    for name in names:
        print(f"{out_dir}/{name}: {os.path.getsize(os.path.join(out_dir, name))} bytes")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    main(*sys.argv[1:])
