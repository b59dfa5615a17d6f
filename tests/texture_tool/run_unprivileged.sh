#!/bin/sh
# Runs a Windows test program under Wine as a user without privileges, with
# a Wine prefix and a home of that user's own under WORK_DIR. As root, Wine
# writes read-only files anyway; a plain user is held to them.
# As root the user is nobody, who may not reach the build at all (a checkout
# in a folder of mode 700): the program, wine-run and the folder an argument
# --tools=Z:\... names are then copied into a folder of nobody's own, made
# in WORK_DIR's place under the system's temporary folder and removed after.
# Usage: run_unprivileged.sh WORK_DIR PROGRAM [ARGS...]
# Exits 77 (skipped) when no unprivileged user can be had.
set -u
work=$1
program=$2
shift 2

wine_run=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run
unix_path() { printf '%s' "${1#Z:}" | tr '\\' /; }
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  group=$(id -gn nobody 2>/dev/null) || { echo "skipped: there is no user nobody"; exit 77; }
  command -v setpriv >/dev/null || { echo "skipped: setpriv is missing, privileges cannot be dropped"; exit 77; }
  as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }
  if ! as_user test -r "$program"; then
    work=$(mktemp -d) || exit 1
    trap 'rm -rf "$work"' EXIT
    chmod 755 "$work"
    mkdir -p "$work/bin"
    cp "$program" "$wine_run" "$work/bin/" || exit 1
    program=$work/bin/$(basename "$program")
    wine_run=$work/bin/wine-run
    for argument in "$@"; do
      shift
      case $argument in
        --tools=*)
          mkdir -p "$work/tools"
          cp -r "$(unix_path "${argument#--tools=}")/." "$work/tools/" || exit 1
          argument=--tools=$(windows_path "$work/tools") ;;
      esac
      set -- "$@" "$argument"
    done
  fi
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

wine_env() {
  as_user env HOME="$work/home" USER="$user" LOGNAME="$user" WINEPREFIX="$work/prefix" WINEDEBUG=-all "$@"
}
wine_env "$wine_run" "$work/prefix" "$program" "$@"
status=$?
wine_env wineserver -k 2>/dev/null
exit $status
