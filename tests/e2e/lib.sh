# Helpers for the end-to-end scenarios: the real binary in a tmux pane of 80 x 25 or more.
# Usage: source lib.sh; start_pane; send ...; wait_for TEXT; screen; stop_pane
E2E_SOCK="kav-e2e-$$-$RANDOM"
E2E_W=${E2E_W:-80}
E2E_H=${E2E_H:-26}

start_pane() {
  tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x "$E2E_W" -y "$E2E_H" \
    "env -i PATH=$PATH HOME=${HOME:-/tmp} TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 bash --norc --noprofile"
  tmux -L "$E2E_SOCK" set-option -g status off >/dev/null
  sleep 0.3
}

stop_pane() { tmux -L "$E2E_SOCK" kill-server 2>/dev/null || true; }

send() { tmux -L "$E2E_SOCK" send-keys "$@"; }
type_text() { tmux -L "$E2E_SOCK" send-keys -l "$1"; }
screen() { tmux -L "$E2E_SOCK" capture-pane -p; }
cursor_visible() { tmux -L "$E2E_SOCK" display-message -p '#{cursor_flag}'; }

wait_for() {
  local text=$1 tries=${2:-100}
  for _ in $(seq 1 "$tries"); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: timed out waiting for: $text" >&2
  screen >&2
  return 1
}

fail() { echo "FAIL: $*" >&2; screen >&2; stop_pane; exit 1; }
