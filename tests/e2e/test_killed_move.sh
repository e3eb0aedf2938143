#!/usr/bin/env bash
# An evening's move cut short: a log of 3000 entries, 1000 of them marked, J M(ove) to a
# log of 500, and the program killed with SIGKILL in the middle of it, first while the
# entries are being written into the target, then right after the move was committed.
# Each restart shows one recovery line, and the ASCII exports of both logs hold every
# entry exactly once: all in the source after the first kill, the marked ones in the
# target after the second.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
ready_folder
watcher=""
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; stop_pane; remove_dir "$dir"' EXIT

# Two import files in the ASCII layout, every entry told apart by its station ID.
python3 - "$dir" <<'PY'
import sys
d = sys.argv[1]
def line(tag, i):
    return f"250101 0100 0200 {1000 + i:8.2f} " + f"{tag}{i:04d}".ljust(20) + "".ljust(28) + "".ljust(70) + "A W S N\r\n"
for name, tag, n in (("SRC.TXT", "SRC", 3000), ("DST.TXT", "DST", 500)):
    open(f"{d}/{name}", "w", newline="").write("".join(line(tag, i) for i in range(1, n + 1)))
PY

start_pane
run_kav() { type_text "clear; bash -c 'echo \$\$ >$dir/kav.pid; exec $KAV --dir $dir'; echo EXIT=\$?"; send Enter; }

import_file() {
  type_text "J"
  wait_for "Journal: S(elect, C(reate" || return 1
  type_text "I"
  wait_for "Import: A(scii, O(ld TRS format" || return 1
  type_text "A"
  wait_for "Enter filename for Import file:" || return 1
  type_text "$1.TXT"; send Enter
  wait_for "Enter new log name:" || return 1
  type_text "$1"; send Enter
  wait_for "  $2  $1 " 100 || return 1
}

run_kav
wait_for "Active Log:" || fail "main screen not shown"
import_file SRC 1 || fail "SRC not imported"
import_file DST 2 || fail "DST not imported"
type_text "Q"
wait_for "Enter log name or number to switch to" || fail "no switch prompt"
type_text "SRC"; send Enter
wait_for "Active Log:SRC" || fail "SRC not active"
type_text "Q"
wait_for "EXIT=0" 50 || fail "first evening did not end with 0"

# Every third entry of SRC marked: 1000 marks.
python3 - "$dir/MARK01.DAT" <<'PY'
import sys
m = bytearray(7001)
for r in range(3, 3001, 3): m[r] = 1
open(sys.argv[1], "wb").write(m)
PY

# export_both FILE-PREFIX: the ASCII export of SRC (active) and of DST, then SRC active again.
export_one() {
  type_text "J"
  wait_for "Journal: S(elect, C(reate" || return 1
  type_text "E"
  wait_for "Enter filename for Export file:" || return 1
  type_text "$1"; send Enter
  wait_for "Journal: S(elect, C(reate" 100 || return 1
  [ -s "$dir/$1" ] || return 1
  type_text "Q"
  wait_for "Enter log name or number to switch to" || return 1
  type_text "$2"; send Enter
  wait_for "Active Log:$2" || return 1
}
export_both() {
  export_one "$1S.TXT" DST || return 1
  export_one "$1D.TXT" SRC
}

# check PREFIX WHERE: every entry exactly once over both exports; the marked ones where
# the move left them (source or target).
check() {
  python3 - "$dir/$1S.TXT" "$dir/$1D.TXT" "$2" <<'PY'
import collections, sys
src, dst, where = sys.argv[1:]
ids = lambda f: [l[26:33] for l in open(f, newline="").read().splitlines() if l.strip()]
s, d = ids(src), ids(dst)
count = collections.Counter(s + d)
want = {f"SRC{i:04d}" for i in range(1, 3001)} | {f"DST{i:04d}" for i in range(1, 501)}
lost = sorted(want - set(count))
doubled = sorted(k for k, v in count.items() if v > 1)
marked = {f"SRC{i:04d}" for i in range(3, 3001, 3)}
misplaced = sorted(marked - set(s if where == "source" else d))
print(f"source {len(s)}, target {len(d)}, lost {len(lost)}, doubled {len(doubled)}, misplaced {len(misplaced)}")
sys.exit(1 if lost or doubled or misplaced or set(count) - want else 0)
PY
}

# kill_move KIND [NAME]: J / M to DST, killed when KAV.JNL becomes such a journal.
kill_move() {
  rm -f "$dir/kill.out" "$dir/kill.out.ready"
  run_kav
  wait_for "Active Log:SRC" || return 1
  python3 "$here/kill_on_journal.py" "$dir" "$dir/kav.pid" "$@" "$dir/kill.out" &
  watcher=$!
  for _ in $(seq 1 50); do [ -e "$dir/kill.out.ready" ] && break; sleep 0.1; done
  type_text "J"
  wait_for "Journal: S(elect, C(reate" || return 1
  type_text "/"
  wait_for "Journal: W(rite, M(ove" || return 1
  type_text "M"
  wait_for "Enter log name or number to move to" || return 1
  type_text "DST"; send Enter
  wait_for "EXIT=137" 100 || return 1
  wait "$watcher" || true
  watcher=""
}

# restart LINE: the next start shows LINE, once, while KAV.JNL was left behind.
restart() {
  local left
  left=$(cat "$dir/kill.out")
  [ "$left" = left ] || [ "$left" = gone ] || fail "the move was not killed ($left)"
  type_text "stty sane; tput rmcup"; send Enter
  run_kav
  if [ "$left" = left ]; then
    wait_for "$1" 50 || fail "no recovery line \"$1\""
    [ "$(screen | grep -c 'Interrupted')" -eq 1 ] || fail "not one recovery line"
  else
    echo "NOTE: the move had ended before the kill landed; no recovery line expected"
  fi
  wait_for "Active Log:SRC" 100 || fail "SRC not active after the restart"
  [ ! -e "$dir/KAV.JNL" ] || fail "journal left after the recovery"
}

kill_move intent LOG02.DAT || fail "first move not started"
restart "Interrupted move undone"
export_both A || fail "first export failed"
check A source || fail "entries lost or doubled after the undone move"
type_text "Q"
wait_for "EXIT=0" 50 || fail "second evening did not end with 0"

kill_move commit || fail "second move not started"
restart "Interrupted move completed"
export_both B || fail "second export failed"
check B target || fail "entries lost or doubled after the completed move"
type_text "Q"
wait_for "EXIT=0" 50 || fail "last evening did not end with 0"
echo "killed move: ok"
