"""The FileVersion text of a 32-bit Windows binary's version resource.

The release archives are named after it, so the version is stated once,
in the resource script the binary is built from.
"""
import struct
import sys

RT_VERSION = 16


def _sections(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count, = struct.unpack_from("<H", image, pe + 6)
    optional_size, = struct.unpack_from("<H", image, pe + 20)
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x10B:
        raise ValueError("not a 32-bit PE file")
    resource_rva, resource_size = struct.unpack_from("<II", image, optional + 96 + 2 * 8)
    table = optional + optional_size
    sections = []
    for i in range(count):
        virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", image, table + 40 * i + 8)
        sections.append((rva, max(virtual_size, raw_size), raw_offset))
    return resource_rva, resource_size, sections


def _offset(sections, rva):
    for start, size, raw in sections:
        if start <= rva < start + size:
            return raw + rva - start
    raise ValueError("address outside every section")


def _first_entry(image, directory, wanted_id=None):
    """Offset field of the first entry of a resource directory (or of the entry with wanted_id)."""
    named, numbered = struct.unpack_from("<HH", image, directory + 12)
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", image, directory + 16 + 8 * i)
        if wanted_id is None or (not name & 0x80000000 and name == wanted_id):
            return target
    raise ValueError("no version resource")


def _version_block(image):
    resource_rva, resource_size, sections = _sections(image)
    if not resource_size:
        raise ValueError("no resources")
    root = _offset(sections, resource_rva)
    entry = _first_entry(image, root, RT_VERSION)
    for _ in range(2):  # the name level, then the language level
        if not entry & 0x80000000:
            raise ValueError("malformed resource tree")
        entry = _first_entry(image, root + (entry & 0x7FFFFFFF))
    data_rva, size = struct.unpack_from("<II", image, root + entry)
    start = _offset(sections, data_rva)
    return image[start:start + size]


def _walk(block, offset, end, path, found):
    """Collects the text values of a VS_VERSIONINFO tree by their key paths."""
    while offset + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", block, offset)
        if length == 0:
            break
        key_end = offset + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[offset + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        if kind == 1 and value_length:
            found[path + (key,)] = block[value:value + value_size].decode("utf-16-le").rstrip("\0")
        children = (value + value_size + 3) & ~3
        _walk(block, children, offset + length, path + (key,), found)
        offset = (offset + length + 3) & ~3


def file_version(path):
    with open(path, "rb") as f:
        block = _version_block(f.read())
    found = {}
    _walk(block, 0, len(block), (), found)
    for key, text in found.items():
        if key[:2] == ("VS_VERSION_INFO", "StringFileInfo") and key[-1] == "FileVersion":
            return text
    raise ValueError(f"{path}: the version resource has no FileVersion")


if __name__ == "__main__":
    for name in sys.argv[1:]:
        print(file_version(name))
