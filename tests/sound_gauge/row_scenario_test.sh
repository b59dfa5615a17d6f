#!/bin/sh
# Writes the scenario of sound_request_rows.h for chimebox.gau and runs it
# through the bench; on failure shows the end of the bench's output, the
# scenario is kept.
# Usage: row_scenario_test.sh GENERATOR BENCH WINE_PREFIX MODULE OUT_DIR [NAME=VALUE ...]
# (each NAME=VALUE is handed on to the bench)
generator=$1 bench=$2 prefix=$3 module=$4 out=$5
shift 5
run=$(dirname "$0")/../../scripts/wine-run
mkdir -p "$out"
scenario=$out/sound_rows.scenario
log=$out/sound_rows.log

if ! "$run" "$prefix" "$generator" >"$scenario"; then
  echo "the generator failed"; exit 1
fi
"$run" "$prefix" "$bench" "$scenario" "MODULE=$module" "$@" >"$log" 2>&1
status=$?
echo "$(grep -c '^initialize$' "$scenario") rows, $(grep -c '^expect GaugeSound: [GT]' "$scenario") player calls expected," \
     "$(grep -c '^expect_var' "$scenario") values; bench exit status $status"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "scenario kept in $scenario"
fi
exit $status
