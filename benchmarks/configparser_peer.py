#!/usr/bin/python3
"""Python's configparser as a user would script the change: read the file,
set GRAPHICS / TEXTURE_MAX_LOAD to 2048, write it back.

Usage: configparser_peer.py [--defaults] FILE

With its defaults ConfigParser refuses a file with a repeated entry or
section, so the script relaxes that (strict=False), as a user would after
the first error; --defaults runs it unrelaxed. Bytes pass through as
Latin-1 so that no byte of the file can fail to decode.
"""

import configparser
import sys


def main():
    args = sys.argv[1:]
    defaults = "--defaults" in args
    path = [a for a in args if a != "--defaults"][0]
    if defaults:
        config = configparser.ConfigParser()
    else:
        config = configparser.ConfigParser(strict=False, interpolation=None)
    with open(path, encoding="latin-1") as f:
        config.read_file(f)
    if config.getint("GRAPHICS", "TEXTURE_MAX_LOAD", fallback=0) < 2048:
        config.set("GRAPHICS", "TEXTURE_MAX_LOAD", "2048")
    with open(path, "w", encoding="latin-1") as f:
        config.write(f)


if __name__ == "__main__":
    main()
