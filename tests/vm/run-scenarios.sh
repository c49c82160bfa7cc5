#!/usr/bin/env bash
# Boots the test bed's VM once and records a report for each script of input
# in it, with the console program of BUILD_DIR and the emulators there: for
# SCRIPT `name.script`, OUT_DIR/name.jsonl, with the program's output
# (.stdout, .stderr) and exit status (.status) beside it.
#
#   tests/vm/run-scenarios.sh BUILD_DIR OUT_DIR SCRIPT...
#
# The guest runs SDL's udev path, as a player's desktop does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1") out=$2
shift 2
# Long enough for a busy guest to play a script within the window; the
# emulators stop with a message when it is not.
window_ms=${VM_WINDOW_MS:-12000}
mkdir -p "$out"
out=$(realpath "$out")
emulators=("$build/tests/vm/uinput_devices")
commands=()
for script in "$@"; do
  name=$(basename "$script" .script)
  commands+=("$here/record.sh $(printf '%q' "$build/tool/input_report") $(printf '%q' "$out/$name.jsonl") $window_ms $(printf '%q' "$(realpath "$script")") ${emulators[*]} || status=1")
done
# The tests' own SDL settings stay outside: the guest has only the devices
# the scripts make.
unset SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT
exec "$here/../../scripts/vm-run.sh" --udev --rw "$out" -- bash -c "status=0; ${commands[*]/%/;} exit \$status"
