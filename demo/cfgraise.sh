#!/bin/sh
# cfgraise on a sample fsx.CFG in a temporary folder, each run started as a
# double-click starts it, alone in a console window of its own, 80 columns
# wide as on Windows 7: cfgraise, cfgraise again, cfgraise4k, then cfgraise
# on the file saved as UTF-16 text, which it refuses. Each run shows the
# window's screen as it stands when the window waits for a key (a failure
# report's column of addresses counted, not shown), the exit status once a
# key was pressed, and the file's TEXTURE_MAX_LOAD line and time of last
# change before and after; line ends are shown as <CR><LF>. The whole
# screen and the whole file after each run (as text, a UTF-16 one decoded)
# go to standard error (the demo's log).
# Usage: demo/cfgraise.sh BUILD_DIR WINE_PREFIX
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
prefix=$2
dist=$root/dist
host=$build/test_hosts/console_window/console_window_host.exe
notice="This window closes in a minute, or at any key."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Microsoft/FSX"
cfg="$work/Microsoft/FSX/fsx.CFG"
sample() {
  printf '%s\n' \
    '; settings of the simulator' \
    '[Main]' \
    '  User Objects=Airplane, Helicopter' \
    '' \
    '[GRAPHICS]' \
    '  TEXT_QUALITY = 2' \
    "  texture_max_load = $1" \
    '' \
    '[SOUND]' \
    'SOUND=1'
}
sample 1024 > "$cfg"

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
appdata=$(windows_path "$work")
utf16() { [ "$(head -c 2 "$cfg" | od -An -tx1 | tr -d ' ')" = fffe ]; }
# The file's text as UTF-8, whether it is UTF-16 (its mark first) or not.
text() {
  if utf16; then iconv -f UTF-16 -t UTF-8 "$cfg"; else cat "$cfg"; fi
}
marked() { sed -e 's/\r$/<CR>/' -e 's/$/<LF>/'; }
# The screen as shown: each line behind a bar, a run of the failure report's
# addresses ("  $0040B976") as one line that counts them.
window() {
  awk '/^ *\$[0-9A-F]+$/ { addresses++; next }
       addresses { printf "  |   (%d addresses, in the log)\n", addresses; addresses = 0 }
       { print ($0 == "" ? "  |" : "  | " $0) }
       END { if (addresses) printf "  |   (%d addresses, in the log)\n", addresses }'
}
texture_line() { text | grep -i '^[[:space:]]*texture_max_load' | marked; }
changed() { stat -c %y "$cfg" | cut -c12-26; }

echo "fsx.CFG before:" >&2
marked < "$cfg" >&2
quotes=""
# The host hands the program a console of its own, waits until the window
# shows the notice (or the program ends), prints the screen, then presses a
# key. Wine gives programs it starts from Linux an APPDATA of its own; the
# host sets the one given in the program's environment.
# Usage: run PROGRAM [WHAT THE FILE IS, for the closing sentence]
run() {
  before_line=$(texture_line)
  before_time=$(changed)
  printf '$ double-click %s    (APPDATA=%s)\n' "$1" "$appdata"
  set -- "$1" "${2:-}"
  status=0
  "$root/scripts/wine-run" "$prefix" "$host" --columns=80 "APPDATA=$appdata" "$notice" "$(windows_path "$dist/$1")" \
    > "$work/screen" || status=$?
  echo "the window's screen after $1:" >&2
  cat "$work/screen" >&2
  echo "  the window, waiting for a key:"
  window < "$work/screen"
  echo "  a key pressed; exit status $status"
  echo "  TEXTURE_MAX_LOAD line   before: $before_line"
  echo "                          after:  $(texture_line)"
  echo "  fsx.CFG last changed    before: $before_time   after: $(changed)"
  if utf16; then echo "fsx.CFG after $1 (UTF-16, shown decoded):" >&2; else echo "fsx.CFG after $1:" >&2; fi
  text | marked >&2
  # The window's closing line, the one above the notice.
  said=$(grep -B 1 -xF "$notice" "$work/screen" | head -n 1)
  quotes="$quotes
  $1$2: \"$said\""
}

run cfgraise.exe
run cfgraise.exe
run cfgraise4k.exe
sample 1024 | { printf '\377\376'; iconv -f UTF-8 -t UTF-16LE; } > "$cfg"
echo "$ (fsx.CFG written anew as UTF-16 text, texture_max_load = 1024)"
run cfgraise.exe " on the UTF-16 file"
echo "Shown, in the windows' own closing lines:$quotes"
