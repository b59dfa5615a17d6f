#!/bin/sh
# Runs cfgraise_full_disk_wine_test.exe against tiny disks (tmpfs mounts): one with
# no byte left, one with no inode left (written in place), and one with room. The mounts live in a mount
# namespace of this test's own, so they vanish with it whatever happens;
# Wine runs there with a prefix of its own, since its server must see them.
# Exits 77 (skipped) where no mount namespace or tmpfs can be had (not root).
# Usage: cfgraise_full_disk_test.sh WORK_DIR PROGRAM TOOLS_DIR
set -u
work=$1 program=$2 tools=$3

if [ "${FULL_DISK_NAMESPACE:-}" != 1 ]; then
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "skipped: no mount namespace can be made here (needs root)"
    exit 77
  fi
  FULL_DISK_NAMESPACE=1 exec unshare --mount --propagation private sh "$0" "$@"
fi

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

mkdir -p "$work"
for disk in full no_inodes roomy; do
  mkdir -p "$work/$disk"
done
if ! mount -t tmpfs -o size=64k tmpfs "$work/full" ||
   ! mount -t tmpfs -o size=1m,nr_inodes=4 tmpfs "$work/no_inodes" ||
   ! mount -t tmpfs -o size=1m tmpfs "$work/roomy"; then
  echo "skipped: no tmpfs can be mounted here"
  exit 77
fi

# A value below the floor, so the tool must rewrite; long enough that the
# new text cannot fit in what a page-sized rounding may leave free.
for disk in full no_inodes roomy; do
  mkdir -p "$work/$disk/Microsoft/FSX"
  { printf '[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n\r\n[TRAFFIC]\r\n'
    i=0
    while [ $i -lt 300 ]; do printf 'AIRCRAFT_%03d=some value\r\n' $i; i=$((i + 1)); done
  } >"$work/$disk/Microsoft/FSX/fsx.CFG"
done
# Every byte of the first disk taken (dd stops when the disk is full).
dd if=/dev/zero of="$work/full/filler" bs=4096 2>/dev/null
echo "full disk: $(df -k "$work/full" | awk 'NR==2 {print $4}') KiB free;" \
     "second disk: $(df -i "$work/no_inodes" | awk 'NR==2 {print $4}') inodes free"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
"$(dirname "$0")/../../scripts/wine-run" "$WINEPREFIX" "$program" "--tools=$tools" "--full=$(windows_path "$work/full")" \
     "--no-inodes=$(windows_path "$work/no_inodes")" "--roomy=$(windows_path "$work/roomy")"
status=$?
wineserver -k 2>/dev/null
exit $status
