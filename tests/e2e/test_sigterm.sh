#!/usr/bin/env bash
# SIGTERM on the main screen: the program shuts down as Q does (state saved, exit 0) and
# the terminal is itself again.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; rm -rf "$dir"' EXIT
"$KAV" --dir "$dir" --demo-setup

start_pane
type_text "$KAV --dir $dir; echo EXIT=\$?; stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)\$' | tr '\n' ' '; echo"
send Enter
wait_for "Active Log:" || fail "main screen not shown"
pkill -TERM -f -- "$KAV --dir $dir" || fail "no kav process"
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0 after SIGTERM"
wait_for "icanon echo" 20 || fail "terminal modes not restored"
[ -s "$dir/RECSTAT.DAT" ] || fail "RECSTAT.DAT not written on the way out"
[ -s "$dir/RECCNT.DAT" ] || fail "RECCNT.DAT not written on the way out"
echo "sigterm: ok"
