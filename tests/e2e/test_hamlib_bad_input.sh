#!/usr/bin/env bash
# Rig options and RIG.CFG that cannot work: a model Hamlib does not know, a serial port
# that is not there, a host that refuses the connection, a peer that answers garbage or
# closes the connection at once, RIG.CFG with garbage or without its model. Each gives a
# clear message and an exit code at once (no hang, no crash), and a data folder that did
# not exist is not created; --list-rigs lists Hamlib's models and --rig none forgets the
# rig.
set -euo pipefail
KAV=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/rig_lib.sh"
work=$(mktemp -d)
peer_pid=""
trap '[ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null; remove_dir "$work"' EXIT

# expect_exit CODE TEXT ARGS...: kav ARGS ends within 20 s with CODE, TEXT on stderr, and
# the folder $work/none still does not exist.
expect_exit() {
  local code=$1 text=$2 rc=0
  shift 2
  timeout 20 "$KAV" --dir "$work/none" --graphics none "$@" </dev/null >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = "$code" ] || { cat "$work/err" >&2; echo "FAIL: kav $* ended with $rc, not $code" >&2; exit 1; }
  grep -qF -- "$text" "$work/err" || { cat "$work/err" >&2; echo "FAIL: kav $*: no '$text'" >&2; exit 1; }
  [ ! -e "$work/none" ] || { echo "FAIL: kav $* touched the data folder" >&2; exit 1; }
}

# A peer on a free port: "garbage" answers every line with noise, "close" hangs up.
start_peer() {
  python3 - "$1" >"$work/peer_port" <<'PY' &
import socket, sys, threading
mode = sys.argv[1]
s = socket.socket()
s.bind(("127.0.0.1", 0)); s.listen(5)
print(s.getsockname()[1], flush=True)
def serve(c):
    try:
        while mode == "garbage":
            if not c.recv(4096): break
            c.sendall(b"\x01garbage \xff\xfe 12abc\nRPRT x\n" * 3)
    except OSError:
        pass
    c.close()
while True:
    c, _ = s.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
PY
  peer_pid=$!
  for _ in $(seq 1 50); do [ -s "$work/peer_port" ] && break; sleep 0.1; done
  peer_port=$(cat "$work/peer_port")
}
stop_peer() { kill "$peer_pid" 2>/dev/null || true; wait "$peer_pid" 2>/dev/null || true; peer_pid=""; }

expect_exit 2 "Hamlib has no rig model 99999" --rig 99999
expect_exit 2 "--rig takes a Hamlib model number" --rig twelve
expect_exit 2 "--rig-speed takes a bit rate" --rig 6006 --rig-speed fast
expect_exit 2 "--rig-port and --rig-speed need --rig MODEL" --rig-port /dev/ttyS0
expect_exit 1 "Com port failure" --rig 6006 --rig-port "$work/no-such-tty"
sed -n 2p "$work/err" | grep -qF "$work/no-such-tty: " || { cat "$work/err"; echo "FAIL: no reason for the missing port"; exit 1; }
expect_exit 1 "Com port failure" --rig 2 --rig-port "127.0.0.1:$(free_port)"
sed -n 2p "$work/err" | grep -qE "^127\.0\.0\.1:[0-9]+: .+" || { cat "$work/err"; echo "FAIL: no reason for the refused host"; exit 1; }
[ "$(wc -l <"$work/err")" -le 3 ] || { cat "$work/err"; echo "FAIL: Hamlib's debugging in the message"; exit 1; }
start_peer garbage
expect_exit 1 "Com port failure" --rig 2 --rig-port "127.0.0.1:$peer_port"
stop_peer
start_peer close
expect_exit 1 "Com port failure" --rig 2 --rig-port "127.0.0.1:$peer_port"
stop_peer

# RIG.CFG in a folder of its own.
cfg=$work/cfg
mkdir -p "$cfg"
"$KAV" --dir "$cfg" --demo-setup >/dev/null
for text in "garbage" "port=/dev/ttyS0" "model=2
speed=-1" "model=2
colour=red"; do
  printf '%s\n' "$text" >"$cfg/RIG.CFG"
  rc=0
  timeout 20 "$KAV" --dir "$cfg" --graphics none </dev/null >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = 2 ] || { cat "$work/err"; echo "FAIL: RIG.CFG [$text] ended with $rc"; exit 1; }
  grep -qF "$cfg/RIG.CFG: " "$work/err" || { cat "$work/err"; echo "FAIL: the message does not name RIG.CFG"; exit 1; }
  grep -qF -- "--rig none" "$work/err" || { cat "$work/err"; echo "FAIL: the way out is not named"; exit 1; }
done
grep -qF "no model= line" <(printf 'port=x\n' >"$cfg/RIG.CFG"; "$KAV" --dir "$cfg" --graphics none </dev/null 2>&1 || true) ||
  { echo "FAIL: a RIG.CFG without model is not named as such"; exit 1; }

# --rig none forgets the rig; --list-rigs lists Hamlib's models.
rc=0
"$KAV" --dir "$cfg" --rig none --demo-setup >/dev/null 2>&1 || rc=$?
[ ! -e "$cfg/RIG.CFG" ] || { echo "FAIL: --rig none left RIG.CFG"; exit 1; }
"$KAV" --list-rigs >"$work/rigs"
grep -qE '^ +1 +Hamlib +Dummy' "$work/rigs" || { head "$work/rigs"; echo "FAIL: no dummy rig listed"; exit 1; }
grep -qE '^ +6006 +JRC +NRD-535' "$work/rigs" || { echo "FAIL: no NRD-535 listed"; exit 1; }
echo "hamlib bad input: OK"
