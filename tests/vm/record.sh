#!/usr/bin/env bash
# In the VM: records one report of the devices a script of input plays.
#
#   record.sh PROGRAM REPORT WINDOW_MS SCRIPT EMULATOR...
#
# Starts each emulator on SCRIPT (each plays the devices it knows), waits
# until all have their devices plugged in and udev has seen them, then runs
# the console program PROGRAM as a player would: `PROGRAM REPORT WINDOW_MS`,
# its output into REPORT.stdout and its exit status into REPORT.status. The
# emulators play the changes once the report shows that the recording has
# started. Exit status 0 when the program and every emulator did.
#
# VM_RUN_IN, when set, is a command (words split at spaces) that PROGRAM and
# the emulators run through: tests/vm/in-root.sh for a build of another
# system's root.
set -u
program=$1 report=$2 window_ms=$3 script=$4
shift 4
read -r -a run_in <<<"${VM_RUN_IN:-}"
rm -f "$report" "$report".*

pids=() status=0
for emulator in "$@"; do
  "${run_in[@]}" "$emulator" "$script" "$report" "$report.ready.${#pids[@]}" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  # Plugged in, or failed: an emulator that exits early says why.
  while [ ! -e "$report.ready.$i" ] && kill -0 "${pids[$i]}" 2>/dev/null; do sleep 0.05; done
done
udevadm settle --timeout=300 2>/dev/null
"${run_in[@]}" "$program" "$report" "$window_ms" >"$report.stdout" 2>"$report.stderr" </dev/null
echo $? >"$report.status"
# A program that failed may have left no complete line, which the emulators
# would wait for.
[ "$(cat "$report.status")" = 0 ] || kill "${pids[@]}" 2>/dev/null
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
rm -f "$report".ready.*
[ "$(cat "$report.status")" = 0 ] || { echo "record.sh: $program ended with status $(cat "$report.status")" >&2; status=1; }
exit $status
