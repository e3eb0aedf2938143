#!/usr/bin/env bash
# Figures for a rig through Hamlib (not a test: it prints what it measures).
#  1. Idle CPU of KAV with a rig on rigctld (the readout polled): goal below 1% of a core.
#  2. Scan steps a second, S(can over four marked entries with no station on the air:
#     KAV on the NRD-535 link itself against KAV through rigctld (Hamlib's NRD-535
#     backend) to the same simulator at line speed; the ratio, and where the time goes
#     (the commands and line bytes a step costs, from the simulator's trace).
# Usage: bench/rig_figures.sh [BUILD]   (default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$root/build}
KAV=$BUILD/kav
RXSIM=$BUILD/kav-rxsim
source "$root/tests/e2e/lib.sh"
source "$root/tests/e2e/rig_lib.sh"
work=$(mktemp -d)
trap 'stop_pane; stop_rigctld; stop_rxsim; remove_dir "$work"' EXIT
IDLE_S=${IDLE_S:-10}
SCAN_S=${SCAN_S:-15}

# CPU seconds (user + system) of a process so far.
cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$1/stat"; }
kav_pid() { pgrep -n -f "^$KAV --dir $1" ; }

run_kav() {   # run_kav DIR ARGS...: KAV in the pane
  local d=$1
  shift
  send "clear" Enter
  type_text "$KAV --dir $d $* --graphics none; echo EXIT=\$?"
  send Enter
  wait_for "Voice of Korea" 300 || { echo "KAV did not start"; exit 1; }
  sleep 1
}

quit_kav() { type_text "Q"; wait_for "EXIT=" 100 || true; }

# Steps a second of an S(can with nothing on the air: tunes counted in the trace.
scan_rate() {   # scan_rate TRACE PATTERN: prints steps/s, commands/step, bytes/step
  local tr=$1 pat=$2
  send Home
  sleep 0.3
  mark_all_four
  step_mode S
  local before
  before=$(wc -l <"$tr")
  type_text "+"
  sleep "$SCAN_S"
  # How long a key takes to end the scan, as the screen shows it.
  local t0 t1
  t0=$(date +%s%N)
  type_text "x"
  for _ in $(seq 1 500); do screen | grep -qF "Scanning:" || break; sleep 0.01; done
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000)) >"$work/key_ms.$pat"
  sleep 1
  tail -n +"$((before + 1))" "$tr" >"$work/scan.trace"
  awk -v pat="$pat" -v secs="$SCAN_S" '
    { cmd = $2; if (cmd ~ pat) steps++; n++; bytes += length(cmd) + 1 }
    END { if (steps == 0) steps = 1; printf "%.2f %.1f %.0f\n", steps / secs, n / steps, bytes / steps }' "$work/scan.trace"
}

# The commands of a step by their letter, and the time the line was silent before each
# kind (the gap since the command before it): where a step's time goes.
command_mix() {   # command_mix PATTERN
  awk -v pat="$1" '
    { t = $1; cmd = $2; k = substr(cmd, 1, 1); if ($3 == "(not") k = k "(unanswered)";
      if (cmd ~ pat) steps++; if (NR > 1) { gap[k] += t - last }; count[k]++; last = t }
    END { if (steps == 0) steps = 1;
          for (k in count) printf "    %-15s %5.1f a step, %6.0f ms of silence before them\n", k, count[k] / steps, gap[k] * 1000 / steps }' \
    "$work/scan.trace" | sort -t, -k2 -nr | head -8
}

mkdir -p "$work/sim"
: >"$work/band"   # no station anywhere
start_rxsim "$work/sim" 535 --line-speed --band "$work/band"
tr=$work/sim/trace.txt
pty=$(readlink -f "$work/sim/rx")
start_pane

# ---- 1. Idle CPU with a rig on rigctld -------------------------------------------------
start_rigctld "$work/rigctld.log" -m 6006 -r "$pty" -s 4800
four_stations "$work/rig"
run_kav "$work/rig" --rig 2 --rig-port "127.0.0.1:$RIG_PORT"
pid=$(kav_pid "$work/rig")
c0=$(cpu_s "$pid"); p0=$(wc -l <"$tr")
sleep "$IDLE_S"
c1=$(cpu_s "$pid"); p1=$(wc -l <"$tr")
idle=$(awk -v a="$c0" -v b="$c1" -v s="$IDLE_S" 'BEGIN { printf "%.2f", (b - a) * 100 / s }')
polls=$(awk -v a="$p0" -v b="$p1" -v s="$IDLE_S" 'BEGIN { printf "%.1f", (b - a) / s }')

# ---- 2. Scan steps a second -------------------------------------------------------------
read -r rig_rate rig_cmds rig_bytes < <(scan_rate "$tr" '^F')
rig_mix=$(command_mix '^F')
quit_kav
stop_rigctld

four_stations "$work/jrc"
set_receiver "$work/jrc" 535
run_kav "$work/jrc" --com1 "$pty"
read -r jrc_rate jrc_cmds jrc_bytes < <(scan_rate "$tr" '^S199')
jrc_mix=$(command_mix '^S199')
quit_kav

line_ms() { awk -v b="$1" 'BEGIN { printf "%.0f", b * 10 * 1000 / 4800 }'; }
echo "Idle CPU, rig on rigctld (NRD-535 backend):  ${idle}% of a core   (goal: below 1%)"
echo "  commands the simulator took while idle:      ${polls} a second  (the poll: at most 10)"
echo "Scan steps a second (S(can, no station, ${SCAN_S} s, line speed 4800 bit/s):"
printf '  %-28s %8s %14s %12s %14s\n' "" "steps/s" "commands/step" "bytes/step" "line ms/step"
printf '  %-28s %8s %14s %12s %14s\n' "NRD-535 link (KAV direct)" "$jrc_rate" "$jrc_cmds" "$jrc_bytes" "$(line_ms "$jrc_bytes")"
printf '  %-28s %8s %14s %12s %14s\n' "rigctld -m 6006 (Hamlib)" "$rig_rate" "$rig_cmds" "$rig_bytes" "$(line_ms "$rig_bytes")"
awk -v a="$jrc_rate" -v b="$rig_rate" 'BEGIN { if (b > 0) printf "  ratio direct / rigctld: %.2f\n", a / b }'
echo "A key ends the scan after (screen to screen, tmux polled every 10 ms; goal: within 500 ms):"
echo "  NRD-535 link: $(cat "$work/key_ms.^S199") ms   rigctld: $(cat "$work/key_ms.^F") ms"
echo "  (commands and bytes sent to the receiver a step, from the simulator's trace; the"
echo "   replies come on top.)"
echo "Where a step's time goes (commands by their letter, and the line's silence before them):"
echo "  NRD-535 link:"
echo "$jrc_mix"
echo "  rigctld -m 6006:"
echo "$rig_mix"
