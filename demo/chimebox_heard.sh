#!/bin/sh
# chimebox.gau and the real GaugeSound.dll heard: the XML-side scenario of
# the player's tests played into a capture of Wine's default device, kept
# as build/demo/chimebox-demo.wav with a picture of which slot sounded when.
# Usage: chimebox_heard.sh BUILD_DIR WINE_PREFIX
root=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 "$root/demo/chimebox_heard.py" "$1" "$root/dist" "$2" "$root/build/demo"
