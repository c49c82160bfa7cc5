#!/usr/bin/env bash
# In the VM: records one report of the devices a script of input plays.
#
#   record.sh PROGRAM REPORT WINDOW_MS SCRIPT EMULATOR...
#
# Starts each emulator on SCRIPT (each plays the devices it knows), waits
# until all have their devices plugged in, then until the program lists
# them all, and runs the console program PROGRAM as a player would:
# `PROGRAM REPORT WINDOW_MS`, its output into REPORT.stdout and its exit
# status into REPORT.status. The emulators play the changes once the report
# shows that the recording has started. Exit status 0 when the program and
# every emulator did.
#
# The kernel adds a device's nodes a while after its emulator has made it
# (a HID pad's once its driver has asked for its feature reports), and
# udev and SDL, or Wine's bus, see them later still; on a busy machine that
# took seconds. So the program probes first: it records for its shortest
# window into REPORT.probe (its messages in REPORT.probe.stderr) until it
# lists as many devices as the emulators plugged in, and the recording
# starts only then. A device seen late would be taken for one plugged in
# during the recording.
#
# VM_RUN_IN, when set, is a command (words split at spaces) that PROGRAM and
# the emulators run through: scripts/in-root.sh for a build of another
# system's root.
set -u
program=$1 report=$2 window_ms=$3 script=$4
shift 4
read -r -a run_in <<<"${VM_RUN_IN:-}"
rm -f "$report" "$report".*
probes=600 # a guard: each probe takes a second or more

pids=() status=0
for emulator in "$@"; do
  "${run_in[@]}" "$emulator" "$script" "$report" "$report.ready.${#pids[@]}" &
  pids+=($!)
done
expected=0
for i in "${!pids[@]}"; do
  # Plugged in (READY holds how many), or failed: an emulator that exits
  # early says why.
  while [ ! -s "$report.ready.$i" ] && kill -0 "${pids[$i]}" 2>/dev/null; do sleep 0.05; done
  expected=$((expected + $(cat "$report.ready.$i" 2>/dev/null || echo 0)))
done
udevadm settle --timeout=300 2>/dev/null

listed() {
  jq -r 'select(.kind == "enumeration") | .raw_count' "$report.probe" 2>/dev/null | head -n 1
}
for ((probe = 1; ; probe++)); do
  "${run_in[@]}" "$program" "$report.probe" 100 >/dev/null 2>"$report.probe.stderr" </dev/null
  [ "$(listed)" -ge "$expected" ] 2>/dev/null && break
  if [ "$probe" -ge "$probes" ]; then
    echo "record.sh: after $probes probes the program lists $(listed) of the $expected devices plugged in" >&2
    kill "${pids[@]}" 2>/dev/null
    wait
    exit 1
  fi
  sleep 0.5
done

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
