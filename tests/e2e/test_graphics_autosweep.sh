#!/usr/bin/env bash
# The auto sweep of the spectral plot against kav-rxsim on a virtual X display: 9500 to
# 9700 kHz with step 0, then F12. The receiver sweeps by itself between "Y+" and "H0"
# and stays where it got to, so the readings spread over the distance it moved: the
# picture shows the simulator's stations at 9535, 9580 and 9650 kHz, each peak within
# one auto step (a batch of 25 readings covers well under 100 kHz, so under 4 kHz a
# reading).
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool Xvfb python3
dir=$(mktemp -d)
rxpid="" xpid=""
cleanup() {
  stop_pane
  [ -n "$rxpid" ] && kill "$rxpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

mkfifo "$dir/rxin"
"$BUILD/kav-rxsim" --type 535 --line-speed --seed 3 --trace "$dir/trace.txt" <"$dir/rxin" >"$dir/rxsim.out" 2>&1 &
rxpid=$!
exec 7>"$dir/rxin"
for _ in $(seq 1 50); do [ -s "$dir/rxsim.out" ] && break; sleep 0.1; done
pty=$(head -1 "$dir/rxsim.out")
[ -e "$pty" ] || { echo "FAIL: kav-rxsim gave no device"; exit 1; }

mkdir "$dir/data"
"$KAV" --dir "$dir/data" --demo-setup
printf '\x01' | dd of="$dir/data/CONFIG.DAT" bs=1 seek=0 conv=notrunc 2>/dev/null

Xvfb -displayfd 8 -screen 0 1280x1024x24 8>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
for _ in $(seq 1 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
display=":$(head -1 "$dir/display")"

start_pane
type_text "ASAN_OPTIONS=detect_leaks=0 DISPLAY=$display $KAV --dir $dir/data --com1 $pty; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" || fail "main screen not shown"
send g
sleep 1
send s
wait_for "Enter starting frequency" || fail "no spectral dialog"
type_text "9500"; send Enter
type_text "9700"; send Enter
type_text "0"; send Enter                  # auto sweep
send Enter
# Two sweeps of the range: the receiver goes round it at 100 kHz a second.
for _ in $(seq 1 150); do
  [ "$(grep -c 'F09500000' "$dir/trace.txt")" -ge 3 ] && break
  sleep 0.1
done
send F12
for _ in $(seq 1 30); do [ -s "$dir/data/KAV0001.PNG" ] && break; sleep 0.1; done
[ -s "$dir/data/KAV0001.PNG" ] || fail "F12 wrote no picture"
cp "$dir/data/KAV0001.PNG" "$BUILD/autosweep.png" 2>/dev/null || true
send q
sleep 0.5
send q
wait_for "NRD-535D Status" || fail "the log screen did not come back"
send q
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"

python3 - "$dir/data/KAV0001.PNG" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat, width, height = 8, b'', 0, 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        width, height, depth, ctype = struct.unpack('>IIBB', body[:10])
        assert depth == 4 and ctype == 3, (depth, ctype)
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
stride = (width + 1) // 2
rows, prev, p = [], bytearray(stride), 0
for y in range(height):
    f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
    p += 1 + stride
    for i in range(stride):
        a = line[i - 1] if i else 0
        b, c = prev[i], prev[i - 1] if i else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append([(line[x // 2] >> (4 if x % 2 == 0 else 0)) & 15 for x in range(width)])
    prev = line
# The plot: columns 0..574 at x = 35 + c, 9500..9700 kHz. The dots of the readings are
# light cyan (11), or light red (12) for the strong ones; the strongest is highest up.
left, plot_width, start, span = 35, 574, 9500.0, 200.0
top = {}
for c in range(plot_width + 1):
    for y in range(20, height - 20):
        if rows[y][left + c] in (11, 12):
            top[c] = y
            break
if not top:
    sys.exit("FAIL: no readings in the picture")
floor = sorted(top.values())[len(top) // 2]          # the noise floor: the usual column
strong = sorted(c for c, y in top.items() if y < floor - 40)
peaks, group = [], []
for c in strong + [None]:
    if group and (c is None or c - group[-1] > 8):
        best = min(group, key=lambda g: top[g])
        peaks.append(start + best * span / plot_width)
        group = []
    if c is not None:
        group.append(c)
print("peaks at", ", ".join(f"{f:.1f}" for f in peaks), "kHz")
for want in (9535, 9580, 9650):
    if not any(abs(f - want) <= 4.0 for f in peaks):
        sys.exit(f"FAIL: no peak within a step of {want} kHz")
PY
echo "graphics auto sweep: ok"
