#!/bin/sh
# A scenario that fails must end the bench with a non-zero status and a
# message naming the scenario line and what was found instead; a module
# that faults or breaks a guard of its calls ends it with status 3.
# Usage: bench_failure_test.sh BENCH WINE_PREFIX SCENARIO_DIR PROBE_MODULE
bench=$1 prefix=$2 scenarios=$3 probe=$4
run=$(dirname "$0")/../../scripts/wine-run
status=0

check() {  # scenario, expected exit status, text the output must hold
  output=$("$run" "$prefix" "$bench" "$scenarios/$1" "PROBE=$probe")
  code=$?
  if [ "$code" -ne "$2" ]; then
    echo "$1: exit status $code, expected $2"; printf '%s\n' "$output"; status=1
  elif ! printf '%s\n' "$output" | grep -qF -- "$3"; then
    echo "$1: output lacks: $3"; printf '%s\n' "$output"; status=1
  fi
}

check failing_expectation.scenario 1 'FAILED at failing_expectation.scenario:3: expected the next stdout line: stdout: "service 6 extra 0\n"'
check failing_expectation.scenario 1 '  found: stdout: "service 4 extra 0\n"'
check unknown_command.scenario 1 'FAILED at unknown_command.scenario:2: unknown command: updte'
check no_such.scenario 2 'cannot read'
check crashing_module.scenario 3 'FAILED: the module crashed (exception 0xC0000005)'
check crashing_module.scenario 3 '  stdout: "service 666 extra 0\n"'
check guard_breaking_module.scenario 3 'FAILED: the gauge callback: x87 control word 0x037F after the call, 0x027F before'
exit $status
