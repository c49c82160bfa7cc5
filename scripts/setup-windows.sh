#!/usr/bin/env bash
# Builds the Windows x86-64 programs and test suites on Linux and sets up
# Wine to run them. Debian 12's mingw-w64 10 lacks the header SDL's
# Windows.Gaming.Input driver needs, and its Wine 8.0 what SDL's HIDAPI and
# a pad plugged in need; Debian 13 has mingw-w64 12 and Wine 10. So all of
# it happens in a Debian 13 root in the per-user cache (scripts/debian-root.sh,
# linked there as windows-root): SDL 3 cross-built from Debian's libsdl3
# source package and GoogleTest from the sources Debian's googletest package
# installs, both into the cache (as the Linux set-up does for SDL), then the
# programs and suites with SDL3.dll beside them, and a Wine prefix beside
# the root. CTest runs the suites under Wine in the root
# (scripts/wine-run.sh, scripts/in-windows-root.sh).
#
# With LINUX_BUILD_DIR, that build is configured to run the program under
# Wine in its tests.
#
# Usage: scripts/setup-windows.sh [BUILD_DIR [LINUX_BUILD_DIR]]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$root/build-windows}")
linux_build_dir=${2:-}
say_prefix=setup
. "$root/scripts/lib.sh"
. "$root/scripts/sdl3.sh"
. "$root/scripts/debian-root.sh"

# The root's packages: the cross-compilers (the posix thread model, see
# cmake/mingw-w64-x86_64.cmake), Wine, and what the build reads.
windows_packages=(cmake make gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
                  mingw-w64-x86-64-dev wine wine64 libwine googletest nlohmann-json3-dev
                  unicode-data)
# A command in the root, the build directory with it.
in_root() { (cd "$build_dir" && "$root/scripts/in-windows-root.sh" "$@"); }

# Builds GoogleTest for PREFIX into DIR, its build tree and log in DIR
# until done.
windows_gtest_into() {
  local prefix=$1 dir=$2
  in_root cmake -S /usr/src/googletest -B "$dir/.build" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
    >"$dir/.build.log" 2>&1 &&
    in_root cmake --build "$dir/.build" -j "$(nproc)" >>"$dir/.build.log" 2>&1 &&
    DESTDIR="$dir/.stage" in_root cmake --install "$dir/.build" >>"$dir/.build.log" 2>&1 &&
    cp -a "$dir/.stage$prefix/." "$dir" ||
    { tail -n 30 "$dir/.build.log" >&2; return 1; }
  rm -rf "$dir/.build" "$dir/.build.log" "$dir/.stage"
}

# GoogleTest for the Windows suites, cached like SDL (cached_build). Prints
# the prefix.
windows_gtest() {
  local version prefix
  version=$(sed -n 's/^googletest //p' "$(debian_root_versions "$windows_root")" | sed 's/-[^-]*$//')
  prefix=$cache/gtest-windows-$version
  if [ ! -f "$prefix/.complete" ]; then
    say "building GoogleTest $version for windows"
    cached_build "$prefix" windows_gtest_into "$prefix" || die "the GoogleTest build failed"
  fi
  echo "$prefix"
}

# SDL 3 and GoogleTest for Windows from the cache (built there the first
# time), then the programs and suites cross-built in $build_dir.
cross_build() {
  local sdl_prefix gtest_prefix
  # The newest SDL source the archive serves, built once (see
  # sdl_source_suites); the one in the cache while there is none newer.
  sdl_build_in=(in_root)
  sdl_toolchain=$(grep mingw "$(debian_root_versions "$windows_root")")
  sdl_prefix=$(cached_sdl windows) || sdl_prefix=
  sdl_prefix=$(build_sdl windows "$sdl_prefix")
  gtest_prefix=$(windows_gtest)
  in_root cmake -S "$root" -B "$build_dir" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$sdl_prefix;$gtest_prefix" \
    -DBUILD_SHARED_LIBS=OFF -DINPUT_REPORT_TESTS=ON -DINPUT_REPORT_BENCHMARKS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" >/dev/null ||
    die "configuring the Windows build failed"
  in_root cmake --build "$build_dir" -j "$(nproc)" >"$build_dir/build.log" 2>&1 ||
    { tail -n 30 "$build_dir/build.log" >&2; die "the Windows build failed"; }
}

# The players' download, this version's only. Prints its path.
package() {
  rm -f "$build_dir"/input_report-*-windows-x64.zip
  (cd "$build_dir" && in_root cpack >"$build_dir/package.log" 2>&1) ||
    { tail -n 30 "$build_dir/package.log" >&2; die "packaging the Windows programs failed"; }
  ls "$build_dir"/input_report-*-windows-x64.zip
}

# Makes a Wine prefix in DIR, with Wine's null display driver: there is no
# display, and Wine 10's Wayland driver says so on standard error at every
# start.
wine_prefix_into() {
  WINEPREFIX=$1 in_root /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 &&
    WINEPREFIX=$1 in_root /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' \
      /v Graphics /d null /f >/dev/null 2>&1 &&
    WINEPREFIX=$1 in_root /usr/lib/wine/wineserver -w
}

# One prefix for every run, made (cached_build) before tests start Wine
# side by side.
wine_prefix() {
  local prefix
  prefix=$(windows_wine_prefix)
  if [ ! -f "$prefix/.complete" ]; then
    say "creating the Wine prefix in $prefix"
    cached_build "$prefix" wine_prefix_into || die "making the Wine prefix failed"
  fi
}

# The Linux build's tests run the Windows programs under Wine.
point_linux_build_at_windows() {
  cmake "$linux_build_dir" -DINPUT_REPORT_WINDOWS_EXE="$build_dir/tool/input_report.exe" \
    -DINPUT_REPORT_WINDOWS_UTF8_PATHS="$build_dir/tests/windows/utf8_paths.exe" \
    -DINPUT_REPORT_WINDOWS_PACKAGE="$1" >/dev/null
}

apt_install cmake make
mkdir -p "$build_dir"
windows_root=$(debian_root trixie "${windows_packages[@]}") || die "the Windows root cannot be made"
ln -sfn "$windows_root" "$windows_root_link"
cross_build
package=$(package)
export WINEDEBUG=-all
wine_prefix
say "Windows program: $build_dir/tool/input_report.exe; for players: $package"
if [ -n "$linux_build_dir" ]; then
  point_linux_build_at_windows "$package"
fi
