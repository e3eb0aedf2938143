#!/usr/bin/env bash
# An 80 x 24 terminal, one row short: KAV shows its notice and takes no keys (D and y
# typed then delete nothing out of sight); at 80 x 25 the screen is drawn whole and the
# entry is still there.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
E2E_H=24
source "$here/lib.sh"
ready_folder
size_pane() { tmux -L "$E2E_SOCK" resize-window -x 80 -y "$1"; }

start_pane
type_text "$KAV --dir $dir --graphics none; echo EXIT=\$?"
send Enter
wait_for "KAV needs a terminal of at least 80 x 25 characters." || fail "no notice at 80 x 24"
wait_for "This one has 80 x 24" || fail "the notice does not give the size"
size_pane 25
wait_for "Welcome to KAV!" || fail "the screen did not come at 80 x 25"
import_sample || fail "the sample was not imported"
first=$(row 6)
[ -n "$(echo "$first" | tr -d ' ')" ] || fail "no first entry"

size_pane 24
wait_for "KAV needs a terminal of at least 80 x 25 characters." || fail "no notice after shrinking"
type_text "D"
sleep 0.3
type_text "y"
sleep 0.5
size_pane 25
wait_for "Active Log:SAMPLE" || fail "the status line is not drawn again"
[ "$(row 6)" = "$first" ] || fail "the first entry changed while the terminal was small: $(row 6)"
row 1 | grep -q "^KAV5.9: " || fail "the menu line is not drawn again: $(row 1)"
screen | grep -q "Delete:" && fail "a delete question is on the screen"
type_text "Q"
wait_for "EXIT=0" || fail "kav did not end with 0"
echo "small terminal: ok"
