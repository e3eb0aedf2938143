#!/usr/bin/env bash
# cpack -G DEB makes a Debian package with both programs, the shipped files and the
# manual page, depending on the libraries the programs use.
set -euo pipefail
BUILD=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
need_tool cpack dpkg-deb dpkg-shlibdeps
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
(cd "$base" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$base/out" >"$base/cpack.log" 2>&1) ||
  { cat "$base/cpack.log"; fail "cpack failed"; }
deb=$(ls "$base"/out/kav_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$base/cpack.log"; fail "no kav_*.deb made"; }
contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
for f in ./usr/bin/kav ./usr/bin/kav-rxsim ./usr/share/kav/SUMMARY.CMD ./usr/share/kav/TEMPLATE.TXT \
         ./usr/share/kav/BAND.TXT ./usr/share/kav/KAV.DOC ./usr/share/kav/SAMPLE.log \
         ./usr/share/man/man1/kav.1; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f: $contents"
done
grep -vE '^\./usr/' <<<"$contents" | grep -vxF './' && fail "the package puts files outside /usr"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libncursesw libsdl2 libpng libstdc++ libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = kav ] || fail "the package is not called kav"
echo "package: $(basename "$deb"), Depends: $depends"
