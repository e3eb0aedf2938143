#!/usr/bin/env bash
# The menu lines and the help facility in a real terminal: "/" steps through every menu
# line of an NRD-535 and back to the first, H opens the help, a section pages with PgDn
# and PgUp, P prints the help through a print command, and Q returns to the main screen.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; rm -rf "$dir"' EXIT
"$KAV" --dir "$dir" --demo-setup
cp "$here/../../data/SUMMARY.CMD" "$dir/"

start_pane
type_text "$KAV --dir $dir --printer '|cat > $dir/printed'; echo EXIT=\$?"
send Enter
wait_for "Active Log:" || fail "main screen not shown"
row1() { screen | head -1; }
first=$(row1)
case "$first" in "KAV5.9: L(og, C(onfirm"*) ;; *) fail "first menu line: $first" ;; esac
for want in "D(elete" "M(ark range" "O(verall" "ALT-P(age" "ALT-D(ecimal" "CTL-J(ack" \
            "F8=Eu" "CTL-F1=NARR"; do
  type_text "/"
  wait_for "$want" 20 || fail "menu line with $want"
done
type_text "/"
sleep 0.3
[ "$(row1)" = "$first" ] || fail "nine presses of / do not return to the first line"

type_text "h"
wait_for "Help: A(ll cmds, R(adio cmds" || fail "help facility"
type_text "a"
wait_for "Help for ALL commands: PgUp, PgDn, Q(uit" || fail "ALL section"
page1=$(screen | sed -n 3p)
send NPage
sleep 0.3
page2=$(screen | sed -n 3p)
[ "$page1" != "$page2" ] || fail "PgDn did not turn the page"
send PPage
sleep 0.3
[ "$(screen | sed -n 3p)" = "$page1" ] || fail "PgUp did not come back to the first page"
send PPage
sleep 0.3
[ "$(screen | sed -n 3p)" = "$page1" ] || fail "PgUp on the first page left it"
type_text "q"
wait_for "Help: A(ll cmds" || fail "back in the help facility"
type_text "p"
sleep 0.5
grep -q "command summary" "$dir/printed" || fail "printed help missing"
type_text "q"
wait_for "Status" || fail "status panel after help"
[ "$(row1)" = "$first" ] || fail "menu line after help: $(row1)"
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not exit with code 0"
echo "menus and help: ok"
