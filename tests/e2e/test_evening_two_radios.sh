#!/usr/bin/env bash
# Two receivers on one evening: an NRD-535 on COM1 and an NRD-525 on COM2, each a
# simulator on its own pty. 0 switches between them (panel, readout and commands follow
# the current one), 2 copies the current setting to the other one, and Q leaves both as
# they were found.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
RXSIM=$BUILD/kav-rxsim
dir=$(mktemp -d)
pid525=""
trap 'stop_pane; stop_rxsim; [ -n "$pid525" ] && kill "$pid525" 2>/dev/null; remove_dir "$dir"' EXIT
cp "$here/../../data/"* "$dir/"
"$KAV" --dir "$dir" --demo-setup >/dev/null
python3 - "$dir/CONFIG.DAT" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[0] = 1; b[1:3] = struct.pack('<h', 535)
b[518] = 2; b[519:521] = struct.pack('<h', 525)
open(sys.argv[1], 'wb').write(bytes(b))
PY
# The NRD-525 on its own pty and trace, the NRD-535 through start_rxsim.
mkdir "$dir/b"
"$RXSIM" --type 525 --link "$dir/b/rx" --trace "$dir/b/trace.txt" </dev/null >"$dir/b/out" 2>&1 &
pid525=$!
start_rxsim "$dir" 535
for _ in $(seq 1 50); do [ -e "$dir/b/rx" ] && break; sleep 0.1; done
t535=$dir/trace.txt
t525=$dir/b/trace.txt

start_pane
type_text "cd $dir && $KAV --dir $dir --com1 $dir/rx --com2 $dir/b/rx --graphics none; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status"
wait_for "Freq: 9580.00"
TRACE_MARK=0
wait_trace_has "$t535" X H1 X0 H0
[ -s "$t525" ] && fail "the NRD-525 was spoken to before it was chosen: $(trace_commands "$t525" | tr '\n' ' ')"

trace_mark "$t535"
type_text "F"; wait_for "Enter frequency to set:"
type_text "6195"; send Enter
wait_for "Freq: 6195.00"
wait_trace_has "$t535" H1 F06195000 H0 I1

# 0: the NRD-525 becomes the current receiver; its own frequency is shown.
trace_mark "$t535"
type_text "0"
wait_for "NRD-525 Status"
wait_for "Freq:  9580.00 khz"
wait_trace "$t535" I0
TRACE_MARK=0
wait_trace "$t525" I1
trace_mark "$t525"
type_text "F"; wait_for "Enter frequency to set:"
type_text "7325"; send Enter
wait_for "Freq:  7325.00 khz"
wait_trace_has "$t525" H1 F00732500 H0 I1

# 2: the NRD-525's setting goes to the NRD-535 in one channel-199 command.
trace_mark "$t535"
m525=$(wc -l <"$t525")
type_text "2"
wait_trace_has "$t535" H1 S199004073250000 H0
sleep 0.3
expect_trace "$t535" H1 S199004073250000 H0
TRACE_MARK=$m525
wait_trace_has "$t525" I0 I1
row 2 | grep -qF "NRD-525 Status" || fail "2 changed the current receiver: $(row 2)"

# Back to the NRD-535: it reports the copied frequency.
type_text "0"
wait_for "NRD-535D Status"
wait_for "Freq: 7325.00" || fail "the NRD-535 does not show the copied setting"

# Q while the NRD-525 is current.
type_text "0"
wait_for "NRD-525 Status"
m525=$(wc -l <"$t525")
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not end with code 0"
TRACE_MARK=$m525
[ "$(trace_since "$t525" | tail -3 | tr '\n' ' ')" = "I0 I1 I0 " ] || fail "the NRD-525 at the end: $(trace_since "$t525" | tr '\n' ' ')"
[ "$(trace_commands "$t535" | tail -3 | tr '\n' ' ')" = "H1 X1 H0 " ] ||
  fail "the NRD-535's X setting is not put back when the program ends on the NRD-525"
echo "evening with two radios: ok"
