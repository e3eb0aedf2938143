#!/usr/bin/env bash
# The journal over an evening: a new log, marked entries written and then moved to it,
# the log renamed (a duplicate name refused first), made active, exported and printed
# to a file given with --printer; the files show exactly what was done.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; remove_dir "$dir"' EXIT
cp "$here/../../data/"* "$dir/"
"$KAV" --dir "$dir" --demo-setup >/dev/null


start_pane
type_text "cd $dir && $KAV --dir $dir --graphics none --printer $dir/printed.txt; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!"
type_text "J"; wait_for "Journal: S(elect, C(reate"
type_text "I"; wait_for "Import: A(scii"
type_text "A"; wait_for "Enter filename for Import file:"
type_text "SAMPLE"; send Enter
wait_for "Enter new log name:"
type_text "SAMPLE"; send Enter
wait_for "  1  SAMPLE 177"
type_text "C"; wait_for "Enter new log name:"
type_text "night"; send Enter
wait_for "  2  NIGHT  0"
type_text "S"; wait_for "(Enter for SAMPLE):"
send Enter
wait_for "Active Log:SAMPLE"

# Tracking off: a demo readout painted afresh would otherwise take the list away to the
# receiver's frequency now and then.
type_text "O"; wait_for "Automatic Frequency Tracking"
type_text "A"
for _ in $(seq 1 30); do screen | grep -qE "Automatic Frequency Tracking: +No" && break; sleep 0.1; done
type_text "Q"; wait_for "KAV5.9: L(og"

# Entries 1, 3 and 4 marked and written to NIGHT: SAMPLE keeps them and their marks.
send Home; wait_cursor "   1 250114"
send Enter
send Down; send Down; wait_cursor "   3 250221"
send Enter
send Down; wait_cursor "   4 160405"
send Enter
for _ in $(seq 1 20); do [ "$(marked_lines | wc -l)" = 3 ] && break; sleep 0.1; done
type_text "J"; wait_for "Journal: S(elect"
type_text "/"; wait_for "Journal: W(rite, M(ove, Q(uit [/]"
type_text "W"; wait_for "Enter log name or number to write to (Enter for SAMPLE):"
type_text "night"; send Enter
wait_for "  2  NIGHT  3"
screen | grep -qF "  1  SAMPLE 177" || fail "W changed the source's count"
type_text "S"; wait_for "(Enter for SAMPLE):"
send Enter
wait_for "Active Log:SAMPLE"
send Home; wait_cursor "   1 250114"
for _ in $(seq 1 20); do [ "$(marked_lines | wc -l)" = 3 ] && break; sleep 0.1; done
[ "$(marked_lines | cut -c1-4 | tr '\n' ' ')" = "   1    3    4 " ] || fail "marks after W: $(marked_lines)"

# U, then entries 10 and 11 marked and moved (the journal's commands work from either
# menu page): they go to the top of NIGHT and leave SAMPLE.
type_text "U"
for _ in $(seq 1 20); do [ -z "$(marked_lines)" ] && break; sleep 0.1; done
[ -z "$(marked_lines)" ] || fail "U left marks: $(marked_lines)"
for _ in 1 2 3 4 5 6 7 8 9; do send Down; done
wait_cursor "  10 250301 0000 2359  3330.00 CHU"
send Enter
send Down; wait_cursor "  11 250208"
send Enter
type_text "J"; wait_for "Journal: S(elect"
type_text "M"; wait_for "Enter log name or number to move to (Enter for SAMPLE):"
type_text "2"; send Enter
wait_for "  2  NIGHT  5"
screen | grep -qF "  1  SAMPLE 175" || fail "M did not take the entries out of SAMPLE"

# Rename: the name of another log is refused, a new one is taken.
type_text "R"; wait_for "Enter log name or number to RENAME (Enter for SAMPLE):"
type_text "NIGHT"; send Enter
wait_for "Enter new name for log:"
type_text "sample"; send Enter
wait_for "SAMPLE: Duplicate log name <SPACE> to continue:"
send Space
wait_for "Enter new name for log:"
type_text "DXNITE"; send Enter
wait_for "  2  DXNITE 5"

type_text "S"; wait_for "Enter log name or number to switch to"
type_text "dxnite"; send Enter
wait_for "Active Log:DXNITE"
wait_for "Inactive Log:SAMPLE"
wait_for "   5 160405 0830 2130  2325.00 ABC Northern Terr."
# The moved entries stand first, then the written ones, each in the source's order.
got=$(screen | sed -n '6,11p' | cut -c1-50)
want=$(printf '%s\n' \
  "   1 250301 0000 2359  3330.00 CHU                " \
  "   2 250208 1900 0800  3413.00 Shannon VOLMET     " \
  "   3 250114 0520 0100   198.00 BBC Radio 4        " \
  "   4 250221 0300 0700  1530.00 Voice of America   " \
  "   5 160405 0830 2130  2325.00 ABC Northern Terr. " \
  "")
