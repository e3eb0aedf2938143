#!/usr/bin/env bash
# The real program against kav-rxsim on a pseudo-terminal, for an NRD-535 and an NRD-525:
# the start-up probes, T on a log entry, a frequency set with F, the status row showing
# what the simulator reports, and quitting with "I0" and the X restore. Then a serial
# device that does not exist: "Com port failure" with the reason, exit code 1.
set -euo pipefail
KAV=$1
BUILD=$2
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
[ -x "$RXSIM" ] || { echo "FAIL: no $RXSIM"; exit 1; }
work=$(mktemp -d)
sim_pid=""
cleanup() {
  stop_pane
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A data folder with CONFIG.DAT (COM1, the type) and one log of three entries; the log's
# index and orderings are left for the program to build.
make_folder() {
  local dir=$1 type=$2
  mkdir -p "$dir"
  cp "$here"/../../data/SUMMARY.CMD "$here"/../../data/TEMPLATE.TXT "$dir"/
  python3 - "$dir" "$type" <<'PY'
import math, struct, sys, time
d, rtype = sys.argv[1], int(sys.argv[2])

def real6(v):
    if v == 0: return bytes(6)
    e = math.floor(math.log2(v)); m = round((v / 2 ** e - 1) * 2 ** 39)
    if m >= 2 ** 39: e += 1; m = 0
    return bytes([e + 129]) + m.to_bytes(5, 'little')

def pstr(s, width):
    b = s.encode('ascii')[:width]
    return bytes([len(b)]) + b + bytes(width - len(b))

cfg = bytearray(537)
cfg[0] = 1; cfg[1:3] = struct.pack('<h', rtype)
cfg[4:6] = struct.pack('<h', time.gmtime().tm_hour - time.localtime().tm_hour)
cfg[518] = 1; cfg[519:521] = struct.pack('<h', rtype)
open(d + '/CONFIG.DAT', 'wb').write(cfg)
open(d + '/@MONITOR.DAT', 'w').write('C')

entries = [  # frequency, station, location, comment, mode, bw, agc, attn
    (6195.0, 'BBC', 'Skelton', 'B/P=3100/+0250 evening', 4, 2, 2, 0),
    (9410.0, 'BBC', 'Rampisham', '', 2, 1, 1, 1),
    (11750.0, 'BBC', 'Woofferton', '', 4, 2, 1, 0),
]
with open(d + '/LOG01.DAT', 'wb') as f:
    for fr, sid, loc, com, mode, bw, agc, attn in entries:
        rec = pstr('261222', 6) + pstr('0000', 4) + pstr('2359', 4) + real6(fr) + \
              pstr(sid, 19) + pstr(loc, 27) + pstr(com, 69) + bytes([mode, bw, agc, attn])
        assert len(rec) == 145
        f.write(rec)

cat = bytearray(1152)
cat[0] = 1; cat[1] = 1
cat[2:2 + 13] = pstr('RX', 8) + struct.pack('<hh', len(entries), 1)
struct.pack_into('<hhhhhh', cat, 1094, 123, 9999, 9999, 9999, 9999, 0)
cat[1112:1118] = real6(5.0)
struct.pack_into('<h', cat, 1110, 10)   # tracking off: the cursor stays on entry 1
struct.pack_into('<hhh', cat, 1118, 1, 150, 0)
open(d + '/LOGLIST.DAT', 'wb').write(cat)
PY
}

start_sim() {
  local type=$1
  "$RXSIM" --type "$type" --link "$work/tty$type" --trace "$work/trace$type" \
    </dev/null >"$work/sim$type.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 50); do [ -e "$work/tty$type" ] && return 0; sleep 0.1; done
  echo "FAIL: kav-rxsim did not start"; cat "$work/sim$type.out"; exit 1
}

stop_sim() { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; sim_pid=""; }

# The commands of the trace file from a line number on, one a line, without times.
trace_from() { tail -n +"$2" "$1" | awk '{print $2}'; }
trace_len() { wc -l <"$1"; }
has_sequence() {   # FILE FROM WORD... : the words follow each other in the trace
  local file=$1 from=$2; shift 2
  local all
  all=" $(trace_from "$file" "$from" | tr '\n' ' ')"
  [[ "$all" == *" $* "* ]] && return 0
  echo "FAIL: trace lacks: $*" >&2
  trace_from "$file" "$from" | grep -vx '[NWPM]' | head -40 >&2
  return 1
}

# Waits up to about 5 s for the sequence to show up in the trace.
wait_sequence() {
  for _ in $(seq 1 50); do has_sequence "$@" 2>/dev/null && return 0; sleep 0.1; done
  has_sequence "$@"
}

row3() { screen | sed -n 3p; }

run_type() {
  local type=$1
  local dir=$work/d$type trace=$work/trace$type
  make_folder "$dir" "$type"
  start_sim "$type"
  start_pane
  type_text "$KAV --dir $dir --com1 $work/tty$type --graphics none; echo EXIT=\$?"
  send Enter
  wait_for "NRD-$type" 50 || fail "no status panel"
  wait_for "RX" 50 || fail "log not shown"

  # Start-up probes.
  if [ "$type" = 535 ]; then
    wait_sequence "$trace" 1 "?" "?" X H1 X0 H0 || fail "NRD-535 start-up probes"
    wait_for "Freq: 9580.00" 50 || fail "status row does not show the receiver"
  else
    wait_sequence "$trace" 1 H1 B2 B0 H0 || fail "NRD-525 narrow filter probe"
    wait_for "9580.00" 50 || fail "status row does not show the receiver"
  fi

  # T on the first entry (6195 kHz, AM, WIDE, SLOW, the B/P= prefix on an NRD-535).
  local n; n=$(( $(trace_len "$trace") + 1 ))
  type_text "T"
  for _ in $(seq 1 30); do row3 | grep -qF "6195.00" && break; sleep 0.1; done
  row3 | grep -qF "6195.00" || fail "status row did not follow T"
  if [ "$type" = 535 ]; then
    wait_sequence "$trace" "$n" I0 H1 S199004061950000 H0 H1 P+0250 W3100 H0 I1 || fail "T sequence"
    for _ in $(seq 1 30); do row3 | grep -qF "BWC:3100" && break; sleep 0.1; done
    row3 | grep -qF "BWC:3100" || fail "BWC field"
    row3 | grep -qF "PBS:+0250" || fail "PBS field"
  else
    wait_sequence "$trace" "$n" I0 H1 F00619500 D4 B0 G0 A0 H0 I1 || fail "T sequence"
  fi
  row3 | grep -qF "AM" || fail "mode field"

  # A frequency typed with F.
  n=$(( $(trace_len "$trace") + 1 ))
  type_text "F"
  wait_for "Enter frequency to set:" 30 || fail "F prompt"
  type_text "15400"; send Enter
  for _ in $(seq 1 30); do row3 | grep -qF "15400.00" && break; sleep 0.1; done
  row3 | grep -qF "15400.00" || fail "status row after F"
  if [ "$type" = 535 ]; then wait_sequence "$trace" "$n" H1 F15400000 H0 I1 || fail "F sequence"
  else wait_sequence "$trace" "$n" H1 F01540000 H0 I1 || fail "F sequence"; fi

  # Quit: the report pair of an unassigned key, "I0", and on an NRD-535 the X restore.
  n=$(( $(trace_len "$trace") + 1 ))
  type_text "Q"
  wait_for "EXIT=0" 50 || fail "kav did not exit with code 0"
  sleep 0.2
  if [ "$type" = 535 ]; then wait_sequence "$trace" "$n" I0 I1 I0 H1 X1 H0 || fail "quit sequence"
  else wait_sequence "$trace" "$n" I0 I1 I0 || fail "quit sequence"; fi
  stop_pane
  stop_sim
}

run_type 535
run_type 525

# The receiver disappears (the simulator is killed, its pty closes) while KAV runs: the
# next command reports it, and the key after the message ends the program, exit code 1.
make_folder "$work/dgone" 535
start_sim 535
start_pane
type_text "$KAV --dir $work/dgone --com1 $work/tty535 --graphics none; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" 50 || fail "no status panel"
stop_sim
# The idle poll may notice the lost receiver before any key does: a key typed while the
# message is up would end the program before the message is seen. So a key is typed
# only when the message has not come by itself.
if ! wait_for "Communications error - hit any key to exit program" 10 2>/dev/null; then
  type_text "]"
  wait_for "Communications error - hit any key to exit program" 50 || fail "no communications error"
fi
type_text "x"
wait_for "EXIT=1" 50 || fail "a lost receiver must end with exit code 1"
stop_pane

# A device that does not exist.
dir=$work/dfail
make_folder "$dir" 535
start_pane
type_text "$KAV --dir $dir --com1 /dev/ttyKAVnone --graphics none; echo EXIT=\$?"
send Enter
wait_for "EXIT=1" 50 || fail "a failed port must end with exit code 1"
screen | grep -qF "Com port failure" || fail "no Com port failure"
screen | grep -qF "/dev/ttyKAVnone: No such file or directory" || fail "no reason"
echo "receiver link end-to-end: OK"
