#!/usr/bin/env bash
# Hamlib's dummy rig: behind rigctld -m 1, with a second rigctl client reading back what
# KAV set (frequency, mode, passband through the bandwidth keys), and V saying that the
# network client has no memory channels; then in KAV itself (--rig 1), where the dummy
# has memory: V writes two marked entries into channels 0 and 1, and Alt-U reads them
# back as new entries.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/rig_lib.sh"
need_tool rigctld rigctl
work=$(mktemp -d)
trap 'stop_pane; stop_rigctld; remove_dir "$work"' EXIT
dir=$work/data
four_stations "$dir"
start_rigctld "$work/rigctld.log" -m 1

start_pane
type_text "$KAV --dir $dir --rig 2 --rig-port 127.0.0.1:$RIG_PORT --graphics none; echo EXIT=\$?"
send Enter
wait_for "NET rigctl Status" 100 || fail "no status panel"
wait_for "Voice of Korea" 50 || fail "log not shown"

# rig_is WHAT VALUE: rigctl reads VALUE back from the rig (first line of WHAT's answer,
# or the second with "width").
rig_is() {
  local got
  for _ in $(seq 1 30); do
    case "$1" in
      freq) got=$(rig f) ;;
      mode) got=$(rig m | sed -n 1p) ;;
      width) got=$(rig m | sed -n 2p) ;;
    esac
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the rig's $1 is $got, not $2"
}

type_text "F"; wait_for "Enter frequency to set:"
type_text "9580"; send Enter
rig_is freq 9580000
wait_for "Freq: 9580.00" 50 || fail "the panel does not follow the rig"
send F3
rig_is mode USB
wait_for "Mode:USB" 50 || fail "the panel does not show USB"
send C-F1
narrow=$(for _ in $(seq 1 30); do w=$(rig m | sed -n 2p); [ "$w" != 2400 ] && { echo "$w"; break; }; sleep 0.1; done)
[ -n "$narrow" ] && [ "$narrow" -lt 2400 ] || fail "NARR did not narrow the passband ($narrow)"
wait_for "BW:NARR" 50 || fail "the panel does not show NARR"
send C-F2
rig_is width 2400
wait_for "BW:INTER" 50 || fail "the panel does not show INTER"
# The rig's own change shows on the panel: another program tunes it.
rig F 6000000
wait_for "Freq: 6000.00" 50 || fail "the panel does not show the rig's own change"
# T sets everything of an entry.
send Home; wait_cursor "Radio Habana Cuba"
send Down; wait_cursor "Radio Romania"
type_text "T"
rig_is freq 7325000
rig_is mode AM
send Enter
type_text "V"
wait_for "Memory channels not supported by this radio" 30 || fail "V on a rig without channels"
type_text "Q"
wait_for "EXIT=0" 100 || fail "kav did not exit with code 0"

# The dummy in KAV itself has memory channels.
send "clear" Enter
type_text "$KAV --dir $dir --rig 1 --graphics none; echo EXIT=\$?"
send Enter
wait_for "Dummy Status" 100 || fail "no status panel for the dummy"
wait_for "Voice of Korea" 50 || fail "log not shown"
send Home; wait_cursor "Radio Habana Cuba"
send Down; wait_cursor "Radio Romania"
[ "$(marked_lines | wc -l)" = 1 ] || fail "Radio Romania is not marked"
send Down; wait_cursor "Radio Australia"
send Enter
type_text "V"; wait_for "starting channel" 30 || fail "V did not ask for a channel"
type_text "0"; send Enter
wait_for "KAV5.9: L(og" 100 || fail "V did not finish"
send M-u; wait_for "Enter starting channel number:"
type_text "0"; send Enter
wait_for "Enter ending channel number:"
type_text "3"; send Enter
wait_for "KAV5.9: L(og" 100 || fail "Alt-U did not finish"
# The new entries (no station yet) stand above the cursor's.
for f in 7325.00 9580.00; do
  screen | grep -qE "^ +[0-9]+ [0-9]{6} [0-9]{4} [0-9]{4} +$f\$" || fail "channel of $f not read back as an entry"
done
type_text "Q"
wait_for "EXIT=0" 100 || fail "kav did not exit with code 0"
echo "hamlib dummy end-to-end: OK"
