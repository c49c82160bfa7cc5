# Sourced by the set-up scripts, after lib.sh: a Debian root of another
# suite, made with mmdebstrap from the mirror the system's apt uses, for the
# packages Debian 12 has too old (SDL 3.4, Wine 10, mingw-w64 12). A root is
# kept in the per-user cache under a name taken from what it is made of
# (suite, packages, options), so the same list reuses it and a new list
# makes another; the versions of its packages are kept beside it, in
# ROOT.versions. Made in a temporary directory and moved into place whole.

# The mirror's Release file of a moving suite may have outlived its
# Valid-Until date; apt checks its signature all the same.
debian_root_aptopt='Acquire::Check-Valid-Until "false"'

# The root's path for SUITE and PACKAGES, made or not.
debian_root_path() {
  local key
  key=$(printf '%s\n' "$1" "$debian_root_aptopt" "${@:2}" | sha256sum | cut -c1-12)
  echo "$cache/debian-$1-root-$key"
}

# Makes (once) the root of SUITE with PACKAGES and prints its path. Returns
# 1, saying why, when it cannot be made; nothing is then left in the cache.
debian_root() {
  local suite=$1 target work mirror include
  shift
  target=$(debian_root_path "$suite" "$@")
  if [ ! -f "$target/.complete" ]; then
    apt_install mmdebstrap
    mirror=$(system_mirror | head -n 1)
    [ -n "$mirror" ] || { say "no Debian mirror found in the system's apt sources"; return 1; }
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/.debian-$suite-root.XXXXXX")
    say "making a Debian $suite root (takes a few minutes)"
    include=$(IFS=,; echo "$*")
    if ! mmdebstrap --variant=apt --aptopt="$debian_root_aptopt" --include="$include" "$suite" \
      "$work/root" "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
      >"$work/mmdebstrap.log" 2>&1; then
      tail -n 20 "$work/mmdebstrap.log" >&2
      rm -rf "$work"
      say "mmdebstrap failed (log above)"
      return 1
    fi
    chroot "$work/root" dpkg-query -W -f='${Package} ${Version}\n' "$@" libc6 >"$work/versions"
    touch "$work/root/.complete"
    rm -rf "$target"
    mv "$work/root" "$target"
    mv "$work/versions" "$target.versions"
    rm -rf "$work"
  fi
  echo "$target"
}
