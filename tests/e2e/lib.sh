# Helpers for the end-to-end scenarios: the real binary in a tmux pane of 80 x 25 or more.
# Usage: source lib.sh; start_pane; send ...; wait_for TEXT; screen; stop_pane
E2E_SOCK="kav-e2e-$$-$RANDOM"
E2E_W=${E2E_W:-80}
E2E_H=${E2E_H:-26}

start_pane() {
  tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x "$E2E_W" -y "$E2E_H" \
    "env -i PATH=$PATH HOME=${HOME:-/tmp} TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 bash --norc --noprofile"
  tmux -L "$E2E_SOCK" set-option -g status off >/dev/null
  sleep 0.3
}

stop_pane() { tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true; }

send() { tmux -L "$E2E_SOCK" send-keys "$@"; }
type_text() { tmux -L "$E2E_SOCK" send-keys -l "$1"; }
screen() { tmux -L "$E2E_SOCK" capture-pane -p; }
cursor_visible() { tmux -L "$E2E_SOCK" display-message -p '#{cursor_flag}'; }

wait_for() {
  local text=$1 tries=${2:-100}
  for _ in $(seq 1 "$tries"); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: timed out waiting for: $text" >&2
  screen >&2
  return 1
}

fail() { echo "FAIL: $*" >&2; screen >&2; stop_pane; exit 1; }

# ---- The receiver simulator, its trace, and the list's colours -------------------------
# Set RXSIM to the kav-rxsim binary before start_rxsim.
RXSIM_PID=""

# set_receiver DIR TYPE [PORT]: point the (demo) CONFIG.DAT of DIR at a receiver of TYPE
# (525 or 535) on COM PORT, for both radios.
set_receiver() {
  python3 - "$1/CONFIG.DAT" "$2" "${3:-1}" <<'PY'
import struct, sys
path, rtype, port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
b = bytearray(open(path, 'rb').read())
b[0] = port
b[1:3] = struct.pack('<h', rtype)
b[518] = port
b[519:521] = struct.pack('<h', rtype)
open(path, 'wb').write(bytes(b))
PY
}

# start_rxsim DIR TYPE [OPTION...]: the simulator on the pty DIR/rx, every command it
# takes written to DIR/trace.txt. Runs until stop_rxsim.
start_rxsim() {
  local dir=$1 type=$2
  shift 2
  rm -f "$dir/rx"
  "$RXSIM" --type "$type" --link "$dir/rx" --trace "$dir/trace.txt" "$@" \
    </dev/null >"$dir/rxsim.out" 2>&1 &
  RXSIM_PID=$!
  for _ in $(seq 1 50); do
    [ -e "$dir/rx" ] && return 0
    sleep 0.1
  done
  echo "FAIL: kav-rxsim did not come up" >&2
  cat "$dir/rxsim.out" >&2
  return 1
}

stop_rxsim() {
  if [ -n "$RXSIM_PID" ]; then
    kill "$RXSIM_PID" 2>/dev/null || true
    wait "$RXSIM_PID" 2>/dev/null || true
    RXSIM_PID=""
  fi
}

# The commands in a trace file without their time stamps.
trace_commands() { awk '{ $1 = ""; print substr($0, 2) }' "$1"; }

# trace_mark FILE, then trace_since FILE: the commands taken after the mark, leaving out
# the lone queries of the idle poll (N, W, P, M), which come whenever the keyboard rests.
TRACE_MARK=0
trace_mark() { TRACE_MARK=$(wc -l <"$1"); }
trace_since() {
  tail -n +$((TRACE_MARK + 1)) "$1" | awk '{ $1 = ""; print substr($0, 2) }' |
    grep -vxE 'N|W|P|M' || true
}

# wait_trace FILE COMMAND [TRIES]: wait until COMMAND was taken after the mark.
wait_trace() {
  local file=$1 text=$2 tries=${3:-100}
  for _ in $(seq 1 "$tries"); do
    if trace_since "$file" | grep -qxF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: the receiver never got: $text" >&2
  trace_since "$file" | tail -20 >&2
  return 1
}

# expect_trace FILE CMD...: the commands since the mark are exactly these, in this order.
expect_trace() {
  local file=$1
  shift
  local want got
  want=$(printf '%s\n' "$@")
  got=$(trace_since "$file")
  [ "$got" = "$want" ] || fail "receiver commands: got [$(echo $got)] expected [$(echo $want)]"
}

# Screen rows, each prefixed by the background colour of its first character as the
# terminal shows it: 46 cyan is the cursor line, 43 brown a marked line, 41 red the
# marked cursor line, 40 an ordinary line.
rows_with_bg() {
  tmux -L "$E2E_SOCK" capture-pane -p -e | python3 -c '
import re, sys
bg = "49"
for line in sys.stdin.read().split("\n"):
    first, text = None, ""
    for tok in re.split(r"(\x1b\[[0-9;]*m)", line):
        if tok.startswith("\x1b["):
            codes = tok[2:-1].split(";") if tok[2:-1] else ["0"]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c in ("0", "49"): bg = "49"
                elif c == "48": bg = "48:" + ":".join(codes[i + 1:i + 3]); i += 2
                elif len(c) == 2 and c[0] == "4": bg = c
                i += 1
        else:
            if tok and first is None: first = bg
            text += tok
    print(first or "-", text)
'
}

