#!/usr/bin/env bash
# A first start in an empty folder: the colour question, the set-up dialog, the main
# screen, Q, and a terminal that is itself again afterwards.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
dir=$(mktemp -d)
trap 'stop_pane; rm -rf "$dir"' EXIT

start_pane
type_text "cd $dir && $KAV --dir $dir; echo EXIT=\$?; stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)\$' | tr '\n' ' '; echo"
send Enter
wait_for "To use color in this program, type 'C' otherwise hit ENTER"
type_text "C"
wait_for "Enter com port number (0=demo, 1=COM1:, 2=COM2:):"
type_text "0"; send Enter
wait_for "Enter receiver type (525 or 535):"
type_text "525"; send Enter
wait_for "Do you have a KIWA MAP unit? (y=yes):"
type_text "Y"
wait_for "Enter the hour only (not minutes) in GMT"
hour=$(date -u +%H)
type_text "$hour"; send Enter
wait_for "enable compressed print"
type_text "27 103"; send Enter
wait_for "restore normal print"
type_text "27 80"; send Enter
wait_for "Do you have a 2nd NRD radio you wish to control?"
type_text "N"
sleep 0.5
screen | grep -qF "Do you have a 2nd NRD" && fail "dialog still on screen after the last answer"
type_text "Q"
wait_for "EXIT=0" 50 || fail "kav did not exit with code 0"
wait_for "icanon echo" 20 || fail "terminal modes not restored"
[ "$(cursor_visible)" = "1" ] || fail "cursor left hidden"

size=$(stat -c %s "$dir/CONFIG.DAT")
[ "$size" = 537 ] || fail "CONFIG.DAT is $size bytes"
offset=$(( 10#$hour - 10#$(date +%H) ))
python3 - "$dir/CONFIG.DAT" "$offset" <<'PY' || fail "CONFIG.DAT bytes"
import struct, sys
b = open(sys.argv[1], 'rb').read()
off = int(sys.argv[2])
exp = bytearray(537)
exp[0] = 0
exp[1:3] = struct.pack('<h', 525)
exp[3] = 1
exp[4:6] = struct.pack('<h', off)
exp[6:9] = bytes([2, 27, 103])
exp[262:265] = bytes([2, 27, 80])
exp[518] = 0
exp[519:521] = struct.pack('<h', 525)
if b != bytes(exp):
    diff = [i for i in range(537) if b[i] != exp[i]]
    print("differences at", diff[:20], file=sys.stderr)
    sys.exit(1)
PY
[ "$(cat "$dir/@MONITOR.DAT")" = "C" ] || fail "@MONITOR.DAT"
echo "first start: ok"
