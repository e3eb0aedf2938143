#!/usr/bin/env bash
# The main screen of a fresh demo folder in a UTF-8 terminal: the receiver panel's box
# characters, the S-meter scale, the welcome text, the bottom line and a clock that
# ticks; the list keys do nothing harmful without a log; Q ends the program.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; rm -rf "$dir"' EXIT
"$KAV" --dir "$dir" --demo-setup

start_pane
type_text "$KAV --dir $dir; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" || fail "status panel not shown"

rows=$(screen)
row() { sed -n "$1p" <<<"$rows"; }
[[ "$(row 2)" == "╔═══════════════════════════════NRD-535D Status═══════════════════════════════╗" ]] ||
  fail "top edge of the frame: $(row 2)"
[[ "$(row 3)" == ║*║* ]] || fail "frame sides: $(row 3)"
[[ "$(row 3)" == *"Mode:"*"BW:"*"AGC:"*"Freq:"* ]] || fail "labels: $(row 3)"
[[ "$(row 4)" == ╚═*"3═══5══7═9═10═30═50═"*╝ ]] || fail "S-meter scale: $(row 4)"
[[ "$(row 5)" == " Num  Date  Strt End   Freq    Station ID          Location" ]] || fail "header: $(row 5)"
[[ "$(row 13)" == "Welcome to KAV!  You must first create a database to really use this" ]] ||
  fail "welcome text: $(row 13)"
[[ "$(row 25)" == "Active Log:<None>"*"+-Mode:F Threshold:"* ]] || fail "bottom line: $(row 25)"

clock() { screen | sed -n 25p | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{2}/[0-9]{2}/[0-9]{2}'; }
first=$(clock) || fail "no clock on the bottom line"
ticked=""
for _ in $(seq 1 30); do
  sleep 0.1
  now=$(clock) || true
  if [ -n "$now" ] && [ "$now" != "$first" ]; then ticked=1; break; fi
done
[ -n "$ticked" ] || fail "the clock did not tick (still $first)"

# Movement keys without a log: the screen stays as it is.
for k in Down Up PgDn PgUp Home End Tab BTab Right Left; do send "$k"; done
send x z p
sleep 0.5
[[ "$(screen | sed -n 13p)" == "Welcome to KAV!"* ]] || fail "welcome text gone after the list keys"
screen | sed -n 5p | grep -qF "Freq" || fail "header gone after the list keys"

send q
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"
echo "screen main: ok"
