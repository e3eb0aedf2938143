#!/usr/bin/env bash
# A radio through Hamlib, with nothing of ours in the middle: kav-rxsim as an NRD-535 on a
# pty, Hamlib's own NRD-535 backend in rigctld on it, and KAV as rigctld's network client
# (--rig 2). T tunes the entry under the cursor (the simulator's trace shows Hamlib's
# commands), the panel shows the simulator's frequency and S-meter, an M(ark search over
# four marked entries stops on the station of the band file, and an S(can counts its hit
# in STAT01.DAT. Then the same search with KAV on the pty itself (--rig 6006).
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
printf '9580 80 5 Radio Australia\n' >"$work/band"
mkdir -p "$work/sim"
start_rxsim "$work/sim" 535 --line-speed --band "$work/band"
tr=$work/sim/trace.txt
pty=$(readlink -f "$work/sim/rx")
start_rigctld "$work/rigctld.log" -m 6006 -r "$pty" -s 4800

start_pane
type_text "$KAV --dir $dir --rig 2 --rig-port 127.0.0.1:$RIG_PORT --graphics none; echo EXIT=\$?"
send Enter
wait_for "Status" 200 || fail "no status panel"
row 2 | grep -qF "NRD-535D Status" && fail "the panel calls the rig an NRD-535D of ours"
wait_for "Voice of Korea" 50 || fail "log not shown"
grep -qx "model=2" "$dir/RIG.CFG" || fail "RIG.CFG does not remember the rig"

# T on Radio Australia: Hamlib's NRD-535 backend sends the frequency in Hz and AM.
send Down
send Down
wait_cursor "Radio Australia" || fail "cursor not on Radio Australia"
trace_mark "$tr"
type_text "T"
wait_trace "$tr" "F09580000" 200
wait_trace "$tr" "D4" 100
wait_for "Freq: 9580.00" 100 || fail "the panel does not show the simulator's frequency"
# The station is strong: the S-meter bar fills the scale past S9 (light shade cells).
for _ in $(seq 1 100); do row 4 | grep -qF "░" && break; sleep 0.1; done
row 4 | grep -qF "░" || fail "no S-meter bar for the station"

# M(ark search over the four marked entries from Radio Romania: it stops on 9580.
send Up; send Up
sleep 0.3
mark_all_four
send Up; send Up
wait_cursor "Radio Romania" || fail "cursor not on Radio Romania"
type_text "T"
wait_for "Freq: 7325.00" 100 || fail "T did not tune to Radio Romania"
step_mode M
trace_mark "$tr"
type_text "+"
wait_for "Searching: Hit any key to cancel" 50 || fail "the search did not start"
for _ in $(seq 1 300); do screen | grep -qF "Searching:" || break; sleep 0.1; done
screen | grep -qF "Searching:" && fail "the search did not stop"
wait_for "Freq: 9580.00" 50 || fail "the search did not stop on the station"
trace_since "$tr" | grep -qx "F09580000" || fail "the search did not tune the station"
trace_since "$tr" | grep -qx "F11750000" && fail "the search went past the station"

# S(can: the hit is counted in STAT01.DAT (record 3).
type_text "T"
wait_for "Freq: 7325.00" 100 || fail "T did not tune back to Radio Romania"
step_mode S
type_text "+"
wait_for "Signal acquired: Hit any key to exit" 300 || fail "the scan did not stop on the station"
type_text "x"
for _ in $(seq 1 50); do screen | grep -qF "Signal acquired" || break; sleep 0.1; done
screen | grep -qF "Signal acquired" && fail "the key did not end the scan"
[ "$(hit_count "$dir" 3)" = 1 ] || fail "hit count of the station is $(hit_count "$dir" 3)"
type_text "Q"
wait_for "EXIT=0" 100 || fail "kav did not exit with code 0"
stop_rigctld

# The same search with Hamlib on the pty in KAV itself.
send "clear" Enter
type_text "$KAV --dir $dir --rig 6006 --rig-port $pty --rig-speed 4800 --graphics none; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" 200 || fail "no status panel with Hamlib's name of the rig"
wait_for "Voice of Korea" 50 || fail "log not shown"
grep -qx "model=6006" "$dir/RIG.CFG" || fail "RIG.CFG does not remember the new rig"
send Home
send Down
wait_cursor "Radio Romania" || fail "cursor not on Radio Romania"
type_text "T"
wait_for "Freq: 7325.00" 100 || fail "T did not tune to Radio Romania"
step_mode M
trace_mark "$tr"
type_text "+"
wait_for "Searching: Hit any key to cancel" 50 || fail "the search did not start"
for _ in $(seq 1 300); do screen | grep -qF "Searching:" || break; sleep 0.1; done
screen | grep -qF "Searching:" && fail "the search did not stop"
wait_for "Freq: 9580.00" 50 || fail "the direct search did not stop on the station"
trace_since "$tr" | grep -qx "F09580000" || fail "Hamlib did not tune the pty to the station"
type_text "Q"
wait_for "EXIT=0" 100 || fail "kav did not exit with code 0"
echo "hamlib chain end-to-end: OK"
