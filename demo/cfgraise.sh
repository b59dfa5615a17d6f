#!/bin/sh
# cfgraise on a sample fsx.CFG in a temporary folder: the file before, the
# run, the file after; then a second run that leaves it alone, and
# cfgraise4k. Line ends are shown as <CR><LF>.
# Usage: demo/cfgraise.sh BUILD_DIR WINE_PREFIX
set -eu
prefix=$2
dist=$(cd "$(dirname "$0")/../dist" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Microsoft/FSX"
cfg="$work/Microsoft/FSX/fsx.CFG"
printf '%s\n' \
  '; settings of the simulator' \
  '[Main]' \
  '  User Objects=Airplane, Helicopter' \
  '' \
  '[GRAPHICS]' \
  '  TEXT_QUALITY = 2' \
  '  texture_max_load = 1024' \
  '' \
  '[SOUND]' \
  'SOUND=1' > "$cfg"

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
appdata=$(windows_path "$work")
show() { sed -e 's/\r$/<CR>/' -e 's/$/<LF>/' "$cfg" | sed 's/^/    /'; }
# Wine gives programs it starts from Linux an APPDATA of its own, but a
# Windows child keeps the environment it is given.
run() {
  printf '$ %s    (APPDATA=%s)\n' "$1" "$appdata"
  status=0
  WINEPREFIX=$prefix WINEDEBUG=-all wine cmd /c "set APPDATA=$appdata&& $(windows_path "$dist/$1")" \
    > "$work/output" || status=$?
  sed -e 's/\r$/<CR>/' -e 's/$/<LF>/' -e 's/^/    /' "$work/output"
  echo "  exit status $status"
}

echo "fsx.CFG before:"
show
run cfgraise.exe
echo "fsx.CFG after (blank lines, indentation and spaces around = are gone; every line ends in CR LF):"
show
stamp=$(stat -c %y "$cfg")
run cfgraise.exe
[ "$(stat -c %y "$cfg")" = "$stamp" ] && echo "  2048 meets the floor: the file was not written."
run cfgraise4k.exe
echo "fsx.CFG after cfgraise4k:"
show
