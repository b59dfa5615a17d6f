#!/bin/sh
# Each row of finding_causes.txt: fuzz/finding_cause on the row's log must
# print the row's cause. Prints the rows that differ; fails when any does.
# Usage: finding_cause_test.sh
here=$(cd "$(dirname "$0")" && pwd)
cause=$here/../../fuzz/finding_cause
status=0 rows=0
while IFS= read -r row; do
  case $row in '#'* | '') continue ;; esac
  log=${row%% | *}
  expected=${row#* | }
  rows=$((rows + 1))
  actual=$("$cause" "$here/finding_logs/$log")
  if [ "$actual" != "$expected" ]; then
    printf '%s:\n  expected %s\n  actual   %s\n' "$log" "$expected" "$actual"
    status=1
  fi
done <"$here/finding_causes.txt"
echo "$rows logs, $([ $status = 0 ] && echo "each cause as expected" || echo "NOT each cause as expected")"
exit $status
