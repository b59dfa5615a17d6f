#!/bin/sh
# cfgraise on a sample fsx.CFG in a temporary folder, run three times:
# cfgraise, cfgraise again, cfgraise4k. Each run shows what the tool
# printed, its exit status, and the file's TEXTURE_MAX_LOAD line and time of
# last change before and after; line ends are shown as <CR><LF>. The whole
# file after each run goes to standard error (the demo's log).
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
marked() { sed -e 's/\r$/<CR>/' -e 's/$/<LF>/'; }
texture_line() { grep -i '^[[:space:]]*texture_max_load' "$cfg" | marked; }
changed() { stat -c %y "$cfg" | cut -c12-26; }
value() { grep -i '^[[:space:]]*texture_max_load' "$cfg" | tr -dc 0-9; }

echo "fsx.CFG before:" >&2
marked < "$cfg" >&2
summary=""
# Wine gives programs it starts from Linux an APPDATA of its own, but a
# Windows child keeps the environment it is given.
run() {
  before_line=$(texture_line)
  before_time=$(changed)
  before=$(value)
  printf '$ %s    (APPDATA=%s)\n' "$1" "$appdata"
  status=0
  WINEPREFIX=$prefix WINEDEBUG=-all wine cmd /c "set APPDATA=$appdata&& $(windows_path "$dist/$1")" \
    > "$work/output" || status=$?
  sed -e 's/\r$//' -e 's/^/    /' "$work/output"
  echo "  exit status $status"
  echo "  TEXTURE_MAX_LOAD line   before: $before_line"
  echo "                          after:  $(texture_line)"
  echo "  fsx.CFG last changed    before: $before_time   after: $(changed)"
  echo "fsx.CFG after $1:" >&2
  marked < "$cfg" >&2
  if [ "$(value)" != "$before" ]; then
    summary="$summary, went from $before to $(value) ($1)"
  elif [ "$(changed)" = "$before_time" ]; then
    summary="$summary, stayed at $before with the file's time of last change as it was ($1)"
  else
    summary="$summary, stayed at $before in a file written anew ($1)"
  fi
}

run cfgraise.exe
run cfgraise.exe
run cfgraise4k.exe
echo "Shown: TEXTURE_MAX_LOAD${summary#,}."
