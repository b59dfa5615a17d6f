#!/bin/sh
# Runs the Windows test kit as a user of it would: in a fresh Wine prefix
# whose Z: drive (the build machine's file system) is removed, the kit
# unpacked into C:\kit and into a folder with blanks and accented letters,
# each run by "cmd /c <folder>\run-tests.cmd". Each run must pass, count
# every test of tests.txt once, and leave every line in results.txt.
# Usage: run_kit_under_wine.sh KIT_DIR PREFIX
set -u
kit=$1 prefix=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all LANG=C.UTF-8
trap 'wineserver -k 2>/dev/null' EXIT

rm -rf "$prefix"
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
rm -f "$prefix/dosdevices/z:"

tests=$(grep -c '^[a-z]' "$kit/tests.txt")
status=0
for folder in "kit" "Prüfung der Tests é"; do
  target="$prefix/drive_c/$folder"
  rm -rf "$target"
  cp -r "$kit" "$target"
  wine cmd /c "C:\\$folder\\run-tests.cmd" >"$prefix/run.log" 2>&1
  code=$?
  output=$(tr -d '\r' <"$prefix/run.log")
  summary=$(printf '%s\n' "$output" | grep -E '^[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$')
  counted=$(printf '%s\n' "$summary" | awk '{print $1 + $3 + $5}')
  lines=$(printf '%s\n' "$output" | grep -cE '^(PASS|FAIL|SKIP)')
  echo "C:\\$folder: $summary (exit status $code, $tests tests in tests.txt)"
  if [ "$code" -ne 0 ] || [ -z "$summary" ] || [ "$counted" != "$tests" ] || [ "$lines" != "$tests" ]; then
    printf '%s\n' "$output"
    status=1
  fi
  if [ ! -f "$target/results.txt" ]; then
    echo "C:\\$folder: no results.txt"; status=1; continue
  fi
  results=$(tr -d '\r' <"$target/results.txt")
  printf '%s\n' "$output" | grep -E '^(PASS|FAIL|SKIP)|passed, ' | while IFS= read -r line; do
    printf '%s\n' "$results" | grep -qxF -- "$line" || { echo "C:\\$folder: results.txt lacks: $line"; exit 1; }
  done || status=1
  printf '%s\n' "$results" | head -n 1 | grep -q '^Windows test kit on Windows .*, [0-9-]* [0-9:]*$' ||
    { echo "C:\\$folder: results.txt does not begin with the Windows version and the time"; status=1; }
done
exit $status
