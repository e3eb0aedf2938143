#!/usr/bin/env bash
# Q on a full disk: the saves of the shut-down are reported, Esc gives each up, and the
# program ends with exit code 1 so that a script sees that something was not saved. The
# data folder is a small tmpfs (root mounts it; under CI not being able to is a failure).
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_root "mounting a small tmpfs for the full disk"
ready_folder
disk=$(mktemp -d)
mount -t tmpfs -o size=1m tmpfs "$disk" || fail "cannot mount a tmpfs"
trap 'stop_pane; umount -l "$disk"; rmdir "$disk"; remove_dir "$dir"' EXIT
cp "$dir"/* "$disk/"

start_pane
type_text "$KAV --dir $disk; echo EXIT=\$?"
send Enter
wait_for "Active Log:" || fail "main screen not shown"
head -c 4M /dev/zero >"$disk/FILLER" 2>/dev/null || true
type_text "Q"
reports=0
while ! screen | grep -q "EXIT="; do
  if screen | grep -q "<ESC> to cancel command"; then
    reports=$((reports + 1))
    [ "$reports" -le 10 ] || fail "more than 10 reports"
    send Escape
    sleep 0.3
  else
    sleep 0.1
  fi
done
wait_for "EXIT=1" 10 || fail "kav did not end with exit code 1 after a save was given up"
[ "$reports" -ge 1 ] || fail "no save was reported"
echo "full disk quit: ok ($reports reports)"
