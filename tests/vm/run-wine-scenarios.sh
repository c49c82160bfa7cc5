#!/usr/bin/env bash
# Boots the test bed's VM once and records a report for each script of input
# in it, as run-scenarios.sh does, with the Windows console program of the
# players' download ZIP under Wine in place of the Linux one, with the test
# bed's Configuration Manager functions HID_SHIM (tests/windows/
# cfgmgr32_shim.c) beside it. A script's name names its report and its
# Wine's directory in the guest; NAME.env beside it, if there, holds
# variables for the program (a hint of SDL's, say) as shell assignments.
#
#   tests/vm/run-wine-scenarios.sh ZIP HID_SHIM BUILD_DIR OUT_DIR SCRIPT...
#
# The guest runs udev, as Wine's HID bus needs its events to see a device
# plugged in or unplugged, and the kernel's PlayStation drivers, which take
# the pads from hid-generic as on a player's desktop.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$(realpath "$1") shim=$(realpath "$2") build=$(realpath "$3") out=$4
shift 4
window_ms=${VM_WINDOW_MS:-30000}
mkdir -p "$out"
out=$(realpath "$out")
emulators=("$build/tests/vm/uhid_devices" "$build/tests/vm/uinput_devices")
commands=()
for script in "$@"; do
  name=$(basename "$script" .script)
  # Each script has a Wine of its own: its prefix and wineserver, stopped
  # after its recording.
  wine_dir=/tmp/windows-$name
  env_file=${script%.script}.env
  [ -f "$env_file" ] || env_file=/dev/null
  commands+=("programs=\$($here/wine-setup.sh $(printf '%q %q' "$zip" "$shim") $wine_dir $(printf '%q' "$(realpath "$env_file")")) || exit 1")
  commands+=("$here/record.sh \$programs $(printf '%q' "$out/$name.jsonl") $window_ms $(printf '%q' "$(realpath "$script")") ${emulators[*]} || status=1")
  commands+=("WINEPREFIX=$wine_dir/prefix $here/../../scripts/in-windows-root.sh /usr/lib/wine/wineserver -k")
done
unset SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT
exec "$here/../../scripts/vm-run.sh" --udev --module hid_sony --module hid_playstation --rw "$out" -- \
  bash -c "status=0; ${commands[*]/%/;} exit \$status"
