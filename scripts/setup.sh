#!/usr/bin/env bash
# Sets up what the build needs and configures it: build tools and test
# libraries from apt, and SDL 3. Debian 12 has no SDL 3 package, so where
# neither an installed SDL 3 nor an apt package is found, SDL 3 is built
# from Debian's own libsdl3 source package of the next release and kept in
# a per-user cache, where later set-ups and other clones find it.
#
# With --tests, also what only the tests need: a browser for the viewer's
# pages, and the Windows program with Wine to run it (setup-windows.sh).
#
# Usage: scripts/setup.sh [--tests] [BUILD_DIR]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
for_tests=
if [ "${1:-}" = --tests ]; then
  for_tests=1
  shift
fi
build_dir=${1:-$root/build}
. "$root/scripts/sdl3.sh"

apt_install cmake make g++ pkg-config libgtest-dev nlohmann-json3-dev libbenchmark-dev \
  clang clang-tidy libclang-rt-dev

sdl_prefix=
if sdl_found_on_system; then
  say "using the installed SDL 3"
elif sdl_prefix=$(cached_sdl linux); then
  say "using SDL 3 from $sdl_prefix"
elif apt-cache show libsdl3-dev >/dev/null 2>&1; then
  apt_install libsdl3-dev
else
  apt_install libudev-dev # device hot-plug through udev on desktops
  sdl_prefix=$(build_sdl linux)
fi

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${sdl_prefix:+-DCMAKE_PREFIX_PATH="$sdl_prefix"} >/dev/null ||
  die "configuring the build failed"
# For the builds made beside this one (sanitizers, fuzzing).
printf '%s\n' "$sdl_prefix" >"$build_dir/sdl3-prefix"

if [ -n "$for_tests" ]; then
  apt_install chromium
  "$root/scripts/setup-windows.sh" "$build_dir-windows" "$build_dir"
fi
