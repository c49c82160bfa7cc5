# shellcheck shell=bash disable=SC2154
# SDL 3 for the set-up scripts: found on the system, or built from Debian's
# libsdl3 source package into the per-user cache. Sourced after lib.sh.

sdl_found_on_system() {
  pkg-config --exists 'sdl3 >= 3.2' 2>/dev/null && return 0
  local d
  for d in /usr/lib/*/cmake/SDL3 /usr/lib/cmake/SDL3 /usr/local/lib/cmake/SDL3 /usr/local/lib/*/cmake/SDL3; do
    [ -f "$d/SDL3Config.cmake" ] && return 0
  done
  return 1
}

# SDL's build options for TARGET (linux, or windows with mingw-w64), one
# per line: the joystick and gamepad subsystems and what they need. On
# Windows that is video, with no driver that draws: SDL's DirectInput driver
# (pads only DirectInput reads: wheels, sticks, generic pads) comes with its
# DirectX option, which needs audio or video, and opens a pad only with the
# hidden window its Windows video driver makes. The video subsystem is never
# started.
sdl_options() {
  printf '%s\n' -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_AUDIO=OFF \
    -DSDL_RENDER=OFF -DSDL_GPU=OFF -DSDL_CAMERA=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF
  if [ "$1" = windows ]; then
    printf '%s\n' -DSDL_VIDEO=ON -DSDL_DIRECTX=ON -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
      -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
  else
    printf '%s\n' -DSDL_VIDEO=OFF -DSDL_UNIX_CONSOLE_BUILD=ON
  fi
}

# The set-up that builds for Windows builds SDL in another system's root:
# the command that runs a command there, and the toolchain's packages and
# versions, which a cached SDL must have been built with.
sdl_build_in=()
sdl_toolchain=

# What an SDL for TARGET is built with: its options, then the toolchain.
sdl_stamp() {
  sdl_options "$1"
  [ -z "$sdl_toolchain" ] || printf '%s\n' "$sdl_toolchain"
}

# The newest complete SDL 3 in the cache for TARGET (linux or windows), built
# as today's (its .complete holds what it was built with).
cached_sdl() {
  local d
  while IFS= read -r d; do
    [ -f "$d/.complete" ] && [ "$(cat "$d/.complete")" = "$(sdl_stamp "$1")" ] &&
      { echo "$d"; return 0; }
  done < <(for d in "$cache/sdl3-$1"-*; do [ -d "$d" ] && printf '%s\n' "$d"; done | sort -V -r)
  return 1
}

# The suites whose libsdl3 source the set-up builds for TARGET. Linux keeps
# Debian 13's SDL 3.2, the oldest the programs support, which its tests
# prove (SDL 3.4 has a leg of its own, from unstable's binary packages).
# Windows, where the players' download carries the SDL it is built with,
# takes the newest source the archive serves: unstable's, once the archive
# serves it (today its index lists SDL 3.4 but its files are not there).
sdl_source_suites() {
  if [ "$1" = windows ]; then echo unstable trixie; else echo trixie; fi
}

# Downloads and unpacks into $1 the newest libsdl3 source package for TARGET
# ($2) that the archive serves, newer than VERSION ($3) when given, and
# prints its version; returns 1 when there is none. apt runs with a private
# state, kept in the cache so that later checks fetch only what changed, and
# the system's apt configuration is left as it is. apt checks the archive's
# signature and each file's hash; an expired Valid-Until of unstable's
# Release is let through, as its signature is checked all the same.
fetch_sdl_source() {
  local work=$1 target=$2 newer_than=${3:-} mirror suite apt_dir
  mirror=$(system_mirror | head -n 1)
  [ -n "$mirror" ] || { say "no Debian mirror found in the system's apt sources"; return 1; }
  apt_dir=$cache/apt-sources-$target
  mkdir -p "$apt_dir/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  for suite in $(sdl_source_suites "$target"); do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main"
  done >"$apt_dir/sources.list"
  local opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o Dir::Etc::sourceparts=/dev/null
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$work/apt/cache"
              -o Debug::NoLocking=1 -o Acquire::Check-Valid-Until=false)
  # apt's download sandbox user cannot reach a private cache under a home
  # directory; the archive's signature and the hashes are checked all the same.
  [ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
  say "reading the libsdl3 sources of $(sdl_source_suites "$target") from the system's mirror"
  apt-get "${opts[@]}" -qq update >&2 || { say "apt-get update of the sources failed"; return 1; }
  local version upstream
  while read -r version; do
    upstream=$(echo "$version" | sed 's/^[0-9]*://; s/+.*//; s/-[^-]*$//')
    # Newest first: past the one at hand, none is newer.
    if [ -n "$newer_than" ] && { [ "$upstream" = "$newer_than" ] ||
      [ "$(printf '%s\n' "$newer_than" "$upstream" | sort -V | tail -n 1)" = "$newer_than" ]; }; then
      break
    fi
    say "downloading the libsdl3 $version source package"
    rm -rf "$work/src" && mkdir -p "$work/src"
    if (cd "$work/src" && apt-get "${opts[@]}" -qq source --download-only "libsdl3=$version" \
      >/dev/null 2>&1); then
      local dsc
      dsc=$(ls "$work"/src/libsdl3_*.dsc 2>/dev/null | head -n 1)
      [ -n "$dsc" ] || { say "the libsdl3 source package has no .dsc"; return 1; }
      (cd "$work/src" && dpkg-source -x --no-check "$(basename "$dsc")" sdl >/dev/null) ||
        { say "could not unpack $(basename "$dsc")"; return 1; }
      echo "$upstream"
      return 0
    fi
    say "the archive does not serve the libsdl3 $version source package's files"
  done < <(apt-cache "${opts[@]}" showsrc libsdl3 2>/dev/null | awk '/^Version:/ { print $2 }' |
             sort -u -V -r)
  return 1
}

