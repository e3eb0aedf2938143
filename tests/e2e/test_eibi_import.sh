#!/usr/bin/env bash
# An EiBi schedule becomes a log: J, I, E, the sample file, a log name, the choices for
# 5900-6200 kHz on all days. The log shows that band in frequency order with names and
# times; a sort by time and frequency and back by frequency and time reorders it, and an
# export writes it as lines.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
ready_folder
cp "$here/../fixtures/schedule-sample.csv" "$dir/"

list_freqs() { screen | sed -n 6,24p | grep -oE ' [0-9]{4,5}\.[0-9]{2} ' | tr -d ' ' | tr '\n' ' '; }

start_pane
type_text "$KAV --dir $dir --graphics none; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!" || fail "no start screen"
type_text "J"
wait_for "Journal: S(elect" || fail "journal menu not shown"
type_text "I"
wait_for "N(ew TRS format, E(iBi schedule (CSV), Q(uit" || fail "import menu without the EiBi line"
type_text "E"
wait_for "Enter filename for Import file:" || fail "file name prompt"
type_text "schedule-sample.csv"; send Enter
wait_for "Enter the name for this log:" || fail "log name prompt"
row 1 | grep -qF "[EIBI  ]" || fail "suggested name missing: $(row 1)"
type_text "BAND49"; send Enter
wait_for "Lowest frequency in kHz, Enter for 2500:" || fail "lowest frequency question"
screen | grep -qF "The schedule holds 50 transmissions from 2500 to 21470 kHz." || fail "range help"
type_text "5900"; send Enter
wait_for "Highest frequency in kHz, Enter for 21470:" || fail "highest frequency question"
type_text "6200"; send Enter
wait_for "Select the day: A(ll days, T(oday" || fail "day question"
type_text "A"
wait_for "Target areas:" || fail "targets question"
send Enter
wait_for "Languages:" || fail "languages question"
send Enter
wait_for "Crunch duplicate entries?" || fail "crunch question"
type_text "N"
wait_for "E(iBi schedule (CSV), Q(uit" || fail "import menu not shown again"
type_text "Q"
wait_for "Journal: S(elect" || fail "journal menu not shown again"
screen | grep -qE "BAND49 +14" || fail "the log list does not show BAND49 with 14 entries"
type_text "Q"
wait_for "to switch to" || fail "no switch prompt"
send Enter
wait_for "Active Log:BAND49" || fail "BAND49 is not the active log"

# The band in frequency order, then start time; names, times, sites as the list shows them.
by_freq="5905.00 5910.00 5950.00 5975.00 5975.00 6005.00 6030.00 6040.00 6070.00 6095.00 6155.00 6160.00 6180.00 6195.00 "
[ "$(list_freqs)" = "$by_freq" ] || fail "frequencies in list order: $(list_freqs)"
rows=$(screen | sed -n 6,24p)
for want in "1300 1400  5905.00 Radio Mayak         RUS /SAM" \
            "0500 0600  5975.00 BBC World Service   G /ASC" \
            "0600 0700  5975.00 BBC World Service   G /ASC" \
            "2300 0100  6040.00 Radio Marti         USA /GRV" \
            "0000 2400  6180.00 Rádio Nacional da A B"; do
  grep -qF "$want" <<<"$rows" || fail "list line missing: $want"
done

# S: by time, then frequency; then back by frequency, then time.
type_text "S"
wait_for "Sort - Primary field:" || fail "sort prompt"
type_text "T"
wait_for "Sort - Secondary field:" || fail "secondary sort prompt"
type_text "F"
by_time="5950.00 6030.00 6070.00 6095.00 6160.00 6180.00 5975.00 5975.00 6155.00 5905.00 6005.00 6195.00 5910.00 6040.00 "
for _ in $(seq 1 50); do [ "$(list_freqs)" = "$by_time" ] && break; sleep 0.1; done
[ "$(list_freqs)" = "$by_time" ] || fail "after the T/F sort: $(list_freqs)"
type_text "S"
wait_for "Sort - Primary field:" || fail "sort prompt"
type_text "F"
wait_for "Sort - Secondary field:" || fail "secondary sort prompt"
type_text "T"
for _ in $(seq 1 50); do [ "$(list_freqs)" = "$by_freq" ] && break; sleep 0.1; done
[ "$(list_freqs)" = "$by_freq" ] || fail "after the F/T sort: $(list_freqs)"

# The export: one line an entry, in the list's order.
type_text "J"
wait_for "Journal: S(elect" || fail "journal menu"
type_text "E"
wait_for "Enter filename for Export file:" || fail "export prompt"
type_text "BAND49"; send Enter
wait_for "Journal: S(elect" || fail "journal menu after the export"
type_text "Q"
wait_for "to switch to" || fail "no switch prompt"
send Enter
wait_for "Active Log:BAND49" || fail "BAND49 is not active after the export"
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not end with exit code 0"

out="$dir/BAND49.log"
[ -f "$out" ] || fail "no export file"
[ "$(wc -l <"$out")" -eq 14 ] || fail "export lines: $(wc -l <"$out")"
exported=$(cut -c18-25 "$out" | tr -d ' ' | tr '\n' ' ')
[ "$exported" = "$by_freq" ] || fail "exported frequencies: $exported"
grep -qE "^[0-9]{6} 1300 1400  5905\.00 Radio Mayak {9}RUS /SAM {20}R to As Mo-Fr {57}A W S N$" "$out" ||
  fail "exported line: $(sed -n 1p "$out")"
echo "eibi import: ok"
