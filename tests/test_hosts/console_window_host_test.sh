#!/bin/sh
# The console window host runs a program alone in a console of its own: a
# program that waits for a key ends at the key the host presses once the
# screen shows the text asked for; one that ends first is not waited for
# beyond its end; either way the screen is printed, the settings given
# reach the program's environment, the program's exit status is the
# host's, and a window made narrower wraps a long line at its width.
# Usage: console_window_host_test.sh HOST WINE_PREFIX
host=$1 prefix=$2
run=$(dirname "$0")/../../scripts/wine-run
cmd='C:\windows\system32\cmd.exe'
status=0

check() {  # what, exit status expected, text the screen must hold, host arguments...
  what=$1 expected=$2 text=$3
  shift 3
  output=$("$run" "$prefix" "$host" "$@")
  code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "$what: exit status $code, expected $expected"; printf '%s\n' "$output"; status=1
  elif ! printf '%s\n' "$output" | grep -qxF -- "$text"; then
    echo "$what: screen lacks the line: $text"; printf '%s\n' "$output"; status=1
  fi
}

check "waits for the text, then presses a key" 7 'ready' \
  "Press any key" "$cmd" /c 'echo ready& pause& exit /b 7'
check "the screen up to the text" 7 'Press any key to continue...' \
  "Press any key" "$cmd" /c 'echo ready& pause& exit /b 7'
check "ends with a program that never shows the text" 5 'value given' \
  DEMO_VALUE=given "never shown" "$cmd" /c 'echo value %DEMO_VALUE%& exit /b 5'
check "a window 40 columns wide wraps at the 40th" 0 'abcdefghijklmnopqrstuvwxyz0123456789ABCD' \
  --columns=40 "never shown" "$cmd" /c 'echo abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ'
exit $status
