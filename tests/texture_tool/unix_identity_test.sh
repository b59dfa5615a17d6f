#!/bin/sh
# What only the Unix side of Wine can set up and see: cfgraise.exe on a
# fsx.CFG that is a symbolic link, on one of mode 600 where new files get
# 644, and on one in a folder that takes no new file (as a user without
# privileges, since root writes there anyway). Each case runs the Windows
# test program's GivenFolder case on a prepared folder, then checks the
# result here. Exits 77 (skipped) for the last case where no such user can
# be had.
# Usage: unix_identity_test.sh WORK_DIR TEST_PROGRAM TOOLS_FOLDER WINE_PREFIX
set -u
work=$1 program=$2 tools=$3 prefix=$4
here=$(cd "$(dirname "$0")" && pwd)
before=$(printf '[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n')
after=$(printf '[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n')
failures=0

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# A folder of the case's own holding Microsoft/FSX.
fresh() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/Microsoft/FSX"
  echo "$work/$1/Microsoft/FSX"
}
raise() {  # APPDATA folder, then how to run
  folder=$1
  shift
  "$@" "--tools=$tools" "--fixture=$(windows_path "$folder")" \
       --gtest_filter=GivenFolder.* >"$work/last.log" 2>&1 || { cat "$work/last.log"; fail "the run in $folder"; }
}
as_root() { "$here/../../scripts/wine-run" "$prefix" "$program" "$@"; }

# A symbolic link: the linked file gets the value, the link stays.
fsx=$(fresh symlink)
printf '%s' "$before" >"$fsx/real.CFG"
ln -s real.CFG "$fsx/fsx.CFG"
raise "$work/symlink" as_root
[ -L "$fsx/fsx.CFG" ] && [ "$(readlink "$fsx/fsx.CFG")" = real.CFG ] || fail "the link is gone"
[ "$(cat "$fsx/real.CFG")" = "$after" ] || fail "the linked file does not hold the value"
[ "$(ls "$fsx" | tr '\n' ' ')" = "fsx.CFG real.CFG " ] || fail "left beside it: $(ls "$fsx")"

# A mode the folder would not give a new file.
fsx=$(fresh mode)
printf '%s' "$before" >"$fsx/fsx.CFG"
chmod 600 "$fsx/fsx.CFG"
inode=$(stat -c %i "$fsx/fsx.CFG")
raise "$work/mode" as_root
[ "$(stat -c %a "$fsx/fsx.CFG")" = 600 ] || fail "mode 600 became $(stat -c %a "$fsx/fsx.CFG")"
[ "$(cat "$fsx/fsx.CFG")" = "$after" ] || fail "the file with mode 600 does not hold the value"
[ "$(stat -c %i "$fsx/fsx.CFG")" = "$inode" ] || fail "the file with mode 600 was replaced by another"
[ "$(ls "$fsx")" = fsx.CFG ] || fail "left beside it: $(ls "$fsx")"

# A folder that takes no new file, as a user without privileges. The folder
# lies where that user can reach it, which the build may not be.
area=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$area"; rm -rf "$area"' EXIT
chmod 755 "$area"
mkdir -p "$area/folder/Microsoft/FSX"
fsx=$area/folder/Microsoft/FSX
printf '%s' "$before" >"$fsx/fsx.CFG"
skipped=0
if [ "$(id -u)" -eq 0 ]; then
  if id nobody >/dev/null 2>&1; then
    chown -R nobody "$area/folder"
  else
    skipped=1
  fi
fi
if [ $skipped = 0 ]; then
  chmod 555 "$fsx"
  sh "$here/run_unprivileged.sh" "$area/unprivileged" "$program" "--tools=$tools" \
     "--fixture=$(windows_path "$area/folder")" --gtest_filter=GivenFolder.* >"$work/last.log" 2>&1
  status=$?
  chmod 755 "$fsx"
  case $status in
    0) ;;
    77) skipped=1 ;;
    *) cat "$work/last.log"; fail "the run in a folder that takes no new file" ;;
  esac
  if [ $status = 0 ]; then
    [ "$(cat "$fsx/fsx.CFG")" = "$after" ] || fail "the file in a folder that takes no new file is not written"
    [ "$(ls "$fsx")" = fsx.CFG ] || fail "left beside it: $(ls "$fsx")"
  fi
fi

[ $failures = 0 ] || exit 1
[ $skipped = 0 ] || { echo "the case of a folder that takes no new file was skipped"; exit 77; }
echo "all cases passed"
