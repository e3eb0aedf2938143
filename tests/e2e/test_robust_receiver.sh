#!/usr/bin/env bash
# A receiver that misbehaves, with the simulator on a pty: one that never answers at
# start (an NRD-535 with an older ROM, or a dead line), one whose replies carry noise
# bytes, and one that goes away while the program runs, on an NRD-535 and an NRD-525.
# The program must stay usable, never hang, keep its data and give the terminal back.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
RXSIM=$BUILD/kav-rxsim
ready_folder
run=0

run_kav() {
  run=$((run + 1))
  type_text "clear; cd $dir && $KAV --dir $dir --com1 $dir/rx --graphics none; echo RUN$run EXIT=\$?; stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)\$' | tr '\n' ' '; echo"
  send Enter
}
terminal_back() {
  wait_for "icanon echo" 20 || fail "terminal modes not restored after run $run"
  [ "$(cursor_visible)" = "1" ] || fail "cursor left hidden after run $run"
}
# The receiver row of an NRD-535 keeps its labels in their columns: noise from the
# line must never reach the screen.
status_row_intact() {
  python3 - "$(row 3)" <<'PY' || fail "the status row is garbled: $(row 3)"
import re, sys
r = sys.argv[1]
ok = (len(r) == 79 and r[0] == r[78] == "\u2551" and r[2:7] == "Mode:" and r[14:17] == "BW:"
      and r[24:28] == "AGC:" and r[34:39] == "Freq:" and r[49:53] == "BWC:" and r[59:63] == "PBS:"
      and all(ch.isprintable() for ch in r))
sys.exit(0 if ok else 1)
PY
}

start_pane
set_receiver "$dir" 535

# 1. Silence: the start-up probes give up after their time limits, the version stays
#    unknown (BWC and PBS "N/A"), the X setting is not touched, "No reply from receiver"
#    stands in the readout's place; the log can be imported and T still sends its commands.
start_rxsim "$dir" 535 --silent
run_kav
wait_for "Welcome to KAV!" 100 || fail "no main screen with a silent receiver"
wait_for "BWC:N/A   PBS:N/A"
trace_commands "$tr" | grep -q '^X' && fail "the X setting was asked of a receiver that gave no version"
# Nothing has answered for 3 s: the status row says so where the readout was.
wait_for "No reply from receiver" 50 || fail "no notice of the silent receiver"
row 3 | grep -q "Freq:" && fail "the notice is not in the readout's place: $(row 3)"
type_text "J"; wait_for "Journal: S(elect, C(reate"
type_text "I"; wait_for "Import: A(scii"
type_text "A"; wait_for "Enter filename for Import file:"
type_text "SAMPLE"; send Enter
wait_for "Enter new log name:"
type_text "SAMPLE"; send Enter
wait_for "  1  SAMPLE 177"
type_text "S"; wait_for "(Enter for SAMPLE):"
send Enter
wait_for "Active Log:SAMPLE"
send Home; wait_cursor "   1 250114"
send Down; send Down; wait_cursor "   3 250221 0300 0700  1530.00 Voice of America"
trace_mark "$tr"
type_text "T"
wait_trace "$tr" "W5500"
wait_trace "$tr" "I1"
[ "$(trace_since "$tr" | grep -vxE 'H1|H0|I1' | head -4 | tr '\n' ' ')" = "I0 S199004015300000 P+0000 W5500 " ] ||
  fail "T to a silent receiver: $(trace_since "$tr" | tr '\n' ' ')"
send Down; wait_cursor "   4 160405"
type_text "Q"
wait_for "RUN$run EXIT=0" 50 || fail "no clean end with a silent receiver"
terminal_back
stop_rxsim

# 2. Noise: about one byte in twenty from the receiver is a stray byte. Every frequency
#    still goes out as typed, the status row keeps its shape, and a fresh report (any
#    unassigned key asks for one) brings the right frequency in the end.
rm -f "$tr"
start_rxsim "$dir" 535 --garbage 0.05 --seed 11
run_kav
wait_for "Active Log:SAMPLE" 100 || fail "no main screen with a noisy receiver"
for f in 6195 9580 15400 5975 11750; do
  trace_mark "$tr"
  type_text "F"; wait_for "Enter frequency to set:"
  type_text "$f"; send Enter
  wait_for "KAV5.9: L(og"
  wait_trace_has "$tr" H1 "$(printf 'F%08d' $((f * 1000)))" H0 I1
  status_row_intact
done
for _ in $(seq 1 20); do
  row 3 | grep -qF "Freq:11750.00" && break
  type_text "Y"
  sleep 0.3
done
row 3 | grep -qF "Freq:11750.00" || fail "no good report of 11750.00 came through the noise"
status_row_intact
[ "$(row 25 | cut -c1-18)" = "Active Log:SAMPLE " ] || fail "bottom line: $(row 25)"
type_text "Q"
wait_for "RUN$run EXIT=0" 50 || fail "no clean end with a noisy receiver"
terminal_back
stop_rxsim

# 3. The receiver goes away (the simulator ends, its pty closes) while the program sits
#    idle: the next poll fails, the program says so and ends on a key, with the log's
#    marks and place saved as at Q.
rm -f "$tr"
start_rxsim "$dir" 535
run_kav
wait_for "Active Log:SAMPLE"
wait_for "Freq: 9580.00"
send Home; wait_cursor "   1 250114"
send Down; wait_cursor "   2 241203"
send Enter
for _ in $(seq 1 20); do [ -n "$(marked_lines)" ] && break; sleep 0.1; done
[ "$(marked_lines | cut -c1-4)" = "   2" ] || fail "mark before the receiver went away"
stop_rxsim
wait_for "Communications error - hit any key to exit program" 50 ||
  fail "a receiver that went away was not reported"
type_text "Q"
wait_for "RUN$run EXIT=" 50 || fail "the program did not end after the message"
terminal_back
python3 - "$dir" <<'PY' || fail "state after the lost receiver"
import struct, sys
d = sys.argv[1]
marks = open(d + '/MARK01.DAT', 'rb').read()
cat = open(d + '/LOGLIST.DAT', 'rb').read()
top = struct.unpack('<h', cat[13:15])[0]
if [i for i, m in enumerate(marks) if m] != [2] or top != 2:
    print("marks", [i for i, m in enumerate(marks) if m], "saved position", top, file=sys.stderr)
    sys.exit(1)
PY

# The same with an NRD-525, which is never polled while idle: the list goes on working,
# and the first command for the receiver (here the I0/I1 of Q) finds the line gone.
set_receiver "$dir" 525
rm -f "$tr"
start_rxsim "$dir" 525
run_kav
wait_for "NRD-525 Status"
wait_for "Active Log:SAMPLE"
wait_for "9580.00 khz"
TRACE_MARK=0
wait_trace_has "$tr" B0 H0 I1
stop_rxsim
send Home; wait_cursor "   1 250114"
send Down; wait_cursor "   2 241203"
send Down; wait_cursor "   3 250221"
type_text "Q"
wait_for "Communications error - hit any key to exit program" 50 ||
  fail "the NRD-525's lost line was not reported"
type_text "x"
wait_for "RUN$run EXIT=" 50 || fail "the program did not end after the message (NRD-525)"
terminal_back
echo "robust receiver: ok"
