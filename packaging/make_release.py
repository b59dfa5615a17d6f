"""Builds the release archives from dist/ and the texts in this folder.

Usage: make_release.py DIST_DIR PACKAGING_DIR OUT_DIR

One zip per add-on, named after the FileVersion of its binary's version
resource, and SHA256SUMS over them. The archives are the same bytes on
every run: entries in the order below, one fixed time, no owner or
Unix permission bits, text files with CR LF line ends. "@VERSION@" in a text
stands for the version.
"""
import hashlib
import os
import shutil
import sys
import zipfile

from pe_version import file_version

# The oldest time a zip entry can hold; it stands for "no time".
ENTRY_TIME = (1980, 1, 1, 0, 0, 0)

# (archive stem, binary that carries the version, entries); an entry is
# (path in the archive, where it comes from, "binary" or "text").
# Paths follow the simulator's folder, so the archive can be unpacked
# straight into it; the read-me stays at the top.
ARCHIVES = [
    ("chimebox", "chimebox.gau", [
        ("chimebox-readme.txt", "chimebox/chimebox-readme.txt", "text"),
        ("Gauges/chimebox.gau", "chimebox.gau", "binary"),
        ("Gauges/chimebox_example/sound_buttons.xml", "chimebox/sound_buttons.xml", "text"),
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
