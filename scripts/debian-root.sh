# shellcheck shell=bash disable=SC2154
# Sourced by the set-up scripts, after lib.sh: a Debian root of another
# suite, made with mmdebstrap from the mirror the system's apt uses, for the
# packages Debian 12 has too old (SDL 3.4, Wine 10, mingw-w64 12). A root is
# kept in the per-user cache under a name taken from what it is made of
# (suite, packages, options), so the same list reuses it and a new list
# makes another; the versions of its packages are kept beside it, in
# ROOT.versions. Made with cached_build.

# The mirror's Release file of a moving suite may have outlived its
# Valid-Until date; apt checks its signature all the same.
debian_root_aptopt='Acquire::Check-Valid-Until "false"'

# The versions of ROOT's packages, one "PACKAGE VERSION" a line.
debian_root_versions() { echo "$1.versions"; }

# The root's path for SUITE and PACKAGES, made or not.
debian_root_path() {
  local key
  key=$(printf '%s\n' "$1" "$debian_root_aptopt" "${@:2}" | sha256sum | cut -c1-12)
  echo "$cache/debian-$1-root-$key"
}

# Makes in DIR (the last argument) the root of SUITE from MIRROR with
# PACKAGES, and writes its versions to VERSIONS before the root is in place.
debian_root_into() {
  local suite=$1 mirror=$2 versions=$3 packages=("${@:4:$#-4}") dir=${!#} log
  if ! log=$(mmdebstrap --variant=apt --aptopt="$debian_root_aptopt" \
    --include="$(IFS=,; echo "${packages[*]}")" "$suite" "$dir" \
    "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" 2>&1); then
    printf '%s\n' "$log" | tail -n 20 >&2
    say "mmdebstrap failed (log above)"
    return 1
  fi
  chroot "$dir" dpkg-query -W -f='${Package} ${Version}\n' "${packages[@]}" libc6 >"$versions"
}

# Makes (once) the root of SUITE with PACKAGES and prints its path. Returns
# 1, saying why, when it cannot be made; nothing is then left in the cache.
debian_root() {
  local suite=$1 target mirror
  shift
  target=$(debian_root_path "$suite" "$@")
  if [ ! -f "$target/.complete" ]; then
    apt_install mmdebstrap
    mirror=$(system_mirror | head -n 1)
    [ -n "$mirror" ] || { say "no Debian mirror found in the system's apt sources"; return 1; }
    say "making a Debian $suite root (takes a few minutes)"
    cached_build "$target" debian_root_into "$suite" "$mirror" "$(debian_root_versions "$target")" "$@" || return 1
  fi
  echo "$target"
}
