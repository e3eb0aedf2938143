#!/usr/bin/env bash
# S(can against kav-rxsim at line speed: four marked sample stations of which the
# simulator carries one. The scan stops on it with "Signal acquired: Hit any key to
# exit", listens with the entry's own AGC and counts the hit; a key ends the scan and the
# receiver stays on that entry. Then Ctrl-T and the O screen on the same receiver.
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

dir=$work/data
mkdir -p "$dir"
cp "$here"/../../data/SUMMARY.CMD "$here"/../../data/TEMPLATE.TXT "$dir"/
python3 - "$dir" <<'PY'
import math, struct, sys, time
d = sys.argv[1]

def real6(v):
    if v == 0: return bytes(6)
    e = math.floor(math.log2(v)); m = round((v / 2 ** e - 1) * 2 ** 39)
    if m >= 2 ** 39: e += 1; m = 0
    return bytes([e + 129]) + m.to_bytes(5, 'little')

def pstr(s, width):
    b = s.encode('ascii')[:width]
    return bytes([len(b)]) + b + bytes(width - len(b))

cfg = bytearray(537)
cfg[0] = 1; cfg[1:3] = struct.pack('<h', 535)
cfg[4:6] = struct.pack('<h', time.gmtime().tm_hour - time.localtime().tm_hour)
cfg[518] = 1; cfg[519:521] = struct.pack('<h', 535)
open(d + '/CONFIG.DAT', 'wb').write(cfg)
open(d + '/@MONITOR.DAT', 'w').write('C')

entries = [  # frequency, station, location, mode, bw, agc
    (6000.0, 'Radio Habana Cuba  ', 'Bauta, Cuba', 4, 2, 1),
    (7325.0, 'Radio Romania Int. ', 'Tiganesti, Romania', 4, 2, 1),
    (9580.0, 'Radio Australia    ', 'Shepparton, Australia', 4, 2, 2),   # AGC SLOW
    (11750.0, 'Voice of Korea     ', 'Kujang, North Korea', 4, 2, 1),
]
with open(d + '/LOG01.DAT', 'wb') as f:
    for fr, sid, loc, mode, bw, agc in entries:
        rec = pstr('261222', 6) + pstr('0000', 4) + pstr('2359', 4) + real6(fr) + \
              pstr(sid, 19) + pstr(loc, 27) + pstr('', 69) + bytes([mode, bw, agc, 0])
        assert len(rec) == 145
        f.write(rec)

cat = bytearray(1152)
cat[0] = 1; cat[1] = 1
cat[2:2 + 13] = pstr('SAMPLE', 8) + struct.pack('<hh', len(entries), 1)
struct.pack_into('<hhhhhh', cat, 1094, 123, 9999, 9999, 9999, 9999, 0)
cat[1108:1110] = struct.pack('<h', 100)  # filter all, page 1
cat[1112:1118] = real6(5.0)
struct.pack_into('<h', cat, 1110, 10)    # +/- mode F(req, tracking off
struct.pack_into('<hhh', cat, 1118, 1, 150, 0)
open(d + '/LOGLIST.DAT', 'wb').write(cat)
PY
printf '9580 80 5 Radio Australia\n' >"$work/band"

"$RXSIM" --type 535 --line-speed --band "$work/band" --link "$work/tty" --trace "$work/trace" \
  </dev/null >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 1 50); do [ -e "$work/tty" ] && break; sleep 0.1; done
[ -e "$work/tty" ] || { echo "FAIL: kav-rxsim did not start"; cat "$work/sim.out"; exit 1; }

trace_len() { wc -l <"$work/trace"; }
trace_from() { tail -n +"$1" "$work/trace" | awk '{print $2}'; }

start_pane
type_text "$KAV --dir $dir --com1 $work/tty --graphics none; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" 50 || fail "no status panel"
wait_for "Voice of Korea" 50 || fail "log not shown"
sleep 0.5

