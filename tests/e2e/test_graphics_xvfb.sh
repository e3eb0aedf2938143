#!/usr/bin/env bash
# The graphics window of the real program on a virtual X display, against kav-rxsim as an
# NRD-535: G opens the window, S sweeps a range, F12 saves a picture, F and N tune the
# receiver, Q Q close the window and the terminal screen comes back. Without a display
# the window says why it cannot open and the log screen stays.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool Xvfb xwininfo
dir=$(mktemp -d)
rxpid="" xpid=""
cleanup() {
  stop_pane
  [ -n "$rxpid" ] && kill "$rxpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The receiver on a pseudo-terminal, serving until its standard input closes.
mkfifo "$dir/rxin"
"$BUILD/kav-rxsim" --type 535 --trace "$dir/trace.txt" <"$dir/rxin" >"$dir/rxsim.out" 2>&1 &
rxpid=$!
exec 7>"$dir/rxin"
for _ in $(seq 1 50); do [ -s "$dir/rxsim.out" ] && break; sleep 0.1; done
pty=$(head -1 "$dir/rxsim.out")
[ -e "$pty" ] || { echo "FAIL: kav-rxsim gave no device"; exit 1; }

# A demo set-up turned to COM1.
mkdir "$dir/data"
"$KAV" --dir "$dir/data" --demo-setup
printf '\x01' | dd of="$dir/data/CONFIG.DAT" bs=1 seek=0 conv=notrunc 2>/dev/null

Xvfb -displayfd 8 -screen 0 1280x1024x24 8>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
for _ in $(seq 1 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
display=":$(head -1 "$dir/display")"
window_up() { DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"KAV"'; }

start_pane
# The X and SDL libraries keep allocations to the end of the process; a sanitizer build
# must not count those as our leaks.
type_text "ASAN_OPTIONS=detect_leaks=0 DISPLAY=$display $KAV --dir $dir/data --com1 $pty; echo EXIT=\$?"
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
sleep 4                                    # a sweep or two
window_up || fail "the window went away during the sweep"
send F12
for _ in $(seq 1 30); do [ -s "$dir/data/KAV0001.PNG" ] && break; sleep 0.1; done
[ -s "$dir/data/KAV0001.PNG" ] || fail "F12 wrote no picture"
send f
sleep 0.5
send n
sleep 1
send q
sleep 0.5
send q
for _ in $(seq 1 50); do window_up || break; sleep 0.1; done
window_up && fail "the window stayed open after Q Q"
wait_for "NRD-535D Status" || fail "the log screen did not come back"
screen | sed -n 1p | grep -qF "KAV" || fail "menu line not repainted: $(screen | sed -n 1p)"
grep -q "S199" "$dir/trace.txt" || fail "the receiver did not get its settings back"
grep -q "F09505000" "$dir/trace.txt" || fail "the sweep did not tune the receiver"
send q
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"

# Without a display the window cannot open: the reason on the prompt line, and still the
# log screen. (--graphics auto would take the terminal instead.)
send C-l
type_text "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 $KAV --dir $dir/data --com1 $pty --graphics sdl; echo EXIT2=\$?"
send Enter
wait_for "NRD-535D Status" || fail "main screen not shown (no display)"
send g
wait_for "Graphics not available: " || fail "no word on the missing graphics"
screen | grep -qF "NRD-535D Status" || fail "the log screen went away"
send q
wait_for "EXIT2=0" 50 || fail "kav did not end with exit code 0 (no display)"
echo "graphics xvfb: ok"
