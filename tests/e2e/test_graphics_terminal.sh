#!/usr/bin/env bash
# The graphics drawn in the terminal itself, as over ssh: no display, so G takes the
# terminal (tmux answers its device attributes without sixel: symbols). S sweeps
# 5900-6200 kHz against kav-rxsim as an NRD-535; the pane holds the plot in block and
# braille characters with its texts as text, the simulator's stations the tallest
# columns. Idle in the graphics menu the program uses next to no CPU; a resize during
# the sweep redraws the plot at the new size, a terminal too small gets the notice of the
# log screen; F12 saves the framebuffer; Q returns to the log screen, repainted whole.
# Then the same sweep in demo mode (no stations there: its readings are noise).
set -euo pipefail
KAV=$1
BUILD=$2
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
E2E_W=160
E2E_H=50
source "$here/lib.sh"
[ -x "$RXSIM" ] || { echo "FAIL: no $RXSIM"; exit 1; }
ready_folder 535

# The pane's cells as "row col char fg bg" (colours as r,g,b or -), from tmux's capture
# with its colour sequences.
cells() {
  tmux -L "$E2E_SOCK" capture-pane -p -e | python3 -c '
import re, sys
def c256(n):
    base = [(0,0,0),(170,0,0),(0,170,0),(170,85,0),(0,0,170),(170,0,170),(0,170,170),(170,170,170),
            (85,85,85),(255,85,85),(85,255,85),(255,255,85),(85,85,255),(255,85,255),(85,255,255),(255,255,255)]
    if n < 16: return base[n]
    if n < 232:
        n -= 16; v = [0, 95, 135, 175, 215, 255]
        return (v[n // 36], v[n // 6 % 6], v[n % 6])
    g = 8 + 10 * (n - 232); return (g, g, g)
for row, line in enumerate(sys.stdin.read().split("\n"), 1):
    fg = bg = None; col = 0
    for tok in re.split(r"(\x1b\[[0-9;:]*m)", line):
        if tok.startswith("\x1b["):
            p = [int(x) if x else 0 for x in re.split("[;:]", tok[2:-1])] or [0]
            i = 0
            while i < len(p):
                v = p[i]
                if v == 0: fg = bg = None
                elif v in (38, 48) and i + 1 < len(p) and p[i + 1] == 2:
                    rgb = tuple(p[i + 2:i + 5]); i += 4
                    if v == 38: fg = rgb
                    else: bg = rgb
                elif v in (38, 48) and i + 1 < len(p) and p[i + 1] == 5:
                    rgb = c256(p[i + 2]); i += 2
                    if v == 38: fg = rgb
                    else: bg = rgb
                elif 30 <= v <= 37: fg = c256(v - 30)
                elif 90 <= v <= 97: fg = c256(v - 90 + 8)
                elif 40 <= v <= 47: bg = c256(v - 40)
                elif 100 <= v <= 107: bg = c256(v - 100 + 8)
                elif v == 39: fg = None
                elif v == 49: bg = None
                i += 1
            continue
        for ch in tok:
            col += 1
            f = ",".join(map(str, fg)) if fg else "-"
            b = ",".join(map(str, bg)) if bg else "-"
            print(row, col, "%04x" % ord(ch), f, b)
'
}

# The plot's columns: for each terminal column, how many rows of it show a bar's colour
# (light cyan below +9, light red above), counted from the bottom.
column_heights() {
  cells | python3 -c '
import sys
def bar(rgb):   # light cyan or light red, as the terminal got them
    if rgb == "-": return False
    r, g, b = map(int, rgb.split(","))
    return (r < 150 and g > 150 and b > 150) or (r > 150 and g < 130 and b < 130)
rows = {}
for line in sys.stdin:
    r, c, ch, fg, bg = line.split()
    r, c = int(r), int(c)
    lit = (ch != "0020" and ch != "2800" and bar(fg)) or bar(bg)
    if lit: rows.setdefault(c, set()).add(r)
for c in sorted(rows): print(c, len(rows[c]))
'
}

# Block elements (not the shades of the S-meter bar) and braille patterns in the pane.
symbol_count() {
  cells | python3 -c '
import sys
n = 0
for line in sys.stdin:
    c = int(line.split()[2], 16)
    n += (0x2580 <= c <= 0x259F and not 0x2591 <= c <= 0x2593) or 0x2800 <= c <= 0x28FF
print(n)
'
}

start_pane
type_text "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 $KAV --dir $dir --com1 $dir/rx; echo EXIT=\$?"
send Enter
wait_for "NRD-535D Status" || fail "main screen not shown"
pid=$(pgrep -n -f "$KAV --dir $dir" || true)
[ -n "$pid" ] || fail "kav is not running"

send g
for _ in $(seq 1 50); do [ "$(symbol_count)" -gt 100 ] && break; sleep 0.1; done
[ "$(symbol_count)" -gt 100 ] || fail "G showed no picture in the terminal"
screen | grep -qF "NRD-535D Status" && fail "the log screen stayed under the picture"

# The graphics menu, idle: the picture is not sent again and again.
sleep 1
t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
sleep 3
t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
hz=$(getconf CLK_TCK)
cpu=$(python3 -c "print(f'{100 * ($t1 - $t0) / $hz / 3:.2f}')")
echo "CPU idle in the graphics menu: $cpu%"
python3 -c "import sys; sys.exit(0 if $cpu < 1 else 1)" || fail "idle CPU $cpu% (goal below 1%)"

send s
wait_for "Enter starting frequency" || fail "no spectral dialog"
type_text "5900"; send Enter
type_text "6200"; send Enter
type_text "5"; send Enter
send Enter Enter Enter
type_text "0"; send Enter
sleep 3                                  # about a sweep at the simulator's pace

# The texts of the plot as text: the menu band and the frequency axis.
screen | grep -qF "COMMANDS: A(verage" || fail "the menu band is not readable"
for f in 5900 6000 6100 6200; do screen | grep -qF "$f" || fail "the frequency label $f is not readable"; done

# The stations stand out once the sweep has passed them (a slow machine takes longer).
stations_tallest() {
  column_heights | python3 -c '
import sys
h = {int(c): int(n) for c, n in (l.split() for l in sys.stdin)}
# The plot: x = 35 + column (574 columns for 300 kHz) of 640 pixels, the picture 133
# cells wide from terminal column 14 (160 x 50 cells of 8 x 16 pixels, filled).
def cell(f): return 14 + int((35 + (f - 5900) * 574 / 300) * 133 / 640) + 1
stations = [5975, 6000, 6155, 6195]
near = set()
for f in stations:
    near |= {cell(f) + d for d in range(-2, 3)}
peak = {f: max(h.get(cell(f) + d, 0) for d in range(-2, 3)) for f in stations}
rest = sorted(n for c, n in h.items() if c not in near)
median = rest[len(rest) // 2] if rest else 0
print("column heights: stations", peak, "elsewhere median", median, "max", max(rest or [0]))
bad = [f for f in stations if peak[f] < median + 4]
sys.exit(1 if bad or not rest else 0)
'
}
ok=""
for _ in $(seq 1 20); do
  if out=$(stations_tallest); then ok=1; break; fi
  sleep 0.5
done
echo "$out"
[ -n "$ok" ] || fail "the stations are not the tallest columns"

# A resize during the sweep: the plot is drawn again at the new size.
tmux -L "$E2E_SOCK" resize-window -x 120 -y 40
sleep 1
wide=$(cells | awk '$3 != "0020" && $3 != "2800" { if ($2 > m) m = $2 } END { print m + 0 }')
[ "$wide" -le 120 ] || fail "the picture was not redrawn at 120 columns (content up to $wide)"
[ "$(symbol_count)" -gt 100 ] || fail "no picture after the resize"

# Too small a terminal: the notice of the log screen instead of the picture, and the
# picture again once it is large enough.
tmux -L "$E2E_SOCK" resize-window -x 70 -y 20
wait_for "KAV needs a terminal of at least 80 x 25 characters." 30 || fail "no notice in a small terminal"
[ "$(symbol_count)" -eq 0 ] || fail "picture and notice mixed: $(screen)"
tmux -L "$E2E_SOCK" resize-window -x 120 -y 40
for _ in $(seq 1 30); do [ "$(symbol_count)" -gt 100 ] && break; sleep 0.1; done
[ "$(symbol_count)" -gt 100 ] || fail "no picture after the terminal grew again"
screen | grep -qF "KAV needs a terminal" && fail "the notice stayed under the picture"

send F12
for _ in $(seq 1 30); do [ -s "$dir/KAV0001.PNG" ] && break; sleep 0.1; done
[ -s "$dir/KAV0001.PNG" ] || fail "F12 wrote no picture"

send q                                     # the sweep ends: the graphics menu
sleep 1

send q
wait_for "NRD-535D Status" || fail "the log screen did not come back"
row 1 | grep -qF "KAV" || fail "menu line not repainted: $(row 1)"
row 3 | grep -qF "Mode:" || fail "status not repainted: $(row 3)"
[ "$(symbol_count)" -eq 0 ] || fail "the picture stayed on the log screen"
send q
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"

# Demo mode, no receiver: the same sweep draws its (random) columns in the terminal.
demo=$dir/demo
mkdir "$demo"
cp "$E2E_DATA/"* "$demo/"
"$KAV" --dir "$demo" --demo-setup >/dev/null
send C-l
type_text "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 $KAV --dir $demo; echo EXIT2=\$?"
send Enter
wait_for "NRD-535D Status" || fail "main screen not shown (demo)"
send g
wait_for "GRAPHICS: C(lear" || fail "no graphics menu in the terminal (demo)"
send s
wait_for "Enter starting frequency" || fail "no spectral dialog (demo)"
type_text "5900"; send Enter
type_text "6200"; send Enter
type_text "5"; send Enter
send Enter Enter Enter
type_text "0"; send Enter
for _ in $(seq 1 50); do [ "$(column_heights | wc -l)" -gt 40 ] && break; sleep 0.2; done
[ "$(column_heights | wc -l)" -gt 40 ] || fail "the demo sweep drew no columns"
screen | grep -qF "6200" || fail "the frequency axis is not readable (demo)"
send q
wait_for "GRAPHICS: C(lear" || fail "no graphics menu after the demo sweep"
send q
wait_for "NRD-535D Status" || fail "the log screen did not come back (demo)"
[ "$(symbol_count)" -eq 0 ] || fail "the picture stayed on the log screen (demo)"
send q
wait_for "EXIT2=0" 50 || fail "kav did not end with exit code 0 (demo)"
echo "graphics terminal: ok"
