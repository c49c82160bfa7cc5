#!/usr/bin/env bash
# Builds the Windows x86-64 program on Linux and sets up Wine to run it:
# mingw-w64 and Wine from apt, SDL 3 cross-built from Debian's libsdl3
# source package into the per-user cache (as the Linux set-up does), then
# input_report.exe with SDL3.dll beside it, and a Wine prefix in the cache.
#
# With LINUX_BUILD_DIR, that build is configured to run the program under
# Wine in its tests.
#
# Usage: scripts/setup-windows.sh [BUILD_DIR [LINUX_BUILD_DIR]]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build-windows}")
linux_build_dir=${2:-}
. "$root/scripts/sdl3.sh"

apt_install cmake make g++-mingw-w64-x86-64 wine wine64

if sdl_prefix=$(cached_sdl windows); then
  say "using Windows SDL 3 from $sdl_prefix"
else
  sdl_prefix=$(build_sdl windows)
fi

cmake -S "$root" -B "$build_dir" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$sdl_prefix" -DBUILD_SHARED_LIBS=OFF \
  -DINPUT_REPORT_TESTS=OFF -DINPUT_REPORT_BENCHMARKS=OFF >/dev/null ||
  die "configuring the Windows build failed"
cmake --build "$build_dir" -j "$(nproc)" --target input_report utf8_paths >/dev/null ||
  die "the Windows build failed"
cp "$sdl_prefix/bin/SDL3.dll" "$build_dir/tool/"
cp "$sdl_prefix/bin/SDL3.dll" "$build_dir/tests/windows/"

# One prefix for every run, made before tests start Wine side by side.
export WINEPREFIX=$cache/wine WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating the Wine prefix in $WINEPREFIX"
  wine wineboot --init >/dev/null 2>&1 || die "wineboot failed"
  wineserver -w
fi
say "Windows program: $build_dir/tool/input_report.exe"
if [ -n "$linux_build_dir" ]; then
  cmake "$linux_build_dir" -DINPUT_REPORT_WINDOWS_EXE="$build_dir/tool/input_report.exe" \
    -DINPUT_REPORT_WINDOWS_UTF8_PATHS="$build_dir/tests/windows/utf8_paths.exe" \
    -DINPUT_REPORT_WINE_PREFIX="$WINEPREFIX" >/dev/null
fi