# Whether the SDL in BUILD_DIR, installed in DIR, has every Windows joystick
# driver the players' pads need: the toolchain decides some
# (Windows.Gaming.Input needs mingw-w64 12's header), and SDL leaves out
# quietly what it cannot build. The cross-compiler reads SDL's build
# configuration.
sdl_has_windows_drivers() {
  local config driver
  config=$(find "$1" -name SDL_build_config.h | head -n 1)
  for driver in SDL_JOYSTICK_DINPUT SDL_JOYSTICK_XINPUT SDL_JOYSTICK_RAWINPUT SDL_JOYSTICK_WGI \
    SDL_JOYSTICK_HIDAPI; do
    printf '#include "%s"\n#if %s != 1\n#error\n#endif\n' "$config" "$driver" |
      "${sdl_build_in[@]}" x86_64-w64-mingw32-gcc-posix -E -I "$2/include" -x c - >/dev/null 2>&1 ||
      { say "SDL's build has no $driver"; return 1; }
  done
}

# Builds SDL 3 for TARGET ($1) and PREFIX ($2) from the source unpacked in
# WORK ($3), installed into DIR ($4), and writes there what it was built with.
sdl_build_into() {
  local target=$1 prefix=$2 work=$3 dir=$4 options
  mapfile -t options < <(sdl_options "$target")
  [ "$target" = windows ] &&
    options+=(-DCMAKE_TOOLCHAIN_FILE="$work/src/sdl/build-scripts/cmake-toolchain-mingw64-x86_64.cmake")
  "${sdl_build_in[@]}" cmake -S "$work/src/sdl" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log" >&2; die "SDL configuration failed"; }
  "${sdl_build_in[@]}" cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; die "SDL build failed"; }
  DESTDIR="$work/stage" "${sdl_build_in[@]}" cmake --install "$work/build" >/dev/null &&
    cp -a "$work/stage$prefix/." "$dir" || die "SDL install failed"
  [ "$target" != windows ] || sdl_has_windows_drivers "$work/build" "$dir" ||
    die "SDL was built without one of its Windows joystick drivers"
  sdl_stamp "$target" >"$dir/.complete"
}

# Builds SDL 3 for TARGET (linux, or windows with mingw-w64) with the
# console options into the cache (cached_build). Prints the prefix. Given
# the PREFIX of an SDL already in the cache, builds only a newer one the
# archive serves, and otherwise prints that PREFIX.
build_sdl() {
  local target=$1 cached=${2:-} work version prefix
  apt_install dpkg-dev
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/.sdl3-build.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  if ! version=$(fetch_sdl_source "$work" "$target" "${cached:+${cached##*-}}"); then
    rm -rf "$work"
    trap - EXIT
    [ -n "$cached" ] || die "could not download a libsdl3 source package"
    say "using SDL 3 from $cached: the archive serves no newer source"
    echo "$cached"
    return 0
  fi
  prefix=$cache/sdl3-$target-$version
  say "building SDL $version for $target (takes a few minutes)"
  cached_build "$prefix" sdl_build_into "$target" "$prefix" "$work" || exit 1
  rm -rf "$work"
  trap - EXIT
  say "SDL $version for $target installed in $prefix"
  echo "$prefix"
}
