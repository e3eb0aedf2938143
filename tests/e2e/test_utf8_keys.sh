#!/usr/bin/env bash
# A UTF-8 terminal under LANG=C: "ä" typed on the log screen is a character, not Alt-C
# and "." (which stepped the mode); typed into a station ID it is stored as code page
# 437's 132.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
ready_folder
start_pane
type_text "LANG=C LC_ALL=C $KAV --dir $dir --graphics none; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!" || fail "no main screen"
import_sample || fail "the sample was not imported"
mode() { screen | grep -oE 'Mode:[A-Za-z]+' | head -1; }
before=$(mode)
[ -n "$before" ] || fail "no mode in the status panel"
type_text "ä"
sleep 0.5
[ "$(mode)" = "$before" ] || fail "ä changed the mode: $before -> $(mode)"
# The station ID of the first entry (layout 1, column 40), typed with an umlaut.
send Home
send -N 39 Right
type_text "E"
wait_for "[BBC Radio 4" || fail "the station ID is not being edited"
send Home
send -N 19 DC
type_text "Zäh"
send Enter
wait_for "Zah " || fail "the new station ID is not shown"
type_text "Q"
wait_for "EXIT=0" || fail "kav did not end with 0"
python3 - "$dir/LOG01.DAT" <<'PY' || fail "the station ID was not stored as Z, 132, h"
import sys
data = open(sys.argv[1], 'rb').read()
sys.exit(0 if b'Z\x84h' in data else 1)
PY
echo "UTF-8 keys under LANG=C: ok"
