#!/bin/sh
# Runs a Windows test program under Wine as a user without privileges, with
# a Wine prefix and a home of that user's own under WORK_DIR. As root, Wine
# writes read-only files anyway; a plain user is held to them.
# Usage: run_unprivileged.sh WORK_DIR PROGRAM [ARGS...]
# Exits 77 (skipped) when no unprivileged user can be had.
set -u
work=$1
program=$2
shift 2

user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  group=$(id -gn nobody 2>/dev/null) || { echo "skipped: there is no user nobody"; exit 77; }
  command -v setpriv >/dev/null || { echo "skipped: setpriv is missing, privileges cannot be dropped"; exit 77; }
  as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }
  mkdir -p "$work/prefix" "$work/home"
  chown -R "$user:$group" "$work"
else
  as_user() { "$@"; }
  mkdir -p "$work/prefix" "$work/home"
fi

if ! as_user test -r "$program"; then
  echo "skipped: $user cannot read $program"
  exit 77
fi

wine_run=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run
wine_env() {
  as_user env HOME="$work/home" USER="$user" LOGNAME="$user" WINEPREFIX="$work/prefix" WINEDEBUG=-all "$@"
}
wine_env "$wine_run" "$work/prefix" "$program" "$@"
status=$?
wine_env wineserver -k 2>/dev/null
exit $status