[ "$got" = "$want" ] || fail "entries of DXNITE: $got"

type_text "J"; wait_for "Journal: S(elect"
type_text "E"; wait_for "Enter filename for Export file:"
type_text "nite"; send Enter
wait_for "Journal: S(elect"
[ -f "$dir/NITE.log" ] || fail "no NITE.log"
for n in 10 11 1 3 4; do sed -n "${n}p" "$dir/SAMPLE.log"; done >"$dir/want.log"
cmp -s "$dir/NITE.log" "$dir/want.log" || fail "NITE.log is not the five lines of SAMPLE.log: $(diff "$dir/want.log" "$dir/NITE.log" | head -5)"

type_text "P"; wait_for "Enter optional text for page header:"
type_text "Evening of listening"; send Enter
wait_for "Journal: S(elect"
# Q with Enter keeps the active log and forgets the inactive one.
type_text "Q"; wait_for "(Enter for DXNITE):"
send Enter
for _ in $(seq 1 30); do screen | sed -n 25p | grep -qF "Inactive Log:" || break; sleep 0.1; done
screen | sed -n 25p | grep -qF "Inactive Log:" && fail "Q and Enter kept the inactive log"
[[ "$(screen | sed -n 25p)" == "Active Log:DXNITE "* ]] || fail "bottom line: $(screen | sed -n 25p)"
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not end with code 0"

python3 - "$dir" <<'PY' || fail "printed listing"
import re, struct, sys
d = sys.argv[1]
raw = open(d + '/printed.txt', 'rb').read()
cfg = open(d + '/CONFIG.DAT', 'rb').read()
compressed, normal = cfg[7:7 + cfg[6]], cfg[263:263 + cfg[262]]
problems = []
if not raw.startswith(compressed) or not raw.endswith(normal):
    problems.append("printer sequences")
body = raw[len(compressed):len(raw) - len(normal)].decode('latin-1')
pages = body.split('\f')
if len(pages) != 2 or pages[1] != '':
    problems.append(f"{len(pages) - 1} form feeds")
lines = re.split(r'\r?\n', pages[0])
if lines[-1] == '':
    lines.pop()
if len(lines) != 62:
    problems.append(f"{len(lines)} lines on the page")
if not re.fullmatch(r'Date: \d\d/\d\d/\d\d        Log: DXNITE        Evening of listening {20}', lines[1]):
    problems.append(f"header {lines[1]!r}")
if not lines[4].startswith("Num   Date  Strt End  Freq     Station ID          Location") or \
        not lines[4].endswith("MB") or len(lines[4]) != 119 or lines[4][77:84] != "Comment":
    problems.append(f"titles {lines[4]!r}")
sample = open(d + '/SAMPLE.log').read().split('\n')
for pos, n in enumerate([10, 11, 1, 3, 4], 1):
    s = sample[n - 1]
    want = (f"{pos:4}{s[0:6]:>7}{s[7:11]:>5}{s[12:16]:>5} {float(s[17:25]):8.2f}{s[26:45]:>20}"
            f" {s[46:71]:<25} {s[74:113]:<39} {s[144]}{s[146]}")
    if lines[4 + pos] != want:
        problems.append(f"line {pos}: {lines[4 + pos]!r} expected {want!r}")
if any(l.strip() for l in lines[10:59]) or lines[61] != ' ' * 55 + 'Page: 1':
    problems.append(f"page foot {lines[59:62]!r}")
counts = struct.unpack('<84h', open(d + '/RECCNT.DAT', 'rb').read())
if counts[:2] != (175, 5):
    problems.append(f"live counts {counts[:2]}")
cat = open(d + '/LOGLIST.DAT', 'rb').read()
names = [cat[3 + 13 * i:3 + 13 * i + cat[2 + 13 * i]].decode() for i in range(2)]
if names != ['SAMPLE', 'DXNITE'] or cat[1] != 2 or struct.unpack('<h', cat[1124:1126])[0] != 0:
    problems.append(f"catalogue {names} active {cat[1]} inactive {struct.unpack('<h', cat[1124:1126])[0]}")
if len(open(d + '/LOG02.DAT', 'rb').read()) != 5 * 145:
    problems.append("LOG02.DAT size")
idx = open(d + '/REC01.DAT', 'rb').read()
deleted = [r for r in range(1, 178) if idx[(r - 1) * 3 + 2] == 1]
if deleted != [10, 11]:
    problems.append(f"deleted in SAMPLE: {deleted}")
if problems:
    print(problems, file=sys.stderr)
    sys.exit(1)
PY
echo "journal flow: ok"
