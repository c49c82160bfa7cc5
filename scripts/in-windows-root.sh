#!/usr/bin/env bash
# Runs COMMAND in the Debian 13 root that the Windows build and Wine live in
# (scripts/setup-windows.sh makes it and links it as the cache's
# windows-root), with this tree, the cache and the working directory at
# their own paths inside (scripts/in-root.sh). INPUT_REPORT_IN_WINDOWS_ROOT
# is set inside, for scripts that are run both ways.
#
#   scripts/in-windows-root.sh COMMAND [ARG]...
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
say_prefix=in-windows-root.sh
. "$tree/scripts/lib.sh"
sysroot=$(readlink -e "$windows_root_link") ||
  { say "no Windows root in $cache: run scripts/setup-windows.sh"; exit 1; }
dirs=("$tree" "$cache")
[ "$PWD" = / ] || dirs+=("$PWD")
export INPUT_REPORT_IN_WINDOWS_ROOT=1
exec "$tree/scripts/in-root.sh" "$sysroot" "${dirs[@]}" -- "$@"
