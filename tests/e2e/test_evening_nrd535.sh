#!/usr/bin/env bash
# A first evening with an NRD-535 (the simulator on a pty): the sample log imported from
# the welcome text's keys, the list moved about, T and F tune the receiver, two marked
# entries scanned in M(ark mode until a station is heard, L logs it, C confirms another,
# tracking is switched off, Q. The next start finds the log, its place and its marks.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
RXSIM=$BUILD/kav-rxsim
ready_folder 535

run_kav() {
  type_text "clear; cd $dir && $KAV --dir $dir --com1 $dir/rx --graphics none; echo RUN$1 EXIT=\$?; stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)\$' | tr '\n' ' '; echo"
  send Enter
}

start_pane
run_kav 1
wait_for "Welcome to KAV!"
wait_for "Freq: 9580.00" || fail "the receiver's report is not on the status row"
# The start-up probes: the version asked twice, the X setting read and switched off.
[ "$(trace_commands "$tr" | head -6 | tr '\n' ' ')" = "? ? X H1 X0 H0 " ] ||
  fail "start-up commands: $(trace_commands "$tr" | head -8 | tr '\n' ' ')"

# The welcome text's keys.
type_text "J"; wait_for "Journal: S(elect, C(reate"
type_text "I"; wait_for "Import: A(scii"
type_text "A"; wait_for "Enter filename for Import file:"
type_text "SAMPLE"; send Enter
wait_for "Enter new log name:"
type_text "SAMPLE"; send Enter
wait_for "  1  SAMPLE 177"
type_text "S"; wait_for "(Enter for SAMPLE):"
send Enter
wait_for "Active Log:SAMPLE"
# Automatic Frequency Tracking puts the cursor on the receiver's frequency.
wait_cursor "  75 910810 0000 0030  9580.00 Radio Australia"
[ "$(row 5)" = " Num  Date  Strt End   Freq    Station ID          Location" ] || fail "list header: $(row 5)"

send Home; wait_cursor "   1 250114 0520 0100   198.00 BBC Radio 4"
[ "$(row 6 | cut -c1-4)" = "   1" ] || fail "Home: the first entry is not on the first line"
send Down; wait_cursor "   2 241203 0000 2359  1089.00 talkSPORT"
send PgDn; wait_cursor "  20 250301 0000 2359  5000.00 WWV"
[ "$(row 6 | cut -c1-4)" = "  20" ] || fail "PgDn: line 1 is $(row 6)"
send End; wait_cursor " 177 250301 0000 2359 25000.00 WWV"
[ -z "$(row 7 | tr -d ' ')" ] || fail "End: the last entry is not alone: $(row 7)"
send Home; wait_cursor "   1 250114"
send Down; send Down; wait_cursor "   3 250221 0300 0700  1530.00 Voice of America"

# T: one channel-199 command with the entry's settings, then PBS and BWC.
trace_mark "$tr"
type_text "T"
wait_for "Freq: 1530.00" || fail "T: the status row does not show the entry's frequency"
wait_trace "$tr" "I1"
expect_trace "$tr" I0 H1 S199004015300000 H0 H1 P+0000 W5500 H0 I1
[[ "$(row 3)" == *"Mode:AM     BW:WIDE   AGC:SLOW  Freq: 1530.00  BWC:5500  PBS:+0000"* ]] ||
  fail "status row after T: $(row 3)"

# F: a frequency typed in; the list follows it.
trace_mark "$tr"
type_text "F"; wait_for "Enter frequency to set:"
type_text "6170"; send Enter
wait_for "Freq: 6170.00" || fail "F: the status row does not show 6170.00"
wait_trace "$tr" "I1"
expect_trace "$tr" H1 F06170000 H0 I1
wait_cursor "  42 250115 1000 1050  6170.00 Voice of Korea"
[ "$(row 5)" = " Num  Date  Strt End   Freq    Station ID          Location" ] ||
  fail "the list header is erased by the frequency prompt"

# Two entries marked: a station of the band (6155) and a quiet channel (6170).
send Up; wait_cursor "  41 250114 1700 1800  6155.00 KBS World Radio"
send Enter; sleep 0.2
send Down; wait_cursor "  42 250115"
send Enter; sleep 0.2
send Up; wait_cursor "  41 250114"
[ "$(marked_lines | cut -c1-4 | tr '\n' ' ')" = "  41   42 " ] || fail "marked lines: $(marked_lines)"

type_text "I"; wait_for "+ / - Mode select: F(req, N(ext, M(ark, S(can, T(imer)"
type_text "M"; wait_for "+-Mode:M"
trace_mark "$tr"
type_text "+"
wait_trace "$tr" "I1" 100
wait_for "Freq: 6155.00" || fail "the scan did not stop on 6155"
wait_for "KAV5.9: L(og, C(onfirm"
# The quiet 6170 first, then 6155 where the signal passes the threshold: the scan stops
# there and gives the entry its own AGC back.
[ "$(trace_since "$tr" | grep '^S' | tr '\n' ' ')" = "S199004061700001 S199004061550001 " ] ||
  fail "scan: tuned $(trace_since "$tr" | grep '^S' | tr '\n' ' ')"
[ "$(trace_since "$tr" | head -2 | tr '\n' ' ')" = "I0 H1 " ] || fail "scan start: $(trace_since "$tr" | head -3)"
[ "$(trace_since "$tr" | tail -3 | tr '\n' ' ')" = "G0 H0 I1 " ] || fail "scan end: $(trace_since "$tr" | tail -4)"
wait_cursor "  41 250114 1700 1800  6155.00 KBS World Radio"

