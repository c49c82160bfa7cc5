#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's prefix, with Wine's own
# diagnostics off: the Windows build's emulator for its tests.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/input_report
export WINEPREFIX=${WINEPREFIX:-$cache/wine} WINEDEBUG=${WINEDEBUG:--all}
# wine64 itself: Debian's wine wrapper warns on every run of a 64-bit
# program that 32-bit Wine is missing.
exec /usr/lib/wine/wine64 "$@"