# Mark the four entries: Enter marks the cursor line, Down moves on.
for i in 1 2 3 4; do
  send Enter
  sleep 0.2
  [ "$i" -lt 4 ] && send Down && sleep 0.2
done

# I, S: the +/- mode S(can, shown on the bottom line.
type_text "I"
wait_for "+ / - Mode select: F(req, N(ext, M(ark, S(can, T(imer)" 30 || fail "mode prompt"
type_text "S"
wait_for "+-Mode:S" 30 || fail "S(can not shown on the bottom line"

# + from the last entry: 6000, 7325, then 9580 where the simulator has its station.
n=$(( $(trace_len) + 1 ))
type_text "+"
wait_for "Signal acquired: Hit any key to exit" 100 || fail "the scan did not stop on the station"
tuned=$(trace_from "$n" | grep '^S199' | tr '\n' ' ')
[ "$tuned" = "S199004060000001 S199004073250001 S199004095800001 " ] || fail "tuned: $tuned"
trace_from "$n" | grep -qx G0 || fail "the hold does not listen with the entry's AGC SLOW"
sleep 1
screen | grep -qF "Signal acquired: Hit any key to exit" || fail "the hold ended while the signal lasts"

# A key ends the scan: remote off, reports on; the receiver stays on 9580 with SLOW.
n=$(( $(trace_len) + 1 ))
type_text "x"
for _ in $(seq 1 30); do screen | grep -qF "Signal acquired" || break; sleep 0.1; done
screen | grep -qF "Signal acquired" && fail "the key did not end the scan"
sleep 0.5
trace_from "$n" | grep '^S199' && fail "the scan went on after the key"
all=" $(trace_from "$n" | tr '\n' ' ')"
[[ "$all" == *" H0 "* && "$all" == *" I1 "* ]] || fail "no H0 / I1 at the end: $all"
wait_for "Freq: 9580.00" 30 || fail "the receiver did not stay on the station"
screen | sed -n 3p | grep -qF "SLOW" || fail "the AGC shown is not the entry's"

# The hit was counted: STAT01.DAT record 3 holds a count of 1.
count=$(python3 -c "import struct,sys; b=open(sys.argv[1],'rb').read(); print(struct.unpack_from('<h', b, 36)[0])" "$dir/STAT01.DAT")
[ "$count" = 1 ] || fail "hit count of the station is $count"

# Ctrl-T: the threshold form; Up lowers the reading.
send C-t
wait_for "Scanning threshold adjust: Use UP / DOWN arrow keys to adjust, Q(uit" 30 || fail "Ctrl-T prompt"
send Up
sleep 0.2
type_text "q"
sleep 0.3

# O: the settings screen with the receiver's own settings read back.
type_text "O"
wait_for "Overall: T, F, bf(O, ss(B, I, D(sp, A(ut, R(ad, P(bs, M(sr, S, L, C(fg, Q(uit" 50 || fail "no settings screen"
wait_for "ROM version: F" 30 || fail "no ROM version"
screen | grep -qE "Tune rate \(Hz\): +10\b" || fail "tune rate not read from the receiver"
n=$(( $(trace_len) + 1 ))
type_text "T"
sleep 0.5
trace_from "$n" | grep -qx V2 || fail "T did not send V2"
type_text "Q"
wait_for "Active Log:SAMPLE" 30 || fail "not back on the log screen"

type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not exit with code 0"
python3 - "$dir/LOGLIST.DAT" <<'PY' || fail "settings not stored"
import struct, sys
b = open(sys.argv[1], 'rb').read()
assert struct.unpack_from('<h', b, 1094)[0] == 122, struct.unpack_from('<h', b, 1094)
assert struct.unpack_from('<h', b, 1096)[0] == 2
assert struct.unpack_from('<h', b, 1110)[0] % 10 == 3
PY
echo "scan end-to-end: OK"
