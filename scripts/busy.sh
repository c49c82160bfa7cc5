#!/usr/bin/env bash
# Runs a command while busy loops keep every core loaded, as a shared CI
# machine or a desk compiling beside the tests would: a test whose verdict
# depends on the machine's speed shows itself here. The loops end with the
# command, whatever way it ends (failure, Ctrl-C); each also ends by itself
# once this script is gone.
#
# Usage: scripts/busy.sh COMMAND [ARGS...]
#   BUSY_LOOPS  how many loops (default: four per core)
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
loops=${BUSY_LOOPS:-$(($(nproc) * 4))}

pids=()
stop_loops() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait "${pids[@]}" 2>/dev/null || true
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for ((i = 0; i < loops; i++)); do
  sh -c 'while kill -0 "$1" 2>/dev/null; do :; done' busy $$ &
  pids+=("$!")
done
printf 'busy: %d loops beside: %s\n' "$loops" "$*" >&2

started=$(date +%s)
status=0
"$@" || status=$?
printf 'busy: exit status %d after %d s\n' "$status" $(($(date +%s) - started)) >&2
exit "$status"
