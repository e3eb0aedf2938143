#!/usr/bin/env bash
# A folder damaged between two evenings: the catalogue gone, the index cut to one slot, a
# garbage journal and a temporary file of a killed save. The next start sets the journal
# aside, removes the temporary file, rebuilds the log list from the data file and shows
# every entry of the log.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
ready_folder

start_pane
type_text "$KAV --dir $dir; echo EXIT=\$?"
send Enter
wait_for "Active Log:" || fail "main screen not shown"
import_sample || fail "sample not imported"
type_text "Q"
wait_for "EXIT=0" 50 || fail "first evening did not end with 0"
entries=$(( $(stat -c %s "$dir/LOG01.DAT") / 145 ))
[ "$entries" -gt 10 ] || fail "sample log too small: $entries"

rm "$dir/LOGLIST.DAT"
truncate -s 3 "$dir/REC01.DAT"
head -c 300 /dev/urandom >"$dir/KAV.JNL"
echo half >"$dir/REC01.DAT.new"

type_text "clear; $KAV --dir $dir; echo EXIT=\$?"
send Enter
wait_for "Active Log:LOG01" 100 || fail "the rebuilt log list does not hold LOG01"
[ -s "$dir/KAV.BAD" ] || fail "damaged journal not set aside"
[ ! -e "$dir/KAV.JNL" ] || fail "damaged journal still there"
[ ! -e "$dir/REC01.DAT.new" ] || fail "temporary file of a killed save left"
type_text "J"
wait_for "  1  LOG01  $entries" || fail "LOG01 does not count its $entries entries"
type_text "Q"
wait_for "Enter log name or number to switch to" || fail "no switch prompt"
send Enter
wait_for "Active Log:LOG01" || fail "journal not left"
type_text "Q"
wait_for "EXIT=0" 50 || fail "second evening did not end with 0"
[ "$(stat -c %s "$dir/REC01.DAT")" -eq $((entries * 3)) ] || fail "index not written whole"
echo "damaged folder: ok ($entries entries)"
