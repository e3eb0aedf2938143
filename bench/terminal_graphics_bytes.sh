#!/usr/bin/env bash
# Prints the bytes a second KAV sends to the terminal while the spectral plot sweeps
# 5900-6200 kHz in 5 kHz steps against kav-rxsim (an NRD-535), for each form of the
# graphics in the terminal: symbols, sixel, kitty. The pane is a tmux pane of 120 x 40
# whose output is copied to a file; tmux does not tell its size in pixels, so sixel and
# kitty go at 640 x 480.
#   bench/terminal_graphics_bytes.sh [BUILD_DIR]
# Goals: at most 10 frames a second as symbols and 5 as pixels, and a figure that fits
# the link the listener has (a 1 Mbit/s ssh link carries about 120 kB/s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
secs=${BENCH_SECONDS:-10}
RXSIM=$build/kav-rxsim
KAV=$build/kav
source "$root/tests/e2e/lib.sh"
E2E_SOCK="kav-bytes-$$"

run_form() {
  local form=$1 out=$2
  ready_folder 535
  tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x 120 -y 40 \
    "env -i PATH=$PATH TERM=xterm-256color LANG=C.UTF-8 $KAV --dir $dir --com1 $dir/rx --graphics terminal --terminal-graphics $form; sleep 2"
  tmux -L "$E2E_SOCK" set-option -g status off >/dev/null
  wait_for "NRD-535D Status" >/dev/null
  send g; sleep 1; send s
  wait_for "Enter starting frequency" >/dev/null
  type_text 5900; send Enter; type_text 6200; send Enter; type_text 5; send Enter
  send Enter Enter Enter; type_text 0; send Enter
  sleep 2                                    # the sweep is under way
  tmux -L "$E2E_SOCK" pipe-pane -o "cat > $out"
  sleep "$secs"
  tmux -L "$E2E_SOCK" pipe-pane
  send q; sleep 0.5; send q; sleep 0.5; send q; sleep 1
  stop_pane
  stop_rxsim
  remove_dir "$dir"
  trap - EXIT
}

printf '%-8s %12s %10s %14s\n' form bytes/s frames/s "frame goal/s"
tmp=$(mktemp -d)
for form in symbols sixel kitty; do
  run_form "$form" "$tmp/$form.out"
  python3 - "$tmp/$form.out" "$form" "$secs" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
form, secs = sys.argv[2], float(sys.argv[3])
# Each frame of symbols ends by resetting the colours; a sixel frame is one DCS string,
# a kitty frame one image transmission (its first chunk names the action).
marker = {'symbols': b'\x1b[0m', 'sixel': b'\x1bP', 'kitty': b'\x1b_Ga=T'}[form]
goal = 10 if form == 'symbols' else 5
print(f"{form:8s} {len(data) / secs:12.0f} {data.count(marker) / secs:10.1f} {goal:14d}")
PY
done
rm -rf "$tmp"
