#!/usr/bin/env bash
# Runs COMMAND inside ROOT, the root of another system (scripts/debian-root.sh
# makes them: SDL 3.4's, Wine 10's), with this system's /proc, /sys, /dev,
# /run (udev's database, which SDL and Wine's bus read) and /tmp, and each
# DIR at its own path, so that paths hold inside as outside. The mounts are
# the command's alone and go with it. The environment and the working
# directory are kept. Runs on this
# machine and in the test bed's VM, where ROOT is read-only: there each DIR
# must have its mount point in ROOT already, as a run here makes it.
#
#   scripts/in-root.sh ROOT DIR... -- COMMAND [ARG]...
set -euo pipefail
sysroot=$1
shift
dirs=()
while [ "$1" != -- ]; do
  dirs+=("$1")
  shift
done
shift
exec unshare --mount --propagation private bash -euo pipefail -c '
  sysroot=$1 count=$2 cwd=$PWD
  shift 2
  mount -t proc proc "$sysroot/proc"
  for dir in /sys /dev /run /tmp "${@:1:$count}"; do
    [ -d "$sysroot$dir" ] || mkdir -p "$sysroot$dir"
    mount --rbind "$dir" "$sysroot$dir"
  done
  shift "$count"
  exec chroot "$sysroot" /usr/bin/env --chdir="$cwd" "$@"
' in-root "$sysroot" "${#dirs[@]}" "${dirs[@]}" "$@"
