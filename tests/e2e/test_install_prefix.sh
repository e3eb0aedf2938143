#!/usr/bin/env bash
# cmake --install under a prefix of the listener's choice puts everything below it, and
# the installed program finds its shipped files there from an empty data folder.
set -euo pipefail
KAV=$1
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool cmake
base=$(mktemp -d)
trap 'stop_pane; rm -rf "$base"' EXIT
prefix="$base/pre fix"
touch "$base/stamp"
sleep 1   # so that anything the install writes is newer than the stamp
cmake --install "$BUILD" --prefix "$prefix" >"$base/install.log" 2>&1 || { cat "$base/install.log"; fail "cmake --install failed"; }

# Every file it names lies under the prefix, and nothing new appeared in the places an
# absolute destination would have put it.
while IFS= read -r f; do
  [[ "$f" == "$prefix/"* ]] || fail "installed outside the prefix: $f"
done < <(grep -oE '(Installing|Up-to-date): .*' "$base/install.log" | sed -E 's/^[A-Za-z-]+: //')
outside=$(find /usr/local /usr/share/kav /usr/share/man/man1 /etc -xdev -newer "$base/stamp" \
            \( -name 'kav*' -o -name '*.CMD' -o -name '*.TXT' -o -name 'KAV.DOC' -o -name 'SAMPLE.log' \) \
            2>/dev/null || true)
[ -z "$outside" ] || fail "files written outside the prefix: $outside"
for f in bin/kav bin/kav-rxsim share/kav/SUMMARY.CMD share/kav/SAMPLE.log share/kav/KAV.DOC \
         share/kav/TEMPLATE.TXT share/kav/BAND.TXT share/man/man1/kav.1; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done

# The installed program, from an empty data folder and elsewhere than the sources.
data="$base/data"
"$prefix/bin/kav" --dir "$data" --demo-setup 2>/dev/null
start_pane
type_text "cd / && '$prefix/bin/kav' --dir '$data' --graphics none; echo EXIT=\$?"
send Enter
wait_for "Welcome to KAV!" || fail "no main screen"
import_sample || fail "the installed program did not find SAMPLE.log"
help_all || fail "the installed program did not find SUMMARY.CMD"
type_text "Q"
wait_for "EXIT=0" || fail "kav did not end with 0"
echo "install under a prefix: ok"
