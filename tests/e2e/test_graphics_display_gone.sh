#!/usr/bin/env bash
# The display goes away under a sweep: G, S, a sweep against kav-rxsim, then the X server
# is killed. KAV stays: the graphics screen is left as on Q (the receiver gets its
# setting back, in remote mode and out of it), the log screen is back, and Q ends with 0.
set -euo pipefail
KAV=$1
BUILD=${2:-$(dirname "$KAV")}
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool Xvfb xwininfo
ready_folder 535
xpid=""
trap 'stop_pane; stop_rxsim; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; remove_dir "$dir"' EXIT

Xvfb -displayfd 8 -screen 0 1280x1024x24 8>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
for _ in $(seq 1 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
display=":$(head -1 "$dir/display")"
window_up() { DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"KAV"'; }

start_pane
type_text "cd $dir && ASAN_OPTIONS=detect_leaks=0 DISPLAY=$display $KAV --dir $dir --com1 $dir/rx; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" || fail "main screen not shown"
send g
for _ in $(seq 1 50); do window_up && break; sleep 0.1; done
window_up || fail "G opened no window"
send s
wait_for "Enter starting frequency" || fail "no spectral dialog"
type_text "9500"; send Enter
type_text "9700"; send Enter
type_text "5"; send Enter
send Enter Enter Enter
type_text "0"; send Enter
sleep 2                                     # sweeping
pid=$(pgrep -f -- "$KAV --dir $dir" | head -1)
[ -n "$pid" ] || fail "no kav process"
trace_mark "$tr"
kill "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=""
wait_for "NRD-535D Status" 50 || fail "the log screen did not come back"
kill -0 "$pid" 2>/dev/null || fail "kav ended with the display"
screen | grep -q "EXIT=" && fail "kav ended with the display: $(screen | grep EXIT=)"
sleep 0.5
# The sweep ended as on Q: remote mode, the receiver's own setting again, remote off.
since=" $(trace_since "$tr" | tr '\n' ' ')"
[[ "$since" == *" H1 "*" H0 "* ]] || fail "no restore after the display went: [$since]"
echo "$since" | grep -qE ' (D[0-9]|B[0-9]|G[0-9]|S199)' || fail "the receiver's setting was not sent back: [$since]"
send q
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"
echo "graphics display gone: ok"
