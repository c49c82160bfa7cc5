#!/bin/busybox sh
# shellcheck shell=dash
# The /init of the test bed's guest, which scripts/vm-run.sh puts in the
# initramfs: loads the modules, mounts this machine's root read-only over 9p
# and the directories shared read-write (listed in /rw) at their paths, runs
# the command vm-run.sh wrote (input_report.ctl on the kernel's command line
# names its directory) in a chroot of that root, then powers off.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in $(cat /modules/order); do insmod /modules/$m || echo "init: insmod $m failed"; done
arg() { sed -n "s/.*input_report\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }
ctl=$(arg ctl)
mkdir -p /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro root /newroot ||
  { echo "init: cannot mount the root"; poweroff -f; }
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs shm /newroot/dev/shm
mount -t tmpfs run /newroot/run
# This machine's /tmp shows through (a build or a clone may be there),
# and what the guest writes there stays in the guest.
mkdir -p /overlay
mount -t tmpfs overlay /overlay
mkdir -p /overlay/tmp /overlay/work
chmod 1777 /overlay/tmp
mount -t overlay overlay -o lowerdir=/newroot/tmp,upperdir=/overlay/tmp,workdir=/overlay/work /newroot/tmp ||
  echo "init: cannot lay /tmp over"
i=0
while read -r dir; do
  mkdir -p "/newroot$dir"
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 rw$i "/newroot$dir" ||
    echo "init: cannot mount $dir"
  i=$((i + 1))
done < /rw
chroot /newroot /bin/bash "$ctl/run"
sync
poweroff -f
