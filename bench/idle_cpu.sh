#!/usr/bin/env bash
# Prints the CPU KAV uses while it sits idle on its main screen: 10 s in a real terminal
# (tmux), in demo mode, or against the receiver simulator with --rxsim 535|525.
#   bench/idle_cpu.sh [BUILD_DIR] [--rxsim TYPE]
# Targets: below 0.5% of one core in demo mode, below 1% with a receiver on a line paced
# at its bit rate (kav-rxsim --line-speed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
rxsim=""
while [ $# -gt 0 ]; do
  case $1 in
    --rxsim) rxsim=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
secs=${IDLE_SECONDS:-10}
dir=$(mktemp -d)
sock="kav-idle-$$"
sim_pid=""
cleanup() {
  tmux -L "$sock" send-keys q 2>/dev/null && sleep 1
  tmux -L "$sock" kill-server 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  sleep 0.2
  rm -rf "$dir"
}
trap cleanup EXIT

cp "$root"/data/* "$dir"/
"$build/kav" --dir "$dir" --demo-setup
args=(--dir "$dir")
if [ -n "$rxsim" ]; then
  "$build/kav-rxsim" --type "$rxsim" --line-speed --link "$dir/rx" >"$dir/rxsim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$dir/rx" ] && break; sleep 0.1; done
  python3 - "$dir/CONFIG.DAT" "$rxsim" <<'PY'
import struct, sys
p, t = sys.argv[1], int(sys.argv[2])
b = bytearray(open(p, 'rb').read())
b[0] = 1
b[1:3] = struct.pack('<h', t)
b[518] = 1
b[519:521] = struct.pack('<h', t)
open(p, 'wb').write(bytes(b))
PY
  args+=(--com1 "$dir/rx")
fi
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "env TERM=xterm-256color LANG=C.UTF-8 $build/kav ${args[*]}; sleep 5"
sleep 3
pid=$(pgrep -n -f "$build/kav --dir $dir" || true)
[ -n "$pid" ] || { echo "kav did not start"; tmux -L "$sock" capture-pane -p; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$secs"
t1=$(ticks); s1=$(date +%s.%N)
goal=$([ -n "$rxsim" ] && echo 1.0 || echo 0.5)
python3 -c "t=($t1-$t0)/$hz; w=$s1-$s0; what='NRD-$rxsim via kav-rxsim --line-speed' if '$rxsim' else 'demo'; print(f'idle CPU of kav ({what}): {100*t/w:.2f}% of one core over {w:.1f} s (goal: below $goal%)')"
if [ -n "$sim_pid" ]; then
  st=$(awk '{print $14 + $15}' "/proc/$sim_pid/stat" 2>/dev/null || echo 0)
  echo "(kav-rxsim used $st ticks in all)"
fi
