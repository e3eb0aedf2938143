#!/usr/bin/env bash
# The evening in short with an NRD-525 (the simulator on a pty): its own command forms
# (bare commands, the frequency in 10 Hz, one command per setting), the +/- menu of two
# modes, a frequency step, L, C taking the receiver's frequency, Q without an X restore,
# and a restart that shows what was logged.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
RXSIM=$BUILD/kav-rxsim
ready_folder 525

run_kav() {
  type_text "clear; cd $dir && $KAV --dir $dir --com1 $dir/rx --graphics none; echo RUN$1 EXIT=\$?"
  send Enter
}

start_pane
run_kav 1
wait_for "NRD-525 Status"
wait_for "Welcome to KAV!"
wait_for "Freq:  9580.00 khz" || fail "the receiver's report is not on the status row"
# The narrow filter probe: NARR asked for, then the bandwidth the receiver had.
TRACE_MARK=0
wait_trace "$tr" H0
[ "$(trace_commands "$tr" | grep -vx I1 | head -4 | tr '\n' ' ')" = "H1 B2 B0 H0 " ] ||
  fail "start-up commands: $(trace_commands "$tr" | head -8 | tr '\n' ' ')"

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
wait_cursor "  75 910810 0000 0030  9580.00 Radio Australia"

send Home; wait_cursor "   1 250114"
send Down; send Down; wait_cursor "   3 250221 0300 0700  1530.00 Voice of America"
trace_mark "$tr"
type_text "T"
wait_for "Freq:  1530.00 khz" || fail "T: the status row does not show the entry's frequency"
wait_trace "$tr" "I1"
expect_trace "$tr" I0 H1 F00153000 D4 B0 G0 A0 H0 I1

trace_mark "$tr"
type_text "F"; wait_for "Enter frequency to set:"
type_text "9580"; send Enter
wait_for "Freq:  9580.00 khz" || fail "F: the status row does not show 9580.00"
wait_trace "$tr" "I1"
expect_trace "$tr" H1 F00958000 H0 I1
wait_cursor "  75 910810 0000 0030  9580.00 Radio Australia"

# The NRD-525 offers only F(req and T(imer); M is not taken.
type_text "I"; wait_for "+ / - Mode select: F(req, T(imer)"
screen | grep -qF "M(ark" && fail "M(ark offered on an NRD-525"
type_text "M"; wait_for "KAV5.9: L(og"
[[ "$(row 25)" == *"+-Mode:F Time delay:0 "* ]] || fail "bottom line after I M: $(row 25)"

# + in F(req: 9580 AM steps straight to 9585, no intermediate tunings.
trace_mark "$tr"
type_text "+"
wait_for "Freq:  9585.00 khz" || fail "+ did not step to 9585.00"
wait_trace "$tr" "I1"
expect_trace "$tr" I0 H1 F00958500 H0 I1
wait_cursor "  77 100512 1100 1400  9580.00 Radio Australia"

# L asks the receiver for its settings first (I0 I1), then logs them.
today=$(kav_date)
trace_mark "$tr"
type_text "L"
wait_for "9585.00[                   ]"
wait_trace "$tr" "H0"
[ "$(trace_since "$tr" | tr '\n' ' ')" = "I0 I1 H0 " ] || fail "L sent: $(trace_since "$tr" | tr '\n' ' ')"
send Escape
wait_cursor "  77 $today"
cursor_line | grep -qE "^  77 $today [0-9]{4} [0-9]{4}  9585\.00 *\$" || fail "logged entry: $(cursor_line)"

# C on the entry below takes the receiver's frequency as well as today's date.
send Down; wait_cursor "  78 100512 1100 1400  9580.00 Radio Australia"
trace_mark "$tr"
type_text "C"; wait_for 'Confirm:  Type "y" to continue'
type_text "y"
wait_cursor "  78 $today"
cursor_line | grep -qF "9585.00 Radio Australia" || fail "confirmed entry: $(cursor_line)"
[ "$(trace_since "$tr" | head -2 | tr '\n' ' ')" = "I0 I1 " ] || fail "C did not ask for the status: $(trace_since "$tr")"

type_text "Q"
wait_for "RUN1 EXIT=0" 50 || fail "kav did not end with code 0"
[ "$(trace_commands "$tr" | tail -3 | tr '\n' ' ')" = "I0 I1 I0 " ] ||
  fail "end of the trace: $(trace_commands "$tr" | tail -5 | tr '\n' ' ')"
trace_commands "$tr" | grep -q '^X' && fail "an X command went to an NRD-525"
trace_commands "$tr" | grep -q '^S[0-9]' && fail "an NRD-535 channel command went to an NRD-525"
[ "$(stat -c %s "$dir/LOG01.DAT")" = $((178 * 145)) ] || fail "LOG01.DAT size"

run_kav 2
wait_for "Active Log:SAMPLE"
wait_for "Freq:  9585.00 khz"
# The probe of the narrow filter paints the list at its saved place first; then tracking
# takes the cursor from the top to the nearest entry at the receiver's frequency.
wait_cursor "  77 $today"
cursor_line | grep -qE "^  77 $today [0-9]{4} [0-9]{4}  9585\.00 *\$" || fail "the logged entry after the restart"
screen | grep -qE "^  78 $today [0-9]{4} [0-9]{4}  9585\.00 Radio Australia" || fail "the confirmed entry after the restart"
type_text "Q"
wait_for "RUN2 EXIT=0" 50 || fail "kav did not end with code 0 the second time"
echo "evening with an NRD-525: ok"
