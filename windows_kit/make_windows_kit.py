"""Lays out the Windows test kit and zips it.

Usage: make_windows_kit.py FILE_LIST PAYLOAD_MANIFEST OUT_DIR OUT_ZIP

FILE_LIST has one "path in the kit=file it comes from" a line. Text files
(.txt, .cmd, .scenario) get CR LF line ends. The stand-in SimConnect.dll's
assembly manifest is written from the identity that payload.gau's own
manifest names, so that the two never differ. The zip is the same bytes on
every run, as the release archives are.
"""
import os
import shutil
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging"))
from make_release import write_archive  # noqa: E402

ASSEMBLY_NS = "urn:schemas-microsoft-com:asm.v1"
TEXT_SUFFIXES = (".txt", ".cmd", ".scenario")


def assembly_manifest(payload_manifest):
    """A private assembly of the identity payload.gau depends on, holding SimConnect.dll."""
    tree = ElementTree.parse(payload_manifest)
    identity = tree.find(f".//{{{ASSEMBLY_NS}}}dependentAssembly/{{{ASSEMBLY_NS}}}assemblyIdentity")
    attributes = " ".join(f'{name}="{identity.get(name)}"'
                          for name in ("type", "name", "version", "processorArchitecture", "publicKeyToken"))
    text = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<assembly xmlns="{ASSEMBLY_NS}" manifestVersion="1.0">\n'
            f"  <assemblyIdentity {attributes}/>\n"
            '  <file name="SimConnect.dll"/>\n'
            "</assembly>\n")
    return identity.get("name") + ".manifest", text.encode("ascii")


def entry(path, source):
    with open(source, "rb") as f:
        data = f.read()
    if path.endswith(TEXT_SUFFIXES) and b"\r\n" not in data:
        data = data.replace(b"\n", b"\r\n")
    return data


def main(file_list, payload_manifest, out_dir, out_zip):
    entries = {}
    with open(file_list, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                path, source = line.split("=", 1)
                entries[path] = entry(path, source)
    name, manifest = assembly_manifest(payload_manifest)
    entries["dist/" + name] = manifest.replace(b"\n", b"\r\n")

    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    for path, data in entries.items():
        target = os.path.join(out_dir, *path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
    # The empty scratch folder the runner makes is no entry of the zip.
    write_archive(out_zip, [("windows-kit/" + path, entries[path]) for path in sorted(entries)])
    print(f"{out_zip}: {len(entries)} files, {os.path.getsize(out_zip)} bytes")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[2])
    main(*sys.argv[1:])
