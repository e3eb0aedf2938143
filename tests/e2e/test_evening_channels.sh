#!/usr/bin/env bash
# The evening's stations into the NRD-535's memory channels and back (the simulator
# keeps the channels): V writes the marked entries to consecutive channels and Enter
# goes on after the last one, Alt-U reads a range back as new entries, 999 clears them.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
RXSIM=$BUILD/kav-rxsim
ready_folder 535

start_pane
type_text "cd $dir && $KAV --dir $dir --com1 $dir/rx --graphics none; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!"
wait_for "Freq: 9580.00"
type_text "J"; wait_for "Journal: S(elect, C(reate"
type_text "I"; wait_for "Import: A(scii"
type_text "A"; wait_for "Enter filename for Import file:"
type_text "SAMPLE"; send Enter
wait_for "Enter new log name:"
type_text "SAMPLE"; send Enter
wait_for "  1  SAMPLE 177"
type_text "S"; wait_for "(Enter for SAMPLE):"
send Enter
wait_cursor "  75 910810"

# Entries 2, 3 and 7 marked (7 is in ECSSl).
send Home; wait_cursor "   1 250114"
send Down; wait_cursor "   2 241203"
send Enter
send Down; wait_cursor "   3 250221"
send Enter
for _ in 1 2 3 4; do send Down; done
wait_cursor "   7 240915 0930 1100  3310.00 Radio Mosoj Chaski"
send Enter
for _ in $(seq 1 20); do [ "$(marked_lines | wc -l)" = 3 ] && break; sleep 0.1; done
[ "$(marked_lines | cut -c1-4 | tr '\n' ' ')" = "   2    3    7 " ] || fail "marks: $(marked_lines)"

# The report request that ends V and Alt-U (I0 I1) is left out when the reply to an idle
# query is already on its way: that reply refreshes the readout as well. So the end of a
# command is "H0 I1 I1", perhaps followed by "I0 I1"; wait for both to have had their time.
settled_trace() { wait_trace_has "$1" H0 I1 I1; sleep 0.3; }
trace_without_refresh() { trace_since "$1" | tr '\n' ' ' | sed 's/ I0 I1 $/ /'; }

# V from channel 10: one S command per marked entry in list order, then the receiver
# goes back to the setting it had and is asked for its report (I0 I1) for the status row.
trace_mark "$tr"
type_text "V"; wait_for "Move: write marked lines to Radio Channels <ESCAPE to exit>"
wait_for "Enter starting channel (999 clears all) number <ESC> quits:"
type_text "10"; send Enter
wait_for "KAV5.9: L(og"
settled_trace "$tr"
[ "$(trace_without_refresh "$tr")" = "I0 H1 S010004010890000 S011004015300000 S012008033100000 H0 I0 H1 S199004095800000 H0 H1 P+0000 W5500 H0 I1 I1 " ] ||
  fail "V from channel 10: $(trace_since "$tr" | tr '\n' ' ')"
# Enter alone goes on where the last V stopped.
trace_mark "$tr"
type_text "V"; wait_for "Enter starting channel (999 clears all) number <ESC> quits:"
send Enter
wait_for "KAV5.9: L(og"
settled_trace "$tr"
[ "$(trace_since "$tr" | grep '^S0' | tr '\n' ' ')" = "S013004010890000 S014004015300000 S015008033100000 " ] ||
  fail "the second V: $(trace_since "$tr" | tr '\n' ' ')"

# Alt-U reads channels 9 to 12 back above the cursor's entry; 9 is empty.
send Home; wait_cursor "   1 250114"
trace_mark "$tr"
send M-u; wait_for "Enter starting channel number:"
type_text "9"; send Enter
wait_for "Enter ending channel number:"
type_text "12"; send Enter
wait_trace_has "$tr" H1 S199004095800000 H0
expect_trace "$tr" H1 C009 H1 C010 H0 H1 C011 H0 H1 C012 H0 H1 S199004095800000 H0
wait_for "KAV5.9: L(og"
today=$(kav_date)
# The line under the cursor is the one the next command acts on.
shown=$(cursor_line | cut -c23-30 | tr -d ' ')
trace_mark "$tr"
type_text "T"
wait_trace "$tr" "I1"
tuned=$(trace_since "$tr" | grep '^S199' | head -1)
[ "$((10#${tuned:7:8} / 1000))" = "${shown%.*}" ] ||
  fail "after Alt-U the highlighted line ($shown kHz) is not the entry T tunes ($tuned)"
send Home; wait_cursor "   1 $today"
got=$(screen | sed -n '6,9p' | cut -c1-31)
want=$(printf '%s\n' \
  "   1 $today [0-9]{4} [0-9]{4}  1089\.00 " \
  "   2 $today [0-9]{4} [0-9]{4}  1530\.00 " \
  "   3 $today [0-9]{4} [0-9]{4}  3310\.00 " \
  "   4 250114 0520 0100   198\.00 ")
paste -d'\n' <(echo "$want") <(echo "$got") | while read -r re && read -r line; do
  [[ "$line" =~ ^$re$ ]] || fail "uploaded entries: [$line] is not [$re]"
done
[ "$(marked_lines | cut -c1-4 | tr '\n' ' ')" = "   5    6   10 " ] || fail "marks moved with their entries: $(marked_lines)"

# 999 clears every channel; reading them back adds nothing.
trace_mark "$tr"
type_text "V"; wait_for "Enter starting channel (999 clears all) number <ESC> quits:"
type_text "999"; send Enter
wait_for "KAV5.9: L(og"
settled_trace "$tr"
[ "$(trace_since "$tr" | head -4 | tr '\n' ' ')" = "I0 H1 Z1 H0 " ] || fail "999: $(trace_since "$tr" | tr '\n' ' ')"
trace_mark "$tr"
send M-u; wait_for "Enter starting channel number:"
type_text "10"; send Enter
wait_for "Enter ending channel number:"
type_text "15"; send Enter
wait_trace "$tr" C015
wait_trace "$tr" H0
# Only the closing H0: no channel was logged.
[ "$(trace_since "$tr" | grep -cx H0)" = 1 ] || fail "entries were read from cleared channels: $(trace_since "$tr" | tr '\n' ' ')"
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not end with code 0"
python3 - "$dir" <<'PY' || fail "live count after the upload"
import struct, sys
n = struct.unpack('<84h', open(sys.argv[1] + '/RECCNT.DAT', 'rb').read())[0]
if n != 180:
    print("live count", n, file=sys.stderr)
    sys.exit(1)
PY
echo "evening channels: ok"
