#!/usr/bin/env bash
# A rigctld that goes away during a scan: the status row says "No reply from receiver",
# the scan ends by itself, KAV goes on answering keys, and Q saves and ends with code 0.
set -euo pipefail
KAV=$1
BUILD=$2
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/rig_lib.sh"
need_tool rigctld rigctl
work=$(mktemp -d)
trap 'stop_pane; stop_rigctld; stop_rxsim; remove_dir "$work"' EXIT

dir=$work/data
four_stations "$dir"
: >"$work/band"   # nothing on the air: the scan goes round and round
mkdir -p "$work/sim"
start_rxsim "$work/sim" 535 --line-speed --band "$work/band"
start_rigctld "$work/rigctld.log" -m 6006 -r "$(readlink -f "$work/sim/rx")" -s 4800

start_pane
type_text "$KAV --dir $dir --rig 2 --rig-port 127.0.0.1:$RIG_PORT --graphics none; echo EXIT=\$?"
send Enter
wait_for "NET rigctl Status" 100 || fail "no status panel"
wait_for "Voice of Korea" 50 || fail "log not shown"
mark_all_four
step_mode S
type_text "+"
wait_for "Scanning: Hit any key to cancel" 50 || fail "the scan did not start"
sleep 1
stop_rigctld

wait_for "No reply from receiver" 100 || fail "no notice of the silent rig"
for _ in $(seq 1 50); do screen | grep -qF "Scanning:" || break; sleep 0.1; done
screen | grep -qF "Scanning:" && fail "the scan did not end by itself"
# Still answering keys: / shows the next menu line, Home moves the cursor.
type_text "/"
wait_for "KAV5.9: D(elete, uN(delete" 30 || fail "KAV does not answer keys"
send Home
wait_cursor "Radio Habana Cuba" || fail "the cursor does not move"
touch -d '1 minute ago' "$dir/LOGLIST.DAT"
before=$(stat -c %Y "$dir/LOGLIST.DAT")
type_text "Q"
wait_for "EXIT=0" 100 || fail "kav did not exit with code 0"
[ "$(stat -c %Y "$dir/LOGLIST.DAT")" -gt "$before" ] || fail "Q did not save the settings"
echo "hamlib no reply end-to-end: OK"
