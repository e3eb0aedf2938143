#!/usr/bin/env bash
# A fresh data folder: the welcome text's keys import the sample log and show it; an
# export of it, imported again as a second log, gives the same entries.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; rm -rf "$dir"' EXIT
cp "$here/../../data/SAMPLE.log" "$dir/"
"$KAV" --dir "$dir" --demo-setup >/dev/null

start_pane
type_text "cd $dir && $KAV --dir $dir --graphics none; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!"
type_text "J"
wait_for "Journal: S(elect, C(reate"
screen | grep -qF "Welcome to KAV!" || fail "the welcome text is gone while the journal is open"
type_text "I"
wait_for "Import: A(scii, O(ld TRS format"
type_text "A"
wait_for "Enter filename for Import file:"
type_text "SAMPLE"; send Enter
wait_for "Enter new log name:"
type_text "SAMPLE"; send Enter
wait_for "  1  SAMPLE "
type_text "S"
wait_for "Enter log name or number to switch to (Enter for SAMPLE):"
send Enter
wait_for "Active Log:SAMPLE"
screen | grep -qF "Welcome to KAV!" && fail "the welcome text is still there"
screen | grep -qE '^ +[0-9]+ [0-9]{6} [0-9]{4} [0-9]{4} +[0-9]+\.[0-9]{2} ' || fail "no entries on the screen"

# Export the sample log, import the export as a second log, work on it.
type_text "J"
wait_for "Journal: S(elect, C(reate"
type_text "E"
wait_for "Enter filename for Export file:"
type_text "OUT"; send Enter
wait_for "Journal: S(elect, C(reate"
type_text "I"
wait_for "Import: A(scii"
type_text "A"
wait_for "Enter filename for Import file:"
type_text "OUT"; send Enter
wait_for "Enter new log name:"
type_text "COPY"; send Enter
wait_for "  2  COPY "
type_text "S"
wait_for "(Enter for COPY  ):"
send Enter
wait_for "Active Log:COPY"
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not exit with code 0"

[ -f "$dir/OUT.log" ] || fail "no OUT.log"
cmp -s "$dir/OUT.log" "$dir/SAMPLE.log" || fail "the export differs from the sample it was imported from"
cmp -s "$dir/LOG01.DAT" "$dir/LOG02.DAT" || fail "the second import gave other entries"
count=$(wc -l < "$dir/SAMPLE.log")
python3 - "$dir" "$count" <<'PY' || fail "live counts"
import struct, sys
d, n = sys.argv[1], int(sys.argv[2])
live = struct.unpack('<84h', open(d + '/RECCNT.DAT', 'rb').read())
if live[0] != n or live[1] != n:
    print("live counts", live[:2], "expected", n, file=sys.stderr)
    sys.exit(1)
PY
echo "journal sample: ok"
