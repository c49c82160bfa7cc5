#!/usr/bin/env bash
# In the VM: readies the Windows programs of the players' download to run
# under Wine, and prints the path of a stand-in for the console program that
# record.sh runs like the Linux one: `PROGRAM REPORT WINDOW_MS`. HID_SHIM,
# the test bed's cfgmgr32.dll, goes beside the programs, where Wine loads it
# only when told to (WINEDLLOVERRIDES=cfgmgr32=n,b); ENV_FILE's assignments
# are the program's environment.
#
#   wine-setup.sh ZIP HID_SHIM DIR ENV_FILE
#
# WINEBUS_HIDRAW_ONLY=1 in ENV_FILE keeps Wine's HID bus to the kernel's
# hidraw nodes, which a HID pad plugged in during the recording needs: the
# kernel announces a HID pad's evdev nodes before its hidraw node, and a
# bus that reads evdev nodes adds the pad through the first of them (a
# DualShock 4's touchpad mouse, not a joystick) and drops its hidraw node as
# a duplicate. A uinput device has only evdev nodes.
#
# DIR must be on a tmpfs (the guest's /tmp): Wine maps a program's DLLs,
# and SDL3.dll mapped from the 9p share failed to initialise with an access
# violation; the wineserver's socket cannot live on 9p either. The prefix is
# the set-up's (scripts/setup-windows.sh), read-only in the guest: its
# registry is copied into DIR and its windows folder linked, so the 770 MB
# of Wine's own DLLs stay where they are. Wine's HID bus is told to skip its
# SDL backend (none here) for its udev one, which reads the kernel's hidraw
# and evdev nodes; without that it never starts the udev backend.
set -euo pipefail
zip=$1 shim=$2 dir=$3 env_file=$4
tree=$(cd "$(dirname "$0")/../.." && pwd)
. "$tree/scripts/lib.sh"
in_root=$tree/scripts/in-windows-root.sh
cached_prefix=$(windows_wine_prefix)
[ -f "$cached_prefix/.complete" ] || { echo "wine-setup.sh: no Wine prefix in $cache: run scripts/setup-windows.sh" >&2; exit 1; }

mkdir -p "$dir/programs"
(cd "$dir/programs" && cmake -E tar xf "$zip") || { echo "wine-setup.sh: cannot unpack $zip" >&2; exit 1; }
exe=$(find "$dir/programs" -name input_report.exe | head -n 1)
[ -n "$exe" ] || { echo "wine-setup.sh: no input_report.exe in $zip" >&2; exit 1; }
cp "$shim" "$(dirname "$exe")/cfgmgr32.dll" || { echo "wine-setup.sh: cannot copy $shim" >&2; exit 1; }

prefix=$dir/prefix
mkdir -p "$prefix/dosdevices" "$prefix/drive_c"
cp "$cached_prefix"/*.reg "$cached_prefix/.update-timestamp" "$prefix/"
ln -s ../drive_c "$prefix/dosdevices/c:"
ln -s / "$prefix/dosdevices/z:"
ln -s "$cached_prefix/drive_c/windows" "$prefix/drive_c/windows"
cp -a "$cached_prefix/drive_c/users" "$cached_prefix/drive_c/ProgramData" "$prefix/drive_c/"
# A key's lines added at the end of the file join the key's own.
hidraw_only=$(. "$env_file" && echo "${WINEBUS_HIDRAW_ONLY:-0}")
printf '\n[System\\\\CurrentControlSet\\\\Services\\\\winebus]\n"Enable SDL"=dword:00000000\n"DisableInput"=dword:%08x\n' \
  "$((hidraw_only == 1))" >>"$prefix/system.reg"
# Wine gives a service 10 s to start, and a busy guest takes longer to
# start its plugplay service, which passes devices plugged in to programs,
# and its RPC service: the guard is 10 minutes instead.
printf '\n[System\\\\CurrentControlSet\\\\Control]\n"ServicesPipeTimeout"="600000"\n' >>"$prefix/system.reg"
# Wine's null display driver, so SDL's hidden windows (device notices,
# RawInput's sink) can be made with no display.
printf '\n[Software\\\\Wine\\\\Drivers]\n"Graphics"="null"\n' >>"$prefix/user.reg"

# One wineserver for record.sh's probes and the recording: Wine's bus keeps
# the devices it has added between them.
WINEPREFIX=$prefix "$in_root" /usr/lib/wine/wineserver -p

stand_in=$dir/input_report
cat >"$stand_in" <<EOF
#!/usr/bin/env bash
# input_report.exe under Wine, in this prefix.
export WINEPREFIX=$(printf '%q' "$prefix") WINEDEBUG=\${WINEDEBUG:--all}
set -a
. $(printf '%q' "$env_file")
set +a
exec $(printf '%q' "$in_root") /usr/lib/wine/wine64 $(printf '%q' "$exe") "\$@"
EOF
chmod +x "$stand_in"
echo "$stand_in"
