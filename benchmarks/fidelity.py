"""What a rewrite keeps of a user's file.

Both files are read as items in order: comment lines, section headers,
entries (section, name, value; names and values without the blanks around
them) and other lines. The rewrite is expected to give the same items with
the one entry GRAPHICS / TEXTURE_MAX_LOAD set to 2048. Reported:
  target      the entry now reads 2048
  comments    comment lines kept, in their places
  entries     the other entries kept with their exact name and value, in order
  anywhere    the same, wherever they now stand (so entries - anywhere were moved)
  any_case    as anywhere, with the letter case of section and entry names ignored
              (so anywhere - any_case had their names' case changed)
  order       every item in its original order
  raw_lines   the file's other lines kept byte for byte, line ends aside
  crlf        every line still ends in CR LF
"""

import difflib
import re

TARGET_SECTION = "GRAPHICS"
TARGET_NAME = "TEXTURE_MAX_LOAD"
NEW_VALUE = "2048"


def split_lines(data):
    text = data.decode("latin-1")
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def read_items(data):
    items = []
    section = None
    for raw in split_lines(data):
        line = raw.strip(" \t")
        if not line:
            continue
        if line[0] in ";#":
            items.append(("comment", line))
        elif line[0] == "[" and line[-1] == "]":
            section = line[1:-1]
            items.append(("section", section))
        elif "=" in line:
            name, value = line.split("=", 1)
            items.append(("entry", section, name.strip(" \t"), value.strip(" \t")))
        else:
            items.append(("other", line))
    return items


def is_target(item):
    return (item[0] == "entry" and item[1] is not None
            and item[1].upper() == TARGET_SECTION and item[2].upper() == TARGET_NAME)


def expected_items(items):
    """The items with the first target entry set to the new value."""
    out = list(items)
    for i, item in enumerate(out):
        if is_target(item):
            out[i] = (item[0], item[1], item[2], NEW_VALUE)
            break
    return out


def fold(item):
    if item[0] != "entry":
        return item
    return (item[0], (item[1] or "").upper(), item[2].upper(), item[3])


def matched_in_order(a, b):
    """Indexes of a that stay matched, in order, in b."""
    matcher = difflib.SequenceMatcher(None, a, b, autojunk=False)
    kept = set()
    for block in matcher.get_matching_blocks():
        kept.update(range(block.a, block.a + block.size))
    return kept


def other_raw_lines(data):
    """The non-blank lines as they stand, less the first target entry."""
    lines = []
    section = None
    target_seen = False
    for raw in split_lines(data):
        line = raw.strip(" \t")
        if not line:
            continue
        if line[0] == "[" and line[-1] == "]":
            section = line[1:-1]
        elif (not target_seen and line[0] not in ";#" and "=" in line
              and is_target(("entry", section, line.split("=", 1)[0].strip(" \t"), ""))):
            target_seen = True
            continue
        lines.append(raw)
    return lines


def check(original, rewritten):
    before = expected_items(read_items(original))
    after = read_items(rewritten)
    kept = matched_in_order(before, after)

    comments = [i for i, item in enumerate(before) if item[0] == "comment"]
    entries = [i for i, item in enumerate(before) if item[0] == "entry" and not is_target(item)]

    remaining = {}
    for item in after:
        remaining[item] = remaining.get(item, 0) + 1
    anywhere = 0
    for i in entries:
        if remaining.get(before[i], 0) > 0:
            remaining[before[i]] -= 1
            anywhere += 1

    folded = {}
    for item in after:
        key = fold(item)
        folded[key] = folded.get(key, 0) + 1
    any_case = 0
    for i in entries:
        key = fold(before[i])
        if folded.get(key, 0) > 0:
            folded[key] -= 1
            any_case += 1

    target_set = any(is_target(item) and item[3] == NEW_VALUE for item in after)

    raw_before = other_raw_lines(original)
    raw_after = [line for line in split_lines(rewritten) if line.strip(" \t")]
    raw_kept = len(matched_in_order(raw_before, raw_after))

    body = rewritten.replace(b"\r\n", b"")
    return {
        "target": target_set,
        "comments": [sum(1 for i in comments if i in kept), len(comments)],
        "entries": [sum(1 for i in entries if i in kept), len(entries)],
        "anywhere": [anywhere, len(entries)],
        "any_case": [any_case, len(entries)],
        "order": len(kept) == len(before) and len(after) == len(before),
        "raw_lines": [raw_kept, len(raw_before)],
        "crlf": rewritten.endswith(b"\r\n") and b"\n" not in body and b"\r" not in body,
    }
