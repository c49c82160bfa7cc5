#!/usr/bin/env bash
# In the VM: runs COMMAND inside ROOT, the root of another system (the SDL
# 3.4 leg's Debian unstable root, whose C library and SDL the command was
# built against), with the guest's /proc, /sys, /dev, /run (udev's database,
# which SDL reads) and /tmp, and each DIR at its own path. The mounts are the
# command's alone and go with it.
#
#   in-root.sh ROOT DIR... -- COMMAND [ARG]...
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
  sysroot=$1 count=$2
  shift 2
  mount -t proc proc "$sysroot/proc"
  for dir in /sys /dev /run /tmp "${@:1:$count}"; do
    mount --rbind "$dir" "$sysroot$dir"
  done
  shift "$count"
  exec chroot "$sysroot" "$@"
' in-root "$sysroot" "${#dirs[@]}" "${dirs[@]}" "$@"
