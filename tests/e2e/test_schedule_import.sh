#!/usr/bin/env bash
# A schedule database in the data folder becomes a log: J, I, O, the suggested name, the
# four defaults, crunch Y; leaving the journal shows the log sorted by frequency, with the
# two halves of one transmission merged into one entry.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; rm -rf "$dir"' EXIT
"$KAV" --dir "$dir" --demo-setup
python3 "$here/make_dbf.py" old "$dir/SWSKED.DBF"

start_pane
type_text "$KAV --dir $dir; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" || fail "status panel not shown"
type_text "J"
wait_for "Journal: S(elect" || fail "journal menu not shown"
type_text "I"
wait_for "Import: A(scii, O(ld TRS format, N(ew TRS format, E(iBi schedule (CSV), Q(uit" || fail "import menu not shown"
type_text "O"
wait_for "Enter the name for this log:" || fail "name prompt not shown"
screen | sed -n 1p | grep -qF "SWSKED" || fail "suggested name missing: $(screen | sed -n 1p)"
send Enter
wait_for "Select receiver mode to save with each entry:" || fail "mode question"
type_text "A"
wait_for "Select receiver bandwidth to save with each entry:" || fail "bandwidth question"
type_text "W"
wait_for "Convert to all caps?" || fail "caps question"
type_text "N"
wait_for "Select AGC mode:" || fail "AGC question"
type_text "S"
wait_for "Crunch duplicate entries?" || fail "crunch question"
type_text "Y"
wait_for "Import: A(scii" || fail "import menu not shown again"
type_text "Q"
wait_for "Journal: S(elect" || fail "journal menu not shown again"
screen | grep -qE "SWSKED +7" || fail "the log list does not show SWSKED with 7 entries"
type_text "Q"
wait_for "to switch to" || fail "no switch prompt"
send Enter
wait_for "Active Log:SWSKED" || fail "SWSKED is not the active log"

# The list, top to bottom: frequencies ascending; 9580 runs from 0000 to 0100.
rows=$(screen | sed -n 6,24p)
freqs=$(grep -oE ' [0-9]{4,5}\.[0-9]{2} ' <<<"$rows" | tr -d ' ' | tr '\n' ' ')
[ "$freqs" = "5995.00 6155.00 6195.00 9535.00 9580.00 11750.00 15360.00 " ] ||
  fail "frequencies in list order: $freqs"
grep -qE "0000 0100 +9580\.00 Radio Australia" <<<"$rows" || fail "the 9580 kHz pieces are not merged"

type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"
echo "schedule import: ok"
