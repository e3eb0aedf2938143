#!/usr/bin/env bash
# The data folder named with --dir: a new one is made (parents too) and the first start
# begins; one that cannot be made or written ends the program with code 2 and its name
# before any screen; an empty one still has the sample log to import and the help text,
# found where the program was built.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
base=$(mktemp -d)
ro=""
# The program of the first start, ended by its pid: the set-up dialog does not end when
# its terminal goes away, so ending the pane alone would leave it running.
end_first_start() {
  [ -s "$base/pid" ] && kill -KILL "$(cat "$base/pid")" 2>/dev/null
  rm -f "$base/pid"
}
cleanup() {
  end_first_start
  stop_pane
  [ -n "$ro" ] && umount "$ro" 2>/dev/null
  rm -rf "$base"
}
trap cleanup EXIT

# A folder three levels below a new one, with a blank and a non-ASCII letter in its name.
new="$base/new/zwei ä/drei"
start_pane
type_text "echo \$\$ >'$base/pid'; exec $KAV --dir '$new' 2>'$base/err'"
send Enter
wait_for "To use color in this program, type 'C' otherwise hit ENTER" || fail "no first start in the new folder"
[ -d "$new" ] || fail "the folder was not created"
grep -qF "kav: created the data folder $new" "$base/err" || fail "no line saying the folder was made: $(cat "$base/err")"
end_first_start
stop_pane

# Folders that cannot be used: each ends with 2 and names the folder.
expect_refused() {
  local what=$1 folder=$2 out code=0
  out=$("$KAV" --dir "$folder" 2>&1 </dev/null) || code=$?
  [ "$code" = 2 ] || fail "$what: exit code $code, not 2 ($out)"
  [[ "$out" == *"$folder"* ]] || fail "$what: the message does not name the folder: $out"
}
touch "$base/plain-file"
expect_refused "a file" "$base/plain-file"
expect_refused "below a file" "$base/plain-file/kav"
expect_refused "a name too long" "$base/$(printf 'x%.0s' $(seq 1 300))"
# A path of about 4000 characters works; one past what the system takes is refused.
long=$base/L
for _ in $(seq 1 19); do long="$long/$(printf 'p%.0s' $(seq 1 200))"; done
"$KAV" --dir "$long" --demo-setup 2>/dev/null || fail "a ${#long}-character folder was not usable"
[ -s "$long/CONFIG.DAT" ] || fail "no CONFIG.DAT in the ${#long}-character folder"
expect_refused "a path too long for the system" "$long/$(printf 'q%.0s' $(seq 1 250))"

# KAV_DATA_DIR naming a file: said, left out, and the program goes on.
out=$(KAV_DATA_DIR="$base/plain-file" "$KAV" --dir "$base/env" --demo-setup 2>&1) ||
  fail "KAV_DATA_DIR naming a file stopped the program: $out"
[[ "$out" == *"KAV_DATA_DIR names $base/plain-file, which is not a folder"* ]] ||
  fail "no word about KAV_DATA_DIR: $out"

# An empty folder (a demo set-up only): the sample and the help come from the sources.
empty="$base/empty"
mkdir "$empty"
"$KAV" --dir "$empty" --demo-setup
start_pane
type_text "cd / && $KAV --dir '$empty' --graphics none; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!" || fail "no main screen"
import_sample || fail "the sample log was not imported"
help_all || fail "no help text"
wait_for "Active Log:SAMPLE" || fail "not back on the log screen"
type_text "Q"
wait_for "EXIT=0" || fail "kav did not end with 0"
size=$(stat -c %s "$empty/LOG01.DAT")
[ "$size" = $((177 * 145)) ] || fail "LOG01.DAT holds $((size / 145)) entries, not 177"
for f in SAMPLE.log SUMMARY.CMD; do [ ! -e "$empty/$f" ] || fail "$f was copied into the data folder"; done
# A read-only mount (root mounts one), for a new folder on it and for one already there.
need_root "a read-only mount"
ro="$base/ro"
mkdir "$ro"
mount -t tmpfs -o size=1m tmpfs "$ro"
mkdir "$ro/kav"
mount -o remount,ro "$ro"
expect_refused "a new folder on a read-only mount" "$ro/new"
expect_refused "an existing folder on a read-only mount" "$ro/kav"
echo "data folder: ok"
