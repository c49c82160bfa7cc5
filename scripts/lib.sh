# shellcheck shell=bash disable=SC2154
# Shared by the project's scripts: messages, apt, the system's Debian
# mirror, the paths of the per-user cache and the builds kept there
# (cached_build). Sourced; the script sets say_prefix, the name its
# messages start with, and `set -euo pipefail`.

# The per-user cache, where set-ups and other clones find what was built.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/input_report
# The Debian 13 root the Windows build and Wine run in, linked here by
# scripts/setup-windows.sh, and the Wine prefix kept beside the root.
windows_root_link=$cache/windows-root
windows_wine_prefix() { echo "$(readlink -e "$windows_root_link").wine"; }
# The test bed's kernel for PACKAGE-VERSION, as scripts/setup-vm.sh unpacks it.
vm_kernel_dir() { echo "$cache/vm-$1"; }
# The newest kernel in the cache, when complete; returns 1 otherwise.
cached_vm_kernel() {
  local d
  d=$(ls -d "$(vm_kernel_dir linux-image-)"* 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] && [ -f "$d/.complete" ] && echo "$d"
}

say() { printf '%s: %s\n' "$say_prefix" "$*" >&2; }
die() { say "error: $*"; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_updated=
apt_install() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  if [ -z "$apt_updated" ]; then
    as_root apt-get update -qq >&2 || die "apt-get update failed"
    apt_updated=1
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null || die "could not install ${missing[*]}"
}

# The first Debian archive URI the system's apt uses for its main suite.
system_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() { if (uri != "" && main && !off) { print uri; found = 1; exit } uri = ""; main = 0; off = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^URIs:/ { uri = ($2 ~ /debian/) ? $2 : "" }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) main = 1 }
      /^Enabled:[[:space:]]*no/ { off = 1 }
      END { if (!found) flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { sub(/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?/, ""); split($0, w, /[[:space:]]+/);
                       if (w[2] !~ /-/ && w[1] ~ /debian/) { print w[1]; exit } }' "$f"
  done
}

# Builds TARGET in the cache, replacing what is there: runs FUNCTION [ARG]...
# with one more argument, a new directory beside TARGET that it fills, then
# marks that complete (.complete, empty unless FUNCTION wrote what it was
# built with there) and moves it into place whole. Of runs building the
# same TARGET at once, the first one done is kept. A build that fails or is
# cut short leaves only its hidden directory, which nothing takes for
# TARGET and which is removed unless the script is killed outright.
# Returns FUNCTION's status when it fails. Where the call is tested
# (`cached_build ... || die`), `set -e` is off in FUNCTION, which then
# checks its own commands.
cached_build() {
  local target=$1
  shift
  mkdir -p "${target%/*}" || return
  (
    work=$(mktemp -d "${target%/*}/.${target##*/}.XXXXXX") || exit
    trap 'rm -rf "$work"' EXIT
    # As mkdir makes a directory: mktemp's is for its owner alone.
    chmod "$(umask -S)" "$work" || exit
    # Not in a list, where `set -e` would be off for FUNCTION.
    "$@" "$work"
    status=$?
    [ "$status" -eq 0 ] || exit "$status"
    [ -e "$work/.complete" ] || : >"$work/.complete" || exit
    # A run that built the same meanwhile may be reading it: it stays.
    if [ -f "$target/.complete" ] && cmp -s "$work/.complete" "$target/.complete"; then
      exit 0
    fi
    rm -rf "$target" && mv -T "$work" "$target"
  )
}
