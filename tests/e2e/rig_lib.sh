# Helpers for the scenarios with a rig through Hamlib: Hamlib's own rigctld on a free
# local port (started and stopped by the scenario), and a data folder with four stations.
# Source after lib.sh.
RIGCTLD_PID=""
RIG_PORT=""

# A TCP port nobody listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# start_rigctld LOG RIGCTLD-OPTION...: rigctld on 127.0.0.1:RIG_PORT, ready to answer.
start_rigctld() {
  local log=$1
  shift
  RIG_PORT=$(free_port)
  rigctld -T 127.0.0.1 -t "$RIG_PORT" "$@" >"$log" 2>&1 &
  RIGCTLD_PID=$!
  for _ in $(seq 1 100); do
    if python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2).close()' "$RIG_PORT" 2>/dev/null; then
      return 0
    fi
    kill -0 "$RIGCTLD_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "FAIL: rigctld did not come up" >&2
  cat "$log" >&2
  return 1
}

stop_rigctld() {
  if [ -n "$RIGCTLD_PID" ]; then
    kill "$RIGCTLD_PID" 2>/dev/null || true
    wait "$RIGCTLD_PID" 2>/dev/null || true
    RIGCTLD_PID=""
  fi
}

# rig CMD...: one rigctl call to the scenario's rigctld (a second client beside KAV).
rig() { rigctl -m 2 -r "127.0.0.1:$RIG_PORT" "$@"; }

# four_stations DIR: a demo set-up (no JRC receiver) with log SAMPLE of four stations at
# 6000, 7325, 9580 and 11750 kHz, AM WIDE, the third with AGC SLOW; threshold 123 and the
# S-meter display on.
four_stations() {
  mkdir -p "$1"
  cp "$E2E_DATA/SUMMARY.CMD" "$E2E_DATA/TEMPLATE.TXT" "$1/"
  python3 - "$1" <<'PY'
import math, struct, sys, time
d = sys.argv[1]

def real6(v):
    if v == 0: return bytes(6)
    e = math.floor(math.log2(v)); m = round((v / 2 ** e - 1) * 2 ** 39)
    if m >= 2 ** 39: e += 1; m = 0
    return bytes([e + 129]) + m.to_bytes(5, 'little')

def pstr(s, width):
    b = s.encode('ascii')[:width]
    return bytes([len(b)]) + b + bytes(width - len(b))

cfg = bytearray(537)
cfg[0] = 0; cfg[1:3] = struct.pack('<h', 535)
cfg[4:6] = struct.pack('<h', time.gmtime().tm_hour - time.localtime().tm_hour)
cfg[518] = 0; cfg[519:521] = struct.pack('<h', 535)
open(d + '/CONFIG.DAT', 'wb').write(cfg)
open(d + '/@MONITOR.DAT', 'w').write('C')
entries = [
    (6000.0, 'Radio Habana Cuba  ', 'Bauta, Cuba', 4, 2, 1),
    (7325.0, 'Radio Romania Int. ', 'Tiganesti, Romania', 4, 2, 1),
    (9580.0, 'Radio Australia    ', 'Shepparton, Australia', 4, 2, 2),
    (11750.0, 'Voice of Korea     ', 'Kujang, North Korea', 4, 2, 1),
]
with open(d + '/LOG01.DAT', 'wb') as f:
    for fr, sid, loc, mode, bw, agc in entries:
        f.write(pstr('261222', 6) + pstr('0000', 4) + pstr('2359', 4) + real6(fr) +
                pstr(sid, 19) + pstr(loc, 27) + pstr('', 69) + bytes([mode, bw, agc, 0]))
cat = bytearray(1152)
cat[0] = 1; cat[1] = 1
cat[2:2 + 13] = pstr('SAMPLE', 8) + struct.pack('<hh', len(entries), 1)
struct.pack_into('<hhhhhh', cat, 1094, 123, 9999, 9999, 9999, 9999, 0)
cat[1108:1110] = struct.pack('<h', 100)
cat[1112:1118] = real6(5.0)
struct.pack_into('<h', cat, 1110, 10)
struct.pack_into('<hhh', cat, 1118, 1, 150, 0)
open(d + '/LOGLIST.DAT', 'wb').write(cat)
PY
}

# The hit count of a station's record (1-based) in STAT01.DAT.
hit_count() {
  python3 -c "import struct,sys; b=open(sys.argv[1],'rb').read(); print(struct.unpack_from('<h', b, 18*(int(sys.argv[2])-1))[0])" "$1/STAT01.DAT" "$2"
}

# mark_all_four: the cursor on the first entry, Enter marks, Down moves on.
mark_all_four() {
  for i in 1 2 3 4; do
    send Enter
    sleep 0.2
    [ "$i" -lt 4 ] && send Down && sleep 0.2
  done
  return 0
}

# step_mode LETTER: I and the +/- mode's letter, shown on the bottom line.
step_mode() {
  type_text "I"
  wait_for "+ / - Mode select: F(req, N(ext, M(ark, S(can, T(imer)" 30 || fail "no mode prompt"
  type_text "$1"
  wait_for "+-Mode:$1" 30 || fail "+/- mode $1 not shown"
}
