#!/bin/sh
# Many rounds of four cfgraise runs started at once on one fsx.CFG (the
# Wine test RunsStartedAtOnceAllCompleteAndRaiseTheFile, repeated), with
# the machine kept busy if asked: 15 busy loops and a writer that fills and
# syncs a file of 200 MB over and over. Prints how many rounds passed and
# what the failed ones showed: exits 217, files left beside fsx.CFG, a file
# not raised. Not part of the test suite; run by hand, several minutes.
# Usage: cfgraise_concurrent_stress.sh PREFIX TESTS_EXE TOOLS_DIR REPEATS [busy] [WORK_DIR]
set -u
prefix=$1 tests=$2 tools=$3 repeats=$4 load=${5:-} work=${6:-${TMPDIR:-/tmp}/cfgraise_stress.$$}

busy=""
stop_load() {
  for pid in $busy; do kill "$pid" 2>/dev/null; done
  for pid in $busy; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap stop_load EXIT INT TERM

mkdir -p "$work"
if [ "$load" = busy ]; then
  i=0
  while [ $i -lt 15 ]; do
    sh -c 'while :; do :; done' &
    busy="$busy $!"
    i=$((i + 1))
  done
  sh -c "while :; do dd if=/dev/zero of='$work/f' bs=1M count=200 conv=fsync 2>/dev/null; done" &
  busy="$busy $!"
fi

log=$work/log
here=$(dirname "$0")
"$here/../../scripts/wine-run" "$prefix" "$tests" "--tools=$tools" \
  --gtest_filter='*RunsStartedAtOnce*' --gtest_repeat="$repeats" >"$log" 2>&1
status=$?

# Each round of the test is one trace line per failed check.
rounds_per_repeat=$(sed -n 's/.*constexpr int rounds = \([0-9]*\);.*/\1/p' "$here/cfgraise_wine_concurrent_test.cpp")
passed=$(grep -c '^\[       OK \] .*RunsStartedAtOnce' "$log")
failed=$(grep -c '^\[  FAILED  \] .*RunsStartedAtOnce.*ms)' "$log")
echo "repeats passed: $passed, failed: $failed (each $rounds_per_repeat rounds of every row, $load)"
echo "runs that ended 217: $(grep -c 'Which is: 217' "$log")"
echo "checks of the folder that found other files: $(grep -c 'folder_names()' "$log")"
echo "checks of the file that found it not as expected: $(grep -c 'read_bytes(cfg)' "$log")"
grep -A3 'folder_names()' "$log" | grep 'Which is' | sort | uniq -c | head -20
if [ "$status" -ne 0 ]; then
  cp "$log" "$work.log"
  echo "the test's output: $work.log"
fi
[ "$status" -eq 0 ]
