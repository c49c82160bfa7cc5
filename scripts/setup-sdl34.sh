#!/usr/bin/env bash
# Makes the Debian unstable root the SDL 3.4 leg builds and runs in: SDL
# 3.4's binary packages need unstable's C library, so they run in a root of
# their own (scripts/debian-root.sh), cached by its package list.
#
# Prints the root's path. When the root cannot be made (unstable moves:
# a package gone or broken, or SDL no longer 3.4), exits with status 2 and
# prints why on standard error, and nothing is left in the cache.
#
# Usage: scripts/setup-sdl34.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
say_prefix=setup
. "$root/scripts/lib.sh"
. "$root/scripts/debian-root.sh"

suite=unstable
sdl_series=3.4
# The build and its tests, as scripts/setup.sh installs them on the host;
# jq runs the support page's examples; libsdl3-tests holds SDL's own test
# programs, to try a pad by hand in the root.
packages=(cmake make g++ pkg-config nlohmann-json3-dev unicode-data libgtest-dev jq
          libsdl3-0 libsdl3-dev libsdl3-tests)
skip() { say "cannot make the SDL $sdl_series root: $*"; exit 2; }

target=$(debian_root "$suite" "${packages[@]}") || skip "the reason is above"
versions=$(debian_root_versions "$target")
sdl=$(sed -n 's/^libsdl3-dev //p' "$versions")
case $sdl in
  "$sdl_series".*) ;;
  *) rm -rf "$target" "$versions"; skip "$suite has SDL $sdl, not $sdl_series" ;;
esac
say "Debian $suite root in $target, with:"
sed "s/^/$say_prefix:   /" "$versions" >&2
echo "$target"
