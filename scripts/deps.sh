#!/usr/bin/env bash
# Checks for what KAV needs and installs only what is missing, from Debian's packages.
#   scripts/deps.sh run     building and running KAV (the default)
#   scripts/deps.sh test    the same and what the tests need
#   scripts/deps.sh sim     the same as run and python3 (tools/rxsim/kav-with-rxsim)
#   scripts/deps.sh package the same as run and dpkg-dev (cpack -G DEB)
#   scripts/deps.sh fuzz    the same as run and clang for the fuzzers
#   scripts/deps.sh bench   the same as run and Google Benchmark
# Each need is a command or a pkg-config module, with the Debian package that gives it.
# Without apt-get, what is missing is listed and the script stops.
set -euo pipefail
profile=${1:-run}

run=(cmd:cmake=cmake cmd:c++=g++ cmd:make=make cmd:pkg-config=pkg-config
     pc:ncursesw=libncurses-dev pc:sdl2=libsdl2-dev pc:libpng=libpng-dev
     pc:chafa=libchafa-dev pc:hamlib=libhamlib-dev)
case "$profile" in
  run) needs=("${run[@]}") ;;
  test) needs=("${run[@]}" pc:gtest=libgtest-dev cmd:tmux=tmux cmd:Xvfb=xvfb
               cmd:xwininfo=x11-utils cmd:python3=python3 cmd:dpkg-deb=dpkg cmd:dpkg-shlibdeps=dpkg-dev cmd:mount=mount
               cmd:rigctld=libhamlib-utils cmd:rigctl=libhamlib-utils
               cmd:xterm=xterm cmd:import=imagemagick cmd:xdotool=xdotool) ;;
  sim) needs=("${run[@]}" cmd:python3=python3) ;;
  package) needs=("${run[@]}" cmd:dpkg-shlibdeps=dpkg-dev) ;;
  fuzz) needs=("${run[@]}" cmd:clang++=clang) ;;
  bench) needs=("${run[@]}" pc:benchmark=libbenchmark-dev) ;;
  *) echo "deps.sh: unknown profile '$profile' (run, test, sim, package, fuzz or bench)" >&2; exit 2 ;;
esac

have() {
  local kind=${1%%:*} name=${1#*:}
  case "$kind" in
    cmd) command -v "$name" >/dev/null 2>&1 ;;
    pc) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$name" ;;
  esac
}

missing=() what=()
for need in "${needs[@]}"; do
  check=${need%%=*} package=${need#*=}
  have "$check" && continue
  what+=("${check#*:} ($package)")
  [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "KAV needs: ${what[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "deps.sh: this machine has no apt-get. Install these with its own package manager" >&2
  echo "(the names are Debian's), then run the command again: ${missing[*]}" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}"
