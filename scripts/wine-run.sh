#!/usr/bin/env bash
# Runs a Windows program under Wine 10 in the project's prefix, with Wine's
# own diagnostics off: the Windows build's emulator for its tests, and how
# the Linux build's tests run the Windows programs. Wine runs in the
# Windows root (scripts/in-windows-root.sh), entered here unless already in.
if [ -z "${INPUT_REPORT_IN_WINDOWS_ROOT:-}" ]; then
  exec "$(dirname "$0")/in-windows-root.sh" "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
export WINEPREFIX=${WINEPREFIX:-$(windows_wine_prefix)} WINEDEBUG=${WINEDEBUG:--all}
# wine64 itself: Debian's wine wrapper warns on every run of a 64-bit
# program that 32-bit Wine is missing.
exec /usr/lib/wine/wine64 "$@"
