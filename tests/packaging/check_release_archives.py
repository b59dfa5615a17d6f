"""Makes the release archives twice from dist/ and checks them.

Usage: check_release_archives.py DIST_DIR PACKAGING_DIR WORK_DIR

Both runs must give the same bytes. Each archive is named after its
binary's version resource and holds exactly its entries: the binaries as
in dist/, the texts with CR LF line ends and the version filled in, every
entry with the one fixed time and no permission bits. SHA256SUMS holds the
archives' digests.
"""
import filecmp
import hashlib
import os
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
            elif source:
                with open(os.path.join(dist_dir, source), "rb") as f:
                    if f.read() != data:
                        faults.append(f"{where}: not the bytes of dist/{source}")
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
