#!/bin/bash
# Campaigns against the real cfgraise.exe under Wine, by hand (several
# minutes; not part of the test suite). Prints a table of what each round
# left.
#   kill       a run killed at a random moment of the replacement of a large
#              fsx.CFG, then a run to its end: fsx.CFG must hold the user's
#              settings (the original or the raised text), never a bare file.
#   spellings  eight runs at once, each naming the file another way: every
#              run ends 0, fsx.CFG is raised and nothing is left beside it.
# Usage: cfgraise_campaign.sh PREFIX TOOLS_DIR kill|spellings ROUNDS [WORK_DIR]
# KILL_WINDOW="FROM SPAN" sets where the kills fall, as parts of a run's
# time (default "0.3 0.8"); "0.8 0.3" aims them at the replacement.
set -u
prefix=$1 tools=$2 mode=$3 rounds=$4 work=${5:-${TMPDIR:-/tmp}/cfgraise_campaign.$$}
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$tools" && pwd)
wine_run="$here/../../scripts/wine-run"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT INT TERM

# A Windows path for a Unix one, through Wine's Z: drive.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

fsx=$work/r/Microsoft/FSX
cfg=$fsx/fsx.CFG
original=$work/original
raised=$work/raised
# A settings file of about 10 MB, its entry low, as a heavy add-on setup has.
{
  printf '[Main]\r\nUser=Pilot\r\n\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n\r\n'
  i=0
  while [ $i -lt 2000 ]; do
    printf '[Scenery.%d]\r\nTitle=Area %d\r\nLocal=Scenery\\\\Area%d\r\nActive=TRUE\r\nRequired=FALSE\r\n' $i $i $i
    i=$((i + 1))
  done
} >"$work/part"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 \
         41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70; do
  cat "$work/part"
done >"$original"
[ "$mode" = spellings ] && head -c 1000000 "$original" >"$work/small" && mv "$work/small" "$original" \
  && printf '\r\n' >>"$original"

fresh() { rm -rf "$work/r"; mkdir -p "$fsx"; cp "$original" "$cfg"; }
# The file is named on the command line: Wine sets APPDATA itself.
cfgraise() { "$wine_run" "$prefix" "$tools/cfgraise.exe" "${@:-$(winpath "$cfg")}"; }

# The raised text, from one undisturbed run.
fresh
cfgraise >/dev/null 2>&1
cp "$cfg" "$raised"

# What a round left: the state of fsx.CFG and whether anything is beside it.
state_of_file() {
  if [ ! -e "$cfg" ]; then echo missing
  elif cmp -s "$cfg" "$original"; then echo original
  elif cmp -s "$cfg" "$raised"; then echo raised
  elif [ "$(wc -c <"$cfg")" -lt 100 ]; then echo bare
  else echo other
  fi
}
beside() { n=$(ls "$fsx" | grep -cv '^fsx.CFG$'); [ "$n" -eq 0 ] && echo nothing || echo "$n files"; }

results=$work/results
: >"$results"
round=0
case $mode in
kill)
  # How long a run takes, so that the kills fall all over it.
  start=$(date +%s%N); fresh; cfgraise >/dev/null 2>&1; took=$((($(date +%s%N) - start) / 1000000))
  while [ $round -lt "$rounds" ]; do
    fresh
    "$wine_run" "$prefix" "$tools/cfgraise.exe" "$(winpath "$cfg")" >/dev/null 2>&1 &
    victim=$!
    delay=$(awk -v seed="$round$$" -v t="$took" -v w="${KILL_WINDOW:-0.3 0.8}" \
      'BEGIN { srand(seed); split(w, p, " "); printf "%.3f", (p[1] + rand() * p[2]) * t / 1000 }')
    sleep "$delay"
    kill -9 "$victim" 2>/dev/null
    wait "$victim" 2>/dev/null
    killed=$(state_of_file)
    cfgraise >"$work/out" 2>&1
    status=$?
    echo "after the kill: $killed; the next run: exit $status, fsx.CFG $(state_of_file), beside it $(beside)" >>"$results"
    round=$((round + 1))
  done
  echo "kill-then-run pairs ($rounds, a run takes ${took} ms):"
  ;;
spellings)
  while [ $round -lt "$rounds" ]; do
    fresh
    full=$(winpath "$cfg")
    pids=""
    i=0
    for spelling in "$(printf '%s' "$full" | tr '\\\\' /)" "$full" "fsx.CFG" ".\\fsx.CFG" "$(winpath "$fsx")\\.\\fsx.CFG" \
                    "$(winpath "$fsx")\\..\\FSX\\fsx.CFG" "$(printf '%s' "$full" | tr 'A-Z' 'a-z')" "\\\\?\\$full"; do
      (cd "$fsx" && cfgraise "$spelling" >"$work/out.$i" 2>&1; echo $? >"$work/status.$i") &
      pids="$pids $!"
      i=$((i + 1))
    done
    for pid in $pids; do wait "$pid"; done
    failed=$(cat "$work"/status.* | grep -cv '^0$')
    echo "runs not ending 0: $failed; fsx.CFG $(state_of_file), beside it $(beside)" >>"$results"
    [ "$failed" -eq 0 ] || cat "$work"/out.* >>"$work/failures"
    rm -f "$work"/status.* "$work"/out.*
    round=$((round + 1))
  done
  echo "rounds of eight spellings at once ($rounds):"
  ;;
esac
sort "$results" | uniq -c | sort -rn
[ -s "$work/failures" ] && head -40 "$work/failures"
! grep -q 'fsx.CFG missing\|fsx.CFG bare\|fsx.CFG other\|exit [1-9]\|not ending 0: [1-9]' "$results" || exit 1