# The list line under the cursor (without its colour), and the marked list lines.
cursor_line() { rows_with_bg | sed -n '6,24p' | awk '$1 == 46 || $1 == 41' | cut -d' ' -f2-; }
marked_lines() { rows_with_bg | sed -n '6,24p' | awk '$1 == 43 || $1 == 41' | cut -d' ' -f2-; }

# wait_cursor TEXT [TRIES]: wait until the cursor line holds TEXT.
wait_cursor() {
  local text=$1 tries=${2:-50}
  for _ in $(seq 1 "$tries"); do
    if cursor_line | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: the cursor never came to: $text (it is on: $(cursor_line))" >&2
  screen >&2
  return 1
}

# Today's date as the program's clock shows it on the bottom line, as YYMMDD.
kav_date() { screen | sed -n 25p | grep -oE '[0-9]{2}/[0-9]{2}/[0-9]{2}' | awk -F/ '{ print $3 $1 $2 }'; }

# known_fault TEXT COMMAND...: a check of a fault that is reported but not yet mended.
# It prints a note while the fault lasts; with E2E_KNOWN_FAULTS=1 it fails instead.
known_fault() {
  local what=$1
  shift
  if "$@"; then return 0; fi
  [ "${E2E_KNOWN_FAULTS:-0}" = 1 ] && fail "known fault: $what"
  echo "NOTE: known fault still present: $what" >&2
}

# wait_trace_has FILE CMD...: wait until these commands, one after the other, were taken
# after the mark (other commands may come before and after them).
wait_trace_has() {
  local file=$1
  shift
  local all
  for _ in $(seq 1 50); do
    all=" $(trace_since "$file" | tr '\n' ' ')"
    [[ "$all" == *" $* "* ]] && return 0
    sleep 0.1
  done
  fail "receiver commands [$*] not found in [$(echo $all)]"
}

# remove_dir DIR: remove a scratch folder, also while a program that was just told to
# end is still writing its last files into it.
remove_dir() {
  for _ in $(seq 1 30); do
    rm -rf "$1" 2>/dev/null && [ ! -e "$1" ] && return 0
    sleep 0.1
  done
  rm -rf "$1"
}

# A data folder for one scenario, removed on exit with the pane and the simulator: the
# shipped files and a demo set-up; with TYPE (535 or 525) the folder is set for that
# receiver on COM1 and kav-rxsim is started on it. Sets dir and tr (the trace). Needs
# KAV and RXSIM.
E2E_DATA=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data" && pwd)
ready_folder() {
  dir=$(mktemp -d)
  trap 'stop_pane; stop_rxsim; remove_dir "$dir"' EXIT
  cp "$E2E_DATA/"* "$dir/"
  "$KAV" --dir "$dir" --demo-setup >/dev/null
  tr=$dir/trace.txt
  if [ -n "${1:-}" ]; then
    set_receiver "$dir" "$1"
    start_rxsim "$dir" "$1"
  fi
}

# Row n of the pane.
row() { screen | sed -n "$1p"; }

# cannot_run WHY: a scenario that cannot run here fails under CI (where everything must
# run) and is skipped elsewhere (code 77, which ctest counts as skipped), saying why.
cannot_run() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL: $(basename "$0") cannot run: $1" >&2
    exit 1
  fi
  echo "SKIP: $(basename "$0"): $1"
  exit 77
}

# need_tool TOOL...: the scenario needs these tools; the missing ones are named.
need_tool() {
  local t missing=()
  for t in "$@"; do command -v "$t" >/dev/null || missing+=("$t"); done
  [ ${#missing[@]} -eq 0 ] || cannot_run "missing ${missing[*]}"
}

# need_root WHY: the same for a scenario that needs root (to mount a file system).
need_root() {
  [ "$(id -u)" -eq 0 ] || cannot_run "not root ($1)"
}

# import_sample: in the journal-less main screen, J I A imports SAMPLE as log SAMPLE and
# S makes it the active log.
import_sample() {
  type_text "J"
  wait_for "Journal: S(elect, C(reate" || return 1
  type_text "I"
  wait_for "Import: A(scii, O(ld TRS format" || return 1
  type_text "A"
  wait_for "Enter filename for Import file:" || return 1
  type_text "SAMPLE"; send Enter
  wait_for "Enter new log name:" || return 1
  type_text "SAMPLE"; send Enter
  wait_for "  1  SAMPLE " || return 1
  type_text "S"
  wait_for "Enter log name or number to switch to (Enter for SAMPLE):" || return 1
  send Enter
  wait_for "Active Log:SAMPLE"
}

# help_all: H A shows the first page of the help text, then Q Q goes back.
help_all() {
  type_text "H"
  wait_for "Help: A(ll cmds, R(adio cmds" || return 1
  type_text "A"
  wait_for "Help for ALL commands: PgUp, PgDn, Q(uit" || return 1
  wait_for "=== General ===" || return 1
  type_text "Q"
  wait_for "Help: A(ll cmds" || return 1
  type_text "Q"
}
