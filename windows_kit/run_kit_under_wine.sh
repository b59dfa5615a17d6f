#!/bin/sh
# Runs the Windows test kit as a tester would, once: in a fresh 32-bit Wine
# prefix (the Wine tests of the build run in a 64-bit one, under WoW64)
# whose Z: drive (the build machine's file system) is removed, with the
# temporary folder of a user whose name holds letters beyond ASCII
# (C:\Users\Jörg Müller\AppData\Local\Temp), the kit unpacked into a
# folder with blanks and accented letters and started from there by
# "cmd /c run-tests.cmd". The run must pass, count every test of tests.txt
# once, use that temporary folder, and leave every line in results.txt.
# With SELECTION (a file of names, one a line), the unpacked tests.txt keeps
# only the entries it names, in their order: the tests themselves run under
# Wine through ctest, the kit's run checks what is the kit's own.
# Usage: run_kit_under_wine.sh KIT_DIR PREFIX [SELECTION|all] [win32|win64]
# (win64: the same run in a 64-bit prefix, the programs under WoW64.)
set -u
kit=$1 prefix=$2 selection=${3:-all} arch=${4:-win32}
export WINEPREFIX="$prefix" WINEDEBUG=-all LANG=C.UTF-8 WINEARCH="$arch"
wine_run=$(cd "$(dirname "$0")/../scripts" && pwd)/wine-run
wine() { "$wine_run" "$prefix" "$@"; }
machine=x86
[ "$arch" = win64 ] && machine=x64
trap 'wineserver -k 2>/dev/null' EXIT

rm -rf "$prefix"
mkdir -p "$prefix"
wine wineboot -i >/dev/null 2>&1
wineserver -w
grep -qx "#arch=$arch" "$prefix/system.reg" || { echo "the kit's prefix is not $arch"; exit 1; }
temp='C:\Users\Jörg Müller\AppData\Local\Temp'
# Windows spells the folder of the profiles "Users"; a final path must too.
[ -d "$prefix/drive_c/users" ] && mv "$prefix/drive_c/users" "$prefix/drive_c/Users"
mkdir -p "$prefix/drive_c/Users/Jörg Müller/AppData/Local/Temp"
for name in TEMP TMP; do
  wine reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "$temp" /f >/dev/null 2>&1
done
wineserver -w
rm -f "$prefix/dosdevices/z:"

status=0
folder="Prüfung der Tests é"
target="$prefix/drive_c/$folder"
cp -r "$kit" "$target"
if [ "$selection" != all ]; then
  # Comments and blank lines stay; an entry stays when its name is selected.
  awk -F' [|] ' 'NR == FNR { keep[$0] = 1; next } !/^[a-z]/ || ($1 in keep)' "$selection" "$kit/tests.txt" \
    | sed 's/\r*$/\r/' >"$target/tests.txt"
  [ "$(grep -c '^[a-z]' "$target/tests.txt")" = "$(grep -c . "$selection")" ] ||
    { echo "$selection names entries that tests.txt lacks"; exit 1; }
fi
tests=$(grep -c '^[a-z]' "$target/tests.txt")
# The heard tests hear the default device through Wine's ALSA file capture,
# on the prefix's C: drive (Z: is gone); its .asoundrc in a HOME of the run's.
mkdir -p "$prefix/home" "$prefix/drive_c/heard"
sed "s|@CAPTURE@|$prefix/drive_c/heard/capture.raw|" "$(dirname "$0")/../test_support/windows/heard_capture.asoundrc" \
  >"$prefix/home/.asoundrc"
(cd "$target" && env HOME="$prefix/home" HEARD_CAPTURE='C:\heard\capture.raw' "$wine_run" "$prefix" cmd /c run-tests.cmd \
  </dev/null >"$prefix/run.log" 2>&1)
code=$?
output=$(tr -d '\r' <"$prefix/run.log")
summary=$(printf '%s\n' "$output" | grep -E '^[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$')
counted=$(printf '%s\n' "$summary" | awk '{print $1 + $3 + $5}')
lines=$(printf '%s\n' "$output" | grep -cE '^(PASS|FAIL|SKIP)')
echo "C:\\$folder, TEMP $temp: $summary (exit status $code, $tests tests in tests.txt)"
if [ "$code" -ne 0 ] || [ -z "$summary" ] || [ "$counted" != "$tests" ] || [ "$lines" != "$tests" ]; then
  printf '%s\n' "$output"
  status=1
fi
printf '%s\n' "$output" | grep -qxF "Temporary folder: $temp\\" || { echo "the tests ran with another TEMP"; status=1; }
if [ ! -f "$target/results.txt" ]; then
  echo "C:\\$folder: no results.txt"; status=1
else
  results=$(tr -d '\r' <"$target/results.txt")
  printf '%s\n' "$output" | grep -E '^(PASS|FAIL|SKIP)|passed, ' | while IFS= read -r line; do
    printf '%s\n' "$results" | grep -qxF -- "$line" || { echo "results.txt lacks: $line"; exit 1; }
  done || status=1
  printf '%s\n' "$results" | head -n 1 | grep -q "^Windows test kit on Windows .* $machine (Wine .*), [0-9-]* [0-9:]*\$" ||
    { echo "results.txt does not begin with the Windows version ($machine) and the time"; status=1; }
fi

exit $status
