#!/usr/bin/env bash
# Boots the test bed's VM once and records a report for each script of input
# in it, as run-scenarios.sh does, with the Windows console program of the
# players' download ZIP under Wine in place of the Linux one.
#
#   tests/vm/run-wine-scenarios.sh ZIP BUILD_DIR OUT_DIR SCRIPT...
#
# The guest runs udev, as Wine's HID bus needs its events to see a device
# plugged in or unplugged, and the kernel's PlayStation drivers, which take
# the pads from hid-generic as on a player's desktop.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$(realpath "$1") build=$(realpath "$2") out=$3
shift 3
window_ms=${VM_WINDOW_MS:-30000}
mkdir -p "$out"
out=$(realpath "$out")
emulators=("$build/tests/vm/uhid_devices" "$build/tests/vm/uinput_devices")
# Wine's bus reads the kernel's evdev nodes only for a boot whose scripts
# have a device of a kind uinput_devices plays (uinput_kinds.h), which has no
# hidraw node: see wine-setup.sh for what reading them costs.
uinput_kinds=$(sed -n 's/^    {"\([^"]*\)",$/\1/p' "$here/uinput_kinds.h")
evdev=0
for script in "$@"; do
  while read -r kind; do
    if grep -qxF "$kind" <<<"$uinput_kinds"; then evdev=1; fi
  done < <(awk '$1 == "device" || $1 == "plug" { print $3 }' "$script")
done
commands=("programs=\$(WINE_EVDEV=$evdev $here/wine-setup.sh $(printf '%q' "$zip") /tmp/windows) || exit 1")
for script in "$@"; do
  name=$(basename "$script" .script)
  # The devices plugged in before the recording, for Wine to list first.
  devices=$(grep -c '^device ' "$script" || true)
  commands+=("WINE_DEVICES=$devices $here/record.sh \$programs $(printf '%q' "$out/$name.jsonl") $window_ms $(printf '%q' "$(realpath "$script")") ${emulators[*]} || status=1")
done
unset SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT
exec "$here/../../scripts/vm-run.sh" --udev --module hid_sony --module hid_playstation --rw "$out" -- \
  bash -c "status=0; ${commands[*]/%/;} exit \$status"
