#!/usr/bin/env bash
# Makes the Debian unstable root the SDL 3.4 leg builds and runs in: SDL
# 3.4's binary packages need unstable's C library, so they run in a root of
# their own, made with mmdebstrap from the mirror the system's apt uses. The
# root is kept in the per-user cache under a name taken from what it is made
# of (suite, packages, options), so the same list reuses it and a new list
# makes another; the versions of the packages in it are kept beside it.
#
# Prints the root's path. When the root cannot be made (unstable moves:
# a package gone or broken, or SDL no longer 3.4), exits with status 2 and
# prints why on standard error, and nothing is left in the cache.
#
# Usage: scripts/setup-sdl34.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/sdl3.sh"

suite=unstable
sdl_series=3.4
# The build and its tests, as scripts/setup.sh installs them on the host;
# jq runs the support page's examples; libsdl3-tests holds SDL's own test
# programs, to try a pad by hand in the root.
packages=(cmake make g++ pkg-config nlohmann-json3-dev unicode-data libgtest-dev jq
          libsdl3-0 libsdl3-dev libsdl3-tests)
# The mirror's unstable Release file may have outlived its Valid-Until date;
# apt checks its signature all the same.
aptopt='Acquire::Check-Valid-Until "false"'

skip() { say "cannot make the SDL $sdl_series root: $*"; exit 2; }

key=$(printf '%s\n' "$suite" "$aptopt" "${packages[@]}" | sha256sum | cut -c1-12)
target=$cache/debian-$suite-root-$key
versions=$target.versions

if [ ! -f "$target/.complete" ]; then
  apt_install mmdebstrap
  mirror=$(system_mirror | head -n 1)
  [ -n "$mirror" ] || skip "no Debian mirror found in the system's apt sources"
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/.debian-$suite-root.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  say "making a Debian $suite root with SDL $sdl_series (takes a few minutes)"
  include=$(IFS=,; echo "${packages[*]}")
  mmdebstrap --variant=apt --aptopt="$aptopt" --include="$include" "$suite" "$work/root" \
    "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
    >"$work/mmdebstrap.log" 2>&1 ||
    { tail -n 20 "$work/mmdebstrap.log" >&2; skip "mmdebstrap failed (log above)"; }
  sdl=$(chroot "$work/root" dpkg-query -W -f='${Version}' libsdl3-dev)
  case $sdl in
    "$sdl_series".*) ;;
    *) skip "$suite has SDL $sdl, not $sdl_series" ;;
  esac
  chroot "$work/root" dpkg-query -W -f='${Package} ${Version}\n' "${packages[@]}" libc6 \
    >"$work/versions"
  touch "$work/root/.complete"
  rm -rf "$target"
  mv "$work/root" "$target"
  mv "$work/versions" "$versions"
  rm -rf "$work"
  trap - EXIT
fi
say "Debian $suite root in $target, with:"
sed 's/^/setup:   /' "$versions" >&2
echo "$target"
