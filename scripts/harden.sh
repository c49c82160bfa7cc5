#!/usr/bin/env bash
# The checks past the plain test suite, run by `make test` after it:
#   - every test again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - the concurrency tests under ThreadSanitizer;
#   - each fuzz target: its seed corpus replayed, then FUZZ_SECONDS of fuzzing;
#   - clang-tidy on the recorder, the tool, the example, the reader, the
#     viewer and the replay.
# Usage: scripts/harden.sh BUILD_DIR SDL_PREFIX_OR_EMPTY
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
sdl_prefix=${2:-}
fuzz_seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)

say() { printf 'harden: %s\n' "$*" >&2; }

configure() {
  local dir=$1
  shift
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DINPUT_REPORT_BENCHMARKS=OFF ${sdl_prefix:+-DCMAKE_PREFIX_PATH="$sdl_prefix"} "$@" >/dev/null
}

say "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
configure "$build-asan" -DINPUT_REPORT_SANITIZE=address,undefined -DINPUT_REPORT_FUZZ=ON
cmake --build "$build-asan" -j "$jobs"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build-asan" --output-on-failure -j "$jobs"

say "concurrency tests under ThreadSanitizer"
configure "$build-tsan" -DINPUT_REPORT_SANITIZE=thread
cmake --build "$build-tsan" -j "$jobs" --target concurrency_tests
TSAN_OPTIONS="halt_on_error=1:suppressions=$root/tests/sanitizers/tsan.supp" \
  ctest --test-dir "$build-tsan" --output-on-failure -L concurrency

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# target, then libFuzzer's options for it
fuzz() {
  local target=$1
  shift
  say "fuzzing $target: seed corpus, then ${fuzz_seconds} s"
  mkdir -p "$scratch/$target"
  "$build-asan/fuzz/$target" "$@" -artifact_prefix="$build-asan/" "$root/fuzz/corpus/${target%_fuzz}"/*
  # The whole output when the fuzzer fails (its crash report), else its last line.
  if ! "$build-asan/fuzz/$target" "$@" -artifact_prefix="$build-asan/" \
      -max_total_time="$fuzz_seconds" "$scratch/$target" "$root/fuzz/corpus/${target%_fuzz}" \
      >"$scratch/$target.log" 2>&1; then
    cat "$scratch/$target.log" >&2
    say "fuzzing $target failed"
    exit 1
  fi
  tail -n 1 "$scratch/$target.log"
}
# SDL keeps a gamepad mapping for every new virtual device it has seen until
# it quits, which per-input leak checks would take for leaks; leaks are
# still checked when the fuzzer exits.
fuzz recorder_fuzz -detect_leaks=0 -timeout=10 -rss_limit_mb=2048
# A report line may be up to 1 MiB; larger inputs than that add nothing.
fuzz reader_fuzz -timeout=10 -rss_limit_mb=1024 -max_len=1100000

say "clang-tidy"
clang-tidy -p "$build" --quiet "$root/recorder/launcher_input_report.cpp" "$root"/tool/*.cpp \
  "$root/examples/launcher_loop.c" \
  "$root"/reader/*.cpp "$root"/viewer/*.cpp "$root"/viewer/*/*.cpp \
  "$root"/viewer/*/*/*.cpp "$root"/replay/*.cpp 2>/dev/null
say "all clean"
