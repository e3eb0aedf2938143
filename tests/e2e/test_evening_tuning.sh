#!/usr/bin/env bash
# Working a signal on an NRD-535 (the simulator on a pty) with the receiver keys: band-
# width and mode keys, AGC, BWC and PBS with the arrows, ECSS, fine tuning, Alt-L and
# & between two settings, +/- in F(req with the 5 kHz grid, a N(ext search up to the
# next station, and the S-meter bar switched off and on. Each key's commands are
# checked in the simulator's trace and its effect on the status row.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
RXSIM=$BUILD/kav-rxsim
ready_folder 535
# key KEY-ARGS... -- COMMANDS...: press the key (tmux key names; "-l TEXT" for literal
# text) and expect exactly these receiver commands.
key() {
  local keys=() cmds=()
  while [ "$1" != "--" ]; do keys+=("$1"); shift; done
  shift
  cmds=("$@")
  trace_mark "$tr"
  send "${keys[@]}"
  wait_trace_has "$tr" "${cmds[@]}"
  sleep 0.2
  expect_trace "$tr" "${cmds[@]}"
}
status_has() {
  for _ in $(seq 1 30); do row 3 | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "status row lacks [$1]: $(row 3)"
}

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
send Home; wait_cursor "   1 250114"
send Down; send Down; wait_cursor "   3 250221 0300 0700  1530.00 Voice of America"
key T -- I0 H1 S199004015300000 H0 H1 P+0000 W5500 H0 I1
status_has "Mode:AM     BW:WIDE   AGC:SLOW  Freq: 1530.00  BWC:5500  PBS:+0000"

# ] from WIDE: AUX (the mode goes again with it); Ctrl-F3 back to WIDE.
key ] -- H1 B3 D4 H0
status_has "BW:AUX "
status_has "BWC:N/A "
key C-F3 -- H1 B0 H0 I1
status_has "BW:WIDE "
# BWC down from the top of WIDE, PBS down from 0, in steps of 10 and 20 Hz.
trace_mark "$tr"
type_text "|"; wait_for "Set BWC: Use UP / DOWN arrow keys to adjust, Q(uit"
send Up; send Down; send Down
status_has "BWC:5480"
type_text "q"; wait_for "KAV5.9: L(og"
wait_trace_has "$tr" H0 I1
expect_trace "$tr" I0 H1 W5490 W5480 H0 I1
trace_mark "$tr"
type_text "\\"; wait_for "Set PBS: Use UP / DOWN arrow keys to adjust, Q(uit"
send Down; send Down
status_has "PBS:-0040"
send Escape; wait_for "KAV5.9: L(og"
wait_trace_has "$tr" H0 I1
expect_trace "$tr" I0 H1 P-0020 P-0040 H0 I1

# Next mode from AM is ECSSu; ! takes it to USB with INTER; Alt-A SLOW to FAST;
# Alt-= 50 Hz up.
key -l . -- H1 D7 H0
status_has "Mode:ECSSu"
key -l ! -- H1 D2 B1 H0 I1
status_has "Mode:USB    BW:INTER"
key M-a -- H1 G1 H0
status_has "AGC:FAST"
key M-= -- H1 F01530050 H0 I1
status_has "Freq: 1530.05"

# Alt-L returns to the setting before T; & (the same command) back again.
key M-l -- I0 H1 S199004095800000 H0 H1 P+0000 W5500 H0 I1
status_has "Mode:AM     BW:WIDE   AGC:SLOW  Freq: 9580.00"
key -l "&" -- I0 H1 S199012015300501 H0 H1 P+0000 W2200 H0 I1
status_has "Mode:USB    BW:INTER  AGC:FAST  Freq: 1530.05"

# F(req steps of 5 kHz in USB from 9583: forward through 9584 to the grid point 9585;
# backward through 9579 to 9580.
type_text "F"; wait_for "Enter frequency to set:"
type_text "9583"; send Enter
status_has "Freq: 9583.00"
type_text "I"; wait_for "+ / - Mode select:"
type_text "F"; wait_for "+-Mode:F"
key -l + -- I0 H1 F09584000 F09585000 H0 I1
status_has "Freq: 9585.00"
key -l - -- I0 H1 F09579000 F09580000 H0 I1
status_has "Freq: 9580.00"

# N(ext: from 9562 up the 5 kHz grid in CW, NARR, FAST until the S-meter passes the
# threshold, on 9580; then the setting of before with the frequency found.
type_text "F"; wait_for "Enter frequency to set:"
type_text "9562"; send Enter
status_has "Freq: 9562.00"
type_text "I"; wait_for "+ / - Mode select:"
type_text "N"; wait_for "+-Mode:N"
key -l + -- H1 S199021095650001 I1 S199021095700001 I1 S199021095750001 I1 \
  S199021095800001 I1 S199012095800001 H0 I1
status_has "Mode:USB    BW:INTER  AGC:FAST  Freq: 9580.00"

# R: the S-meter bar off (the bare frame) and on again (the scale).
type_text "R"
for _ in $(seq 1 30); do [[ "$(row 4)" == "╚═════════════════════════════════════════════════════════════════════════════╝" ]] && break; sleep 0.1; done
[[ "$(row 4)" == "╚═════════════════════════════════════════════════════════════════════════════╝" ]] ||
  fail "R did not take the S-meter bar away: $(row 4)"
type_text "R"
for _ in $(seq 1 30); do row 4 | grep -qE '1.{3}3.{3}5.{2}7.9.10.30.50' && break; sleep 0.1; done
row 4 | grep -qE '1.{3}3.{3}5.{2}7.9.10.30.50' || fail "R did not bring the S-meter bar back: $(row 4)"

type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not end with code 0"
echo "evening tuning: ok"