# L: the current setting becomes a new entry on the cursor line; Esc leaves the editor
# with the station ID empty, E fills it in.
today=$(kav_date)
trace_mark "$tr"
type_text "L"
wait_for "6155.00[                   ]"
[ "$(trace_since "$tr" | tr '\n' ' ')" = "H0 " ] || fail "L sent: $(trace_since "$tr")"
send Escape
wait_cursor "  41 $today"
cursor_line | grep -qE "^  41 $today [0-9]{4} [0-9]{4}  6155\.00 *\$" || fail "logged entry: $(cursor_line)"
type_text "E"; wait_for "6155.00[                   ]"
type_text "KBS evening"; send Enter
wait_cursor "6155.00 KBS evening"
[ "$(rows_with_bg | sed -n 7p | cut -d' ' -f1)" = 43 ] || fail "the marked entry below did not move down with its mark"

# C on the entry below: today's date, and the end or start time brought to now.
send Down; wait_cursor "  42 250114 1700 1800  6155.00 KBS World Radio"
type_text "C"; wait_for 'Confirm:  Type "y" to continue'
before=$(date -u +%H%M)
type_text "y"
wait_cursor "  42 $today"
after=$(date -u +%H%M)
line=$(cursor_line)
python3 - "$line" "$before" "$after" <<'PY' || fail "confirm times: $line"
import sys
line, stamps = sys.argv[1], sys.argv[2:]
start, end = line[12:16], line[17:21]
def confirmed(now):
    s, e = 1700, 1800
    if s <= now <= e:
        return "1700", "1800"
    a, b = s - now, now - e
    a += 2400 if a < 0 else 0
    b += 2400 if b < 0 else 0
    if a < b and a < 1200:
        return "%04d" % now, "1800"
    if b < a and b < 1200:
        return "1700", "%04d" % now
    return "1700", "1800"
sys.exit(0 if any((start, end) == confirmed(int(t)) for t in stamps) else 1)
PY

# Tracking off, so that the next start opens the log where it was left.
type_text "O"; wait_for "Automatic Frequency Tracking"
screen | grep -E "Automatic Frequency Tracking: +Yes" >/dev/null || fail "tracking is not shown as on"
type_text "A"; wait_for "Automatic Frequency Tracking:" 
for _ in $(seq 1 30); do screen | grep -qE "Automatic Frequency Tracking: +No" && break; sleep 0.1; done
screen | grep -qE "Automatic Frequency Tracking: +No" || fail "A did not switch tracking off"
type_text "Q"; wait_for "Active Log:SAMPLE"
wait_cursor "  42 $today"

type_text "Q"
wait_for "RUN1 EXIT=0" 50 || fail "kav did not end with code 0"
wait_for "icanon echo" 20 || fail "terminal modes not restored"
[ "$(cursor_visible)" = "1" ] || fail "cursor left hidden"
# Q sends I0 and I1 like any key; shut-down sends I0 and puts the X setting back.
[ "$(trace_commands "$tr" | tail -6 | tr '\n' ' ')" = "I0 I1 I0 H1 X1 H0 " ] ||
  fail "end of the trace: $(trace_commands "$tr" | tail -8 | tr '\n' ' ')"

python3 - "$dir" <<'PY' || fail "data files after the evening"
import struct, sys
d = sys.argv[1]
cat = open(d + '/LOGLIST.DAT', 'rb').read()
name = cat[3:3 + cat[2]].decode()
count, top = struct.unpack('<hh', cat[11:15])
problems = []
if (cat[0], cat[1], name, count, top) != (1, 1, 'SAMPLE', 178, 42):
    problems.append(f"catalogue {cat[0]} {cat[1]} {name!r} {count} {top}")
if struct.unpack('<h', cat[1110:1112])[0] % 100 != 12:
    problems.append(f"+/- word {struct.unpack('<h', cat[1110:1112])[0]} (M mode, tracking off)")
marks = open(d + '/MARK01.DAT', 'rb').read()
if [i for i, m in enumerate(marks) if m] != [41, 42]:
    problems.append(f"marked records {[i for i, m in enumerate(marks) if m]}")
if struct.unpack('<84h', open(d + '/RECCNT.DAT', 'rb').read())[0] != 178:
    problems.append("live count")
log = open(d + '/LOG01.DAT', 'rb').read()
if len(log) != 178 * 145:
    problems.append(f"LOG01.DAT is {len(log)} bytes")
rec = log[177 * 145:]
sid = rec[24:24 + rec[23]].decode()
if sid != 'KBS evening'.ljust(19):
    problems.append(f"record 178 station {sid!r}")
if problems:
    print(problems, file=sys.stderr)
    sys.exit(1)
PY

# The next evening: the same log, the same place, the same marks.
run_kav 2
wait_for "Active Log:SAMPLE"
wait_for "+-Mode:M"
wait_cursor "  42 $today"
[ "$(row 6 | cut -c1-4)" = "  42" ] || fail "the log did not open at its place: $(row 6)"
[ "$(marked_lines | cut -c1-4 | tr '\n' ' ')" = "  42   43 " ] || fail "marks after the restart: $(marked_lines)"
send Up; wait_cursor "  41 $today"
cursor_line | grep -qF "6155.00 KBS evening" || fail "the logged entry: $(cursor_line)"
type_text "q"
wait_for "RUN2 EXIT=0" 50 || fail "kav did not end with code 0 the second time"
[ "$(trace_commands "$tr" | tail -6 | tr '\n' ' ')" = "I0 I1 I0 H1 X1 H0 " ] ||
  fail "end of the second trace: $(trace_commands "$tr" | tail -8 | tr '\n' ' ')"
echo "evening with an NRD-535: ok"
