#!/usr/bin/env bash
# A hang-up (the terminal closed: the tmux session killed) or SIGTERM while the program
# waits deep inside a screen: in the help facility, the editor, the first-start dialog,
# the O -> C set-up dialog, the journal, and a scan against kav-rxsim. Each time the
# process is gone within 2 s and shut-down has written its files; the set-up dialog that
# was cut short leaves CONFIG.DAT as it was.
set -euo pipefail
KAV=$1
BUILD=${2:-$(dirname "$KAV")}
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

kav_pid() { pgrep -f -- "$KAV --dir $dir" | head -1; }

# gone_within_2s PID: waits up to 2 s for the process to end (a zombie whose parent, the
# shell of the closed terminal, is gone too counts as ended).
gone_within_2s() {
  local state
  for _ in $(seq 1 20); do
    state=$(ps -o stat= -p "$1" 2>/dev/null || true)
    [ -z "$state" ] || [[ "$state" == Z* ]] && return 0
    sleep 0.1
  done
  return 1
}

start_kav() {
  start_pane
  type_text "cd $dir && $KAV --dir $dir --graphics none $*; echo EXIT=\$?"
  send Enter
}

# The sample log imported and active.
import_sample() {
  type_text "J"; wait_for "Journal: S(elect, C(reate"
  type_text "I"; wait_for "Import: A(scii"
  type_text "A"; wait_for "Enter filename for Import file:"
  type_text "SAMPLE"; send Enter
  wait_for "Enter new log name:"
  type_text "SAMPLE"; send Enter
  wait_for "  1  SAMPLE "
  type_text "S"; wait_for "to switch to"
  send Enter
  wait_for "Active Log:SAMPLE"
}

# hang_up WHAT: closes the terminal under the program and checks the way out.
hang_up() {
  local what=$1 pid
  pid=$(kav_pid)
  [ -n "$pid" ] || fail "$what: no kav process"
  rm -f "$dir/RECCNT.DAT" "$dir/LOGLIST.DAT.before"
  cp "$dir/LOGLIST.DAT" "$dir/LOGLIST.DAT.before" 2>/dev/null || true
  tmux -L "$E2E_SOCK" kill-session 2>/dev/null || true
  gone_within_2s "$pid" || { ps -o pid,stat,etime,args -p "$pid" >&2 || true; kill -9 "$pid" 2>/dev/null || true; fail "$what: kav still running 2 s after the hang-up"; }
  [ -s "$dir/RECCNT.DAT" ] || fail "$what: RECCNT.DAT not written"
  [ -s "$dir/LOGLIST.DAT" ] || fail "$what: LOGLIST.DAT not written"
  stop_pane
}

ready_folder

# -- the help facility: H, A (a section of the help text)
start_kav
wait_for "Active Log:"
type_text "H"; wait_for "Help: A(ll cmds"
type_text "A"; wait_for "Help for ALL commands"
hang_up "help facility"

# -- the editor, on an entry of the sample log
start_kav
wait_for "Active Log:"
import_sample
type_text "E"
sleep 0.5
screen | grep -qF "Active Log:SAMPLE" || true
hang_up "editor"
[ "$(stat -c %s "$dir/LOG01.DAT")" -gt 0 ] || fail "editor: the log is gone"

# -- O -> C: the set-up dialog; CONFIG.DAT stays as it was
cp "$dir/CONFIG.DAT" "$dir/CONFIG.before"
start_kav
wait_for "Active Log:"
type_text "O"; wait_for "Overall:"
type_text "C"; wait_for "Enter com port number"
send Enter; wait_for "Enter receiver type"
hang_up "O -> C"
[ -f "$dir/CONFIG.DAT" ] || fail "O -> C: CONFIG.DAT is gone"
cmp -s "$dir/CONFIG.DAT" "$dir/CONFIG.before" || fail "O -> C: CONFIG.DAT changed"

# -- the first start: the set-up dialog after the colour question, no CONFIG.DAT yet
rm -f "$dir/CONFIG.DAT" "$dir/@MONITOR.DAT"
start_kav
wait_for "To use color in this program"
type_text "C"; wait_for "Enter com port number"
send Escape; sleep 0.3                      # asked again: Esc does not leave a first start
wait_for "Enter com port number"
hang_up "first-start dialog"
[ -f "$dir/CONFIG.DAT" ] && fail "first start: a CONFIG.DAT was written from a dialog cut short"

# -- SIGTERM in the journal
"$KAV" --dir "$dir" --demo-setup >/dev/null
rm -f "$dir/RECCNT.DAT"
start_kav
wait_for "Active Log:"
type_text "J"; wait_for "Journal: S(elect"
pid=$(kav_pid)
kill -TERM "$pid"
gone_within_2s "$pid" || fail "journal: kav still running 2 s after SIGTERM"
wait_for "EXIT=0" 20 || fail "journal: no exit code 0 after SIGTERM"
[ -s "$dir/RECCNT.DAT" ] || fail "journal: RECCNT.DAT not written"
stop_pane
remove_dir "$dir"

# -- SIGTERM in a scan of the marked entries against kav-rxsim
ready_folder 535
start_kav --com1 "$dir/rx"
wait_for "NRD-535D Status"
import_sample
send Enter Down Enter                       # two entries marked
type_text "I"; wait_for "+ / - Mode select"
type_text "S"
sleep 0.3
type_text "+"; wait_for ": Hit any key to"    # scanning, or a signal acquired
sleep 1
rm -f "$dir/RECCNT.DAT"
trace_mark "$tr"
pid=$(kav_pid)
kill -TERM "$pid"
gone_within_2s "$pid" || fail "scan: kav still running 2 s after SIGTERM"
wait_for "EXIT=0" 20 || fail "scan: no exit code 0 after SIGTERM"
[ -s "$dir/RECCNT.DAT" ] || fail "scan: RECCNT.DAT not written"
[ -s "$dir/LOGLIST.DAT" ] || fail "scan: LOGLIST.DAT not written"
trace_since "$tr" | grep -qx "I0" || fail "scan: shut-down sent no I0"
trace_since "$tr" | tail -1 | grep -qx "H0" || fail "scan: the receiver was left in remote mode"
echo "stop anywhere: ok"
