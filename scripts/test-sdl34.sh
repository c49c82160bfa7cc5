#!/usr/bin/env bash
# The SDL 3.4 leg of `make test`: builds the library, the console program,
# the viewer and the replay with their tests against Debian unstable's SDL
# 3.4 packages, inside the root scripts/setup-sdl34.sh makes, and runs their
# Linux suites there, each test's name starting with "sdl34.", and the VM's
# scenarios with the root's build (the root has no QEMU: the VM runs from
# here and its guest enters the root).
#
# When the root cannot be made (unstable moves), the leg says it is
# skipped and why, and exits 0: the 3.2 leg decides.
#
# Runs as root (chroot); otherwise skipped, as said. JOBS sets the build's
# and the tests' parallel jobs (default: every core).
#
# Usage: scripts/test-sdl34.sh [BUILD_DIR]   (default: build-sdl34)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$repo/build-sdl34}")
jobs=${JOBS:-$(nproc)}
say_prefix=test-sdl34
. "$repo/scripts/lib.sh"

skipped() {
  printf '\n*** SDL 3.4 leg SKIPPED: %s;\n*** only SDL 3.2 was tested.\n\n' "$1" >&2
  exit 0
}
[ "$(id -u)" -eq 0 ] || skipped "it runs in a chroot, and this is not root"

status=0
sysroot=$("$repo/scripts/setup-sdl34.sh") || status=$?
[ "$status" -ne 2 ] || skipped "its Debian unstable root cannot be made (the reason is above)"
[ "$status" -eq 0 ] || die "setting up the SDL 3.4 root failed"

# A shell command run in the root, in a mount namespace of its own so that
# the binds go with it; the tree and the build at the same paths inside, so
# the build's paths hold in both. $0 is the tree, $1 the build, $2 the jobs.
in_root() {
  unshare --mount --propagation private bash -euo pipefail -c '
    sysroot=$1 repo=$2 build=$3 jobs=$4 command=$5
    mount -t proc proc "$sysroot/proc"
    mount --rbind /dev "$sysroot/dev"
    mount --rbind /sys "$sysroot/sys"
    mount -t tmpfs tmpfs "$sysroot/tmp"
    for dir in "$repo" "$build"; do
      mkdir -p "$sysroot$dir"
      mount --bind "$dir" "$sysroot$dir"
    done
    exec chroot "$sysroot" env -i HOME=/tmp TMPDIR=/tmp PATH=/usr/bin:/bin LANG=C.UTF-8 \
      bash -euo pipefail -c "$command" "$repo" "$build" "$jobs"
  ' sdl34 "$sysroot" "$repo" "$build_dir" "$jobs" "$1"
}

# The VM's scenarios through SDL 3.4's drivers, where the test bed is set
# up: the guest runs the root's build of the program and the emulators
# (scripts/in-root.sh), and the root's vm_tests compare the reports.
vm=ON
if ! cached_vm_kernel >/dev/null || ! command -v qemu-system-x86_64 >/dev/null; then
  vm=OFF
  printf '\n*** SDL 3.4 leg: the VM scenarios SKIPPED: no test bed (scripts/setup-vm.sh).\n\n' >&2
fi

mkdir -p "$build_dir"
started=$(date +%s)
in_root '
  cmake -S "$0" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINPUT_REPORT_TESTS=ON \
    -DINPUT_REPORT_BENCHMARKS=OFF -DINPUT_REPORT_VM_TESTS='"$vm"' \
    -DINPUT_REPORT_VM_RECORDED_BEFORE=ON -DINPUT_REPORT_TEST_PREFIX=sdl34. >/dev/null
  cmake --build "$1" -j "$2" >"$1/build.log" 2>&1 || { tail -n 40 "$1/build.log" >&2; exit 1; }
' || status=$?
built=$status
if [ "$built" -eq 0 ] && [ "$vm" = ON ]; then
  say "SDL 3.4 leg: recording the VM's scenarios"
  VM_RUN_IN="$repo/scripts/in-root.sh $sysroot $repo $build_dir --" \
    "$repo/tests/vm/run-scenarios.sh" "$build_dir" "$build_dir/tests/vm/reports" \
    "$repo"/tests/vm/scenarios/*.script ||
    { status=$?; say "SDL 3.4 leg: the VM's recordings failed (status $status)"; }
fi
if [ "$built" -eq 0 ]; then
  in_root 'ctest --test-dir "$1" --no-tests=error --output-on-failure -j "$2"' || status=$?
fi
say "SDL 3.4 leg: $([ "$status" -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - started)) s"
exit "$status"
