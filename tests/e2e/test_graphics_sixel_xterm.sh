#!/usr/bin/env bash
# A real terminal that shows sixel: Debian's xterm as a VT340 on a virtual X display,
# KAV in it with --graphics terminal against kav-rxsim as an NRD-535. During a sweep a
# screenshot of the X screen shows the plot: the same columns lit as in the F12 snapshot
# of the same moment, the simulator's stations among the tallest. Q Q takes the picture
# away again.
set -euo pipefail
KAV=$1
BUILD=$2
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool Xvfb xterm import convert xdotool
[ -x "$RXSIM" ] || { echo "FAIL: no $RXSIM"; exit 1; }
ready_folder 535
xpid="" tpid=""
trap 'stop_rxsim; [ -n "$tpid" ] && kill "$tpid" 2>/dev/null; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; remove_dir "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 8 -screen 0 1024x768x24 8>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
for _ in $(seq 1 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$dir/display")"

# Keys come as X events sent to the window, which xterm takes only when told to.
xterm -xrm 'XTerm*allowSendEvents: true' -ti vt340 -geometry 110x40+0+0 \
  -e env ASAN_OPTIONS=detect_leaks=0 "$KAV" --dir "$dir" --com1 "$dir/rx" --graphics terminal &
tpid=$!
win=""
for _ in $(seq 1 50); do
  win=$(xdotool search --pid "$tpid" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "xterm did not come up"
keys() { xdotool key --window "$win" "$@" 2>/dev/null; }
text() { xdotool type --window "$win" --delay 20 "$1" 2>/dev/null; }
sleep 2                                    # KAV's start-up

# The pixels of the picture as "x y r g b" lines would be slow; a PPM is read directly.
# lit_columns FILE X0 Y0: for each of the plot's 575 columns, the highest row of a bar
# (light cyan or light red) in the picture whose top left is at X0, Y0, or -1.
lit_columns() {
  convert "$1" -depth 8 ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
px = parts[4]
x0, y0 = int(sys.argv[1]), int(sys.argv[2])
def near(r, g, b, want):
    return all(abs(v - w) <= 12 for v, w in zip((r, g, b), want))
def bar(r, g, b):   # light cyan and light red of the plot, not the cyan of the terminal
    return near(r, g, b, (85, 255, 255)) or near(r, g, b, (255, 85, 85))
out = []
for c in range(575):
    x = x0 + 35 + c
    top = -1
    for y in range(y0 + 60, y0 + 440):
        i = 3 * (y * w + x)
        if x < w and y < h and bar(px[i], px[i + 1], px[i + 2]):
            top = y - y0
            break
    out.append(top)
print(" ".join(map(str, out)))
' "$2" "$3"
}

keys g
sleep 1
keys s
sleep 1
text 5900; keys Return
text 6200; keys Return
text 5; keys Return Return Return Return
text 0; keys Return
sleep 4                                    # about a sweep

# The picture stands at the cell where KAV put it: 110 x 40 cells of 6 x 13 pixels leave
# it one cell in and one down, inside xterm's border of 2 and its window's of 1.
same_plot() {
  python3 - "$(lit_columns "$1" 0 0)" "$(lit_columns "$2" 9 16)" <<'PY'
import sys
snap = list(map(int, sys.argv[1].split()))
shown = list(map(int, sys.argv[2].split()))
lit = [c for c in range(575) if snap[c] >= 0]
same = [c for c in lit if shown[c] >= 0 and abs(shown[c] - snap[c]) <= 6]
unlit = [c for c in range(575) if snap[c] < 0 and shown[c] >= 0]
print(f"snapshot columns lit: {len(lit)}, shown alike: {len(same)}, lit on screen only: {len(unlit)}")
sys.exit(0 if len(lit) > 50 and len(same) >= 0.9 * len(lit) and len(unlit) <= 0.05 * len(lit) else 1)
PY
}
stations_tallest() {
  python3 - "$(lit_columns "$1" 9 16)" <<'PY'
import sys
top = list(map(int, sys.argv[1].split()))
col = lambda f: round((f - 5900) * 574 / 300)
stations = [5975, 6000, 6155, 6195]
near = {col(f) + d for f in stations for d in range(-6, 7)}
rest = sorted(t for c, t in enumerate(top) if t >= 0 and c not in near)
if not rest: sys.exit(1)
peaks = {f: min([t for t in top[col(f) - 6:col(f) + 7] if t >= 0] or [999]) for f in stations}
print("bar tops at the stations", peaks, "elsewhere median", rest[len(rest) // 2])
sys.exit(0 if all(p < rest[len(rest) // 2] - 30 for p in peaks.values()) else 1)
PY
}
# F12 and a screenshot of the same moment; again a little later while the sweep has not
# passed every station yet (a slow machine).
ok=""
for n in 1 2 3 4 5; do
  snap=$(printf '%s/KAV%04d.PNG' "$dir" "$n")
  keys F12
  sleep 0.15
  import -window root "$dir/screen.png"
  for _ in $(seq 1 30); do [ -s "$snap" ] && break; sleep 0.1; done
  [ -s "$snap" ] || fail "F12 wrote no picture"
  if same_plot "$snap" "$dir/screen.png" && stations_tallest "$dir/screen.png"; then ok=1; break; fi
  sleep 2
done
[ -n "$ok" ] || fail "the screen does not show the snapshot's plot with the stations tallest"

keys q
sleep 1
keys q
sleep 1.5
import -window root "$dir/after.png"
left=$(lit_columns "$dir/after.png" 9 16 | tr ' ' '\n' | grep -vc -- '-1' || true)
[ "$left" -eq 0 ] || fail "the picture stayed after Q Q ($left columns still lit)"
keys q
for _ in $(seq 1 50); do kill -0 "$tpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tpid" 2>/dev/null && fail "kav did not end on Q"
tpid=""
echo "graphics sixel xterm: ok"
