#!/usr/bin/env bash
# Sets up what the build needs and configures it: build tools and test
# libraries from apt, and SDL 3. Debian 12 has no SDL 3 package, so where
# neither an installed SDL 3 nor an apt package is found, SDL 3 is built
# from Debian's own libsdl3 source package of the next release and kept in
# a per-user cache, where later set-ups and other clones find it.
#
# `make run` needs the build tools, nlohmann-json, Unicode's data files (the
# console measures text in columns from them) and SDL 3. With --tests,
# also what only the tests and checks need: GoogleTest, Google Benchmark
# (the benchmarks are built, not run), clang and its tools, a browser for
# the viewer's pages, jq for the support page's example, the Windows
# build with Wine to run it (setup-windows.sh), and the virtual machine the
# tests of SDL's real drivers run in (setup-vm.sh). With --bench, Google
# Benchmark.
#
# Usage: scripts/setup.sh [--tests | --bench] [BUILD_DIR]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=run
case "${1:-}" in
  --tests) mode=tests; shift ;;
  --bench) mode=bench; shift ;;
esac
build_dir=${1:-$root/build}
say_prefix=setup
. "$root/scripts/lib.sh"
. "$root/scripts/sdl3.sh"

apt_install cmake make g++ pkg-config nlohmann-json3-dev unicode-data
case $mode in
  tests) apt_install libgtest-dev libbenchmark-dev clang clang-tidy clang-format libclang-rt-dev jq ;;
  bench) apt_install libbenchmark-dev ;;
esac
# Each mode switches on the parts it needs and switches off none that a
# build set up before has: `make run` after `make test` keeps the tests, and
# one test can be built and run whichever target came last. A new build
# has only what its mode needs.
options=()
option_for() { # NAME WANTED
  if [ "$2" = ON ]; then
    options+=("-D$1=ON")
  elif [ ! -f "$build_dir/CMakeCache.txt" ]; then
    options+=("-D$1=OFF")
  fi
}
option_for INPUT_REPORT_TESTS "$([ "$mode" = tests ] && echo ON || echo OFF)"
option_for INPUT_REPORT_BENCHMARKS "$([ "$mode" != run ] && echo ON || echo OFF)"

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

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" \
  ${sdl_prefix:+-DCMAKE_PREFIX_PATH="$sdl_prefix"} >/dev/null ||
  die "configuring the build failed"
# For the builds made beside this one (sanitizers, fuzzing).
printf '%s\n' "$sdl_prefix" >"$build_dir/sdl3-prefix"

if [ "$mode" = tests ]; then
  apt_install chromium
  "$root/scripts/setup-vm.sh" >/dev/null
  "$root/scripts/setup-windows.sh" "$build_dir-windows" "$build_dir"
fi
