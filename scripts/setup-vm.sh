#!/usr/bin/env bash
# Sets up the test bed that runs the programs in a small virtual machine
# with the Linux kernel's input stack, so tests reach SDL's real drivers
# (evdev, HIDAPI) through devices the kernel emulates (uinput, uhid): QEMU
# from this release's backports (the Windows programs run under Wine in the
# guest, which needs its newer QEMU), busybox-static for the guest's
# initramfs, and Debian's own kernel, downloaded and unpacked into the
# per-user cache rather than installed on this machine. scripts/vm-run.sh
# boots it.
#
# Usage: scripts/setup-vm.sh   (prints the kernel's directory in the cache)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
say_prefix=setup
. "$root/scripts/lib.sh"

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || die "the system names no release codename in /etc/os-release"
backports=$codename-backports

# The backports suite beside the system's own sources, from the same mirror.
backports_sources=/etc/apt/sources.list.d/input_report-backports.sources
if ! apt-cache policy 2>/dev/null | grep -q " $backports/main "; then
  mirror=$(system_mirror | head -n 1)
  [ -n "$mirror" ] || die "no Debian mirror found in the system's apt sources"
  say "adding $backports from the system's mirror"
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$backports" | as_root tee "$backports_sources" >/dev/null
  as_root apt-get update -qq >&2 || die "apt-get update failed"
fi

if ! dpkg-query -W -f='${Version}' qemu-system-x86 2>/dev/null | grep -q '~bpo'; then
  say "installing qemu-system-x86 from $backports"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -t "$backports" qemu-system-x86 >/dev/null || die "could not install qemu-system-x86"
fi
apt_install busybox-static xz-utils cpio udev

# The kernel image package the release's linux-image-amd64 points at,
# unpacked into the cache: vmlinuz and its modules.
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
[ -n "$kernel_package" ] || die "apt names no kernel image for linux-image-amd64"
kernel_version=$(apt-cache show "$kernel_package" | awk '/^Version:/ { print $2; exit }')
kernel_dir=$(vm_kernel_dir "$kernel_package-$kernel_version")
# Downloads the package into DIR and unpacks it there.
kernel_into() {
  local dir=$1 opts=()
  # apt's download sandbox user cannot write into a home directory.
  [ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
  (cd "$dir" && apt-get "${opts[@]}" -qq download "$kernel_package=$kernel_version" >&2) ||
    die "could not download $kernel_package"
  dpkg-deb -x "$dir"/*.deb "$dir" || die "could not unpack $kernel_package"
  rm "$dir"/*.deb
}
if [ ! -f "$kernel_dir/.complete" ]; then
  say "downloading $kernel_package $kernel_version into $kernel_dir"
  cached_build "$kernel_dir" kernel_into
fi
echo "$kernel_dir"
