#!/usr/bin/env bash
# Hamlib's own rigctl (model 6006, the NRD-535) against kav-rxsim on a line paced at
# 4800 bit/s: every query it sends is answered, so 20 frequency reads need no time-outs,
# and its channel select and channel read (E, e) work. The simulator's trace shows the
# power query "T" and the channel read "L".
set -euo pipefail
BUILD=$2
RXSIM=$BUILD/kav-rxsim
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool rigctl python3
[ -x "$RXSIM" ] || { echo "FAIL: no $RXSIM"; exit 1; }
work=$(mktemp -d)
trap 'stop_rxsim; rm -rf "$work"' EXIT

start_rxsim "$work" 535 --line-speed

# One rigctl run, 20 "f" calls: a time-out costs 250 ms each, so 2 s is far above what
# the line needs (a query and a 14-byte report take about 35 ms) and far below 20 of them.
t0=$(date +%s.%N)
out=$(rigctl -m 6006 -r "$work/rx" $(printf 'f %.0s' $(seq 20)))
t1=$(date +%s.%N)
secs=$(python3 -c "print(f'{$t1 - $t0:.2f}')")
[ "$(grep -c '^9580000$' <<<"$out")" -eq 20 ] || { echo "FAIL: 20 frequencies expected, got:"; echo "$out"; exit 1; }
python3 -c "import sys; sys.exit(0 if $secs < 2.0 else 1)" || { echo "FAIL: 20 frequency reads took $secs s"; exit 1; }
echo "20 frequency reads: $secs s"

# A vacant channel selected, then read back as the current channel.
out=$(rigctl -m 6006 -r "$work/rx" E 5 e)
[ "$out" = "5" ] || { echo "FAIL: E 5 / e gave: $out"; exit 1; }

cmds=$(trace_commands "$work/trace.txt")
for c in T L C005; do
  grep -qx "$c" <<<"$cmds" || { echo "FAIL: the trace has no $c"; echo "$cmds"; exit 1; }
done
if grep -q "not taken" "$work/trace.txt"; then
  echo "FAIL: the simulator refused a command of rigctl:"; grep "not taken" "$work/trace.txt"; exit 1
fi
echo "PASS"
