#!/usr/bin/env bash
# scripts/deps.sh looks at the commands and pkg-config modules and asks apt-get only for
# the packages of what is missing; without apt-get it names what is missing and stops.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deps="$here/../../scripts/deps.sh"
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH of links to the real tools, without tmux, and an apt-get that only notes its
# calls (as root deps.sh calls it directly, otherwise through sudo: both are noted).
bin="$base/bin"
mkdir "$bin"
for t in bash cmake c++ make pkg-config Xvfb xwininfo python3 dpkg-deb dpkg-shlibdeps mount rigctld rigctl id xterm import xdotool; do
  p=$(command -v "$t") || fail "the test itself needs $t"
  ln -s "$p" "$bin/$t"
done
for t in apt-get sudo; do
  printf '#!/bin/bash\necho "%s $*" >> "%s/calls"\n[ "%s" = sudo ] && exec "$@"\nexit 0\n' \
    "$t" "$base" "$t" >"$bin/$t"
  chmod +x "$bin/$t"
done

out=$(PATH="$bin" bash "$deps" test 2>&1) || fail "deps.sh failed with apt-get there: $out"
grep -qx "apt-get install -y -qq tmux" "$base/calls" || fail "apt-get was not asked for tmux alone: $(cat "$base/calls")"
[[ "$out" == *"tmux (tmux)"* ]] || fail "it did not say what was missing: $out"

# Everything there: apt-get is not called.
rm -f "$base/calls"
ln -s "$(command -v tmux)" "$bin/tmux"
PATH="$bin" bash "$deps" test >/dev/null 2>&1 || fail "deps.sh failed with everything there"
[ ! -e "$base/calls" ] || fail "apt-get was called although nothing is missing: $(cat "$base/calls")"
# The run profile does not need the test tools.
rm "$bin/tmux" "$bin/Xvfb"
PATH="$bin" bash "$deps" run >/dev/null 2>&1 || fail "the run profile asked for test tools"
[ ! -e "$base/calls" ] || fail "the run profile called apt-get: $(cat "$base/calls")"

# Without apt-get: a clear message naming the missing command and its package, code 1.
rm "$bin/apt-get" "$bin/sudo"
code=0
out=$(PATH="$bin" bash "$deps" test 2>&1) || code=$?
[ "$code" = 1 ] || fail "without apt-get the code is $code, not 1"
[[ "$out" == *"no apt-get"* && "$out" == *"tmux (tmux)"* && "$out" == *"Xvfb (xvfb)"* ]] ||
  fail "the message does not name what is missing: $out"
echo "deps.sh: ok"
