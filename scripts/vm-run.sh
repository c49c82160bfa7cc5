#!/usr/bin/env bash
# Runs a command in a small virtual machine that has the Linux kernel's
# input stack (evdev, uinput, hid, uhid), so SDL's real drivers can be tested
# with devices the kernel emulates. The guest is Debian's kernel under QEMU
# (TCG: a KVM guest hangs at boot on some of our machines) with a busybox
# initramfs that loads the modules, mounts this machine's root read-only over
# 9p and runs the command in a chroot of it, in the same directory and with
# the same environment, then powers off. The guest has its own /run and
# /dev, and its /tmp shows this machine's with the guest's writes over it;
# the directories given with --rw are this machine's, writable.
# The command's output and exit status come back as this script's.
#
# Usage: scripts/vm-run.sh [--rw DIR]... [--udev] [--module NAME]... [--] COMMAND [ARG]...
#   --rw DIR       share DIR read-write (at the same path)
#   --udev         run systemd-udevd in the guest, as on a desktop (SDL's
#                  udev path, hidraw permissions); without it, set
#                  SDL_JOYSTICK_DISABLE_UDEV=1 for SDL to find devices
#   --module NAME  load one more kernel module (and what it depends on)
# Environment: VM_MEMORY (MiB, default 1024), VM_CPUS (default 1),
# VM_TIMEOUT (seconds before the guest is stopped, default 1200).
# Exit status: the command's; 125 when the guest did not run it (its console
# log is printed).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
say_prefix=vm-run
. "$root/scripts/lib.sh"

rw_dirs=() modules=(virtio_pci 9pnet_virtio 9p overlay evdev uinput uhid hid_generic) udev=0
while [ $# -gt 0 ]; do
  case $1 in
    --rw) rw_dirs+=("$(realpath -e "$2")") || die "no directory $2"; shift 2 ;;
    --udev) udev=1; shift ;;
    --module) modules+=("$2"); shift 2 ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || die "usage: scripts/vm-run.sh [--rw DIR]... [--udev] [--module NAME]... [--] COMMAND [ARG]..."

kernel_dir=$(cached_vm_kernel) ||
  die "no kernel for the test bed in $cache: run scripts/setup-vm.sh"
vmlinuz=$(ls "$kernel_dir"/boot/vmlinuz-* | head -n 1)
module_root=$(ls -d "$kernel_dir"/lib/modules/* | head -n 1)
command -v qemu-system-x86_64 >/dev/null || die "no qemu-system-x86_64: run scripts/setup-vm.sh"

# The modules in load order: each after what its .modinfo says it depends on.
module_file() {
  local name=${1//-/_} f
  while IFS= read -r f; do
    local base=${f##*/}
    base=${base%%.ko*}
    [ "${base//-/_}" = "$name" ] && { echo "$f"; return 0; }
  done < <(find "$module_root/kernel" -name "${1//[-_]/?}.ko*")
  return 1
}
ordered=()
add_module() {
  local file dep
  file=$(module_file "$1") || die "no kernel module $1 in $module_root"
  case " ${ordered[*]} " in *" $file "*) return 0 ;; esac
  for dep in $(xz -dcf "$file" | tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '); do
    add_module "$dep"
  done
  ordered+=("$file")
}
for m in "${modules[@]}"; do add_module "$m"; done

# The initramfs, cached by what goes into it.
init=$root/scripts/vm-init.sh
# The directories to share go to the init through the initramfs' /rw, which
# is written per run; everything else is cached.
key=$( (cat "$init"; printf '%s\n' "${ordered[@]}"; cat /bin/busybox) | sha256sum | cut -c1-16)
initramfs_dir=$kernel_dir/initramfs-$key
initramfs=$initramfs_dir/initramfs.cpio.gz
# Writes DIR/initramfs.cpio.gz from its tree, laid out in DIR/.tree.
initramfs_into() {
  local tree=$1/.tree f base
  mkdir -p "$tree"/{bin,proc,sys,dev,modules,newroot}
  cp /bin/busybox "$tree/bin/busybox"
  cp "$init" "$tree/init"
  chmod +x "$tree/init"
  for f in "${ordered[@]}"; do
    base=${f##*/}
    xz -dcf "$f" >"$tree/modules/${base%%.ko*}.ko"
    echo "${base%%.ko*}.ko" >>"$tree/modules/order"
  done
  (cd "$tree" && find . | cpio -o -H newc --quiet | gzip -1) >"$1/initramfs.cpio.gz"
  rm -rf "$tree"
}
# Other runs may be building the same one.
[ -f "$initramfs_dir/.complete" ] || cached_build "$initramfs_dir" initramfs_into

ctl=$(mktemp -d /tmp/vm-run.XXXXXX)
trap 'rm -rf "$ctl"' EXIT
mkdir "$ctl/rw"
(cd "$ctl/rw" && { printf '%s\n' "$ctl" "${rw_dirs[@]}" >rw; echo rw | cpio -o -H newc --quiet; }) >"$ctl/rw.cpio"
cat "$initramfs" >"$ctl/initramfs"
gzip -1 <"$ctl/rw.cpio" >>"$ctl/initramfs"

(unset PWD OLDPWD SHLVL; export -p) >"$ctl/env"
{
  echo "set +e"
  echo ". $(printf '%q' "$ctl/env")"
  if [ "$udev" = 1 ]; then
    # The command runs in a chroot, where udev's tools otherwise do nothing.
    echo "export SYSTEMD_IGNORE_CHROOT=1"
    echo "/lib/systemd/systemd-udevd --daemon >/dev/null 2>&1"
    echo "udevadm trigger --action=add >/dev/null 2>&1"
    echo "udevadm settle --timeout=120 >/dev/null 2>&1"
  fi
  echo "cd $(printf '%q' "$PWD") || exit 1"
  printf '%q ' "$@"
  echo ">$(printf '%q' "$ctl/stdout") 2>$(printf '%q' "$ctl/stderr") </dev/null"
  echo "echo \$? >$(printf '%q' "$ctl/status")"
} >"$ctl/run"

# No PS/2 keyboard or mouse in the guest: Wine's udev bus tells evdev devices
# apart by their HID or USB parent, which neither the keyboard nor a uinput
# device has, and takes every one after the first for a duplicate.
shares=(-virtfs "local,path=/,mount_tag=root,security_model=none,readonly=on,multidevs=remap")
i=0
for dir in "$ctl" "${rw_dirs[@]}"; do
  shares+=(-virtfs "local,path=$dir,mount_tag=rw$i,security_model=none,multidevs=remap")
  i=$((i + 1))
done
timeout "${VM_TIMEOUT:-1200}" qemu-system-x86_64 -nodefaults -no-reboot -machine pc -accel tcg -cpu max \
  -smp "${VM_CPUS:-1}" -m "${VM_MEMORY:-1024}" -display none -monitor none \
  -serial "file:$ctl/console.log" -kernel "$vmlinuz" -initrd "$ctl/initramfs" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1 i8042.nokbd i8042.noaux input_report.ctl=$ctl" "${shares[@]}" ||
  say "the guest ended with status $?"

[ -f "$ctl/stdout" ] && cat "$ctl/stdout"
[ -f "$ctl/stderr" ] && cat "$ctl/stderr" >&2
if [ ! -s "$ctl/status" ]; then
  say "the guest did not run the command; its console:"
  cat "$ctl/console.log" >&2
  exit 125
fi
exit "$(cat "$ctl/status")"
