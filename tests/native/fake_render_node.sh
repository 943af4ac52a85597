#!/bin/sh
# Runs a command in a mount namespace of its own whose /dev holds a render node with no
# driver behind it (226:128, as a GPU's first render node), so the command sees a node it
# cannot open. The machine's own /dev is untouched.
#
#   unshare -m tests/native/fake_render_node.sh <command> [args...]
set -eu
dev=$(mktemp -d /tmp/quentora-fake-dev.XXXXXX)
mount -t tmpfs -o mode=755 tmpfs "$dev"
# everything of the real /dev, each entry bound in place, but its render nodes
for entry in /dev/* /dev/.[!.]*; do
  [ -e "$entry" ] || [ -L "$entry" ] || continue
  name=${entry##*/}
  [ "$name" = dri ] && continue
  if [ -L "$entry" ]; then
    cp -P "$entry" "$dev/$name"
  elif [ -d "$entry" ]; then
    mkdir "$dev/$name" && mount --rbind "$entry" "$dev/$name"
  else
    touch "$dev/$name" && mount --bind "$entry" "$dev/$name"
  fi
done
mkdir "$dev/dri"
mknod -m 666 "$dev/dri/renderD128" c 226 128
mount --rbind "$dev" /dev
# the staging folder goes; the tree lives on at /dev
umount -l "$dev" && rmdir "$dev"
exec "$@"
