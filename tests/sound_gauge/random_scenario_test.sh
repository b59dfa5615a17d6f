#!/bin/sh
# Generates a random scenario for chimebox.gau and runs it through the bench;
# on failure shows the end of the bench's output, the scenario is kept.
# Usage: random_scenario_test.sh GENERATOR BENCH WINE_PREFIX MODULE OUT_DIR SEED UPDATES
generator=$1 bench=$2 prefix=$3 module=$4 out=$5 seed=$6 updates=$7
run=$(dirname "$0")/../../scripts/wine-run
mkdir -p "$out"
scenario=$out/random_$seed.scenario
log=$out/random_$seed.log

if ! "$run" "$prefix" "$generator" "$seed" "$updates" >"$scenario"; then
  echo "the generator failed"; exit 1
fi
"$run" "$prefix" "$bench" "$scenario" "MODULE=$module" >"$log" 2>&1
status=$?
count() { grep -c "$1" "$scenario"; }
echo "seed $seed: $(count '^update$') updates, $(count '^initialize$') initialises, $(count '^kill$') kills," \
     "$(count '^force_unload') forced unloads, $(count '^dll_dir') player changes, $(count '^set ') values written;" \
     "$(count '^expect GaugeSound: Gauge\|^expect GaugeSound: Term') player calls expected; bench exit status $status"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "scenario kept in $scenario"
fi
exit $status
