#!/usr/bin/env bash
# Installs the Debian packages KAV needs to build and test, when they are missing.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libncurses-dev libsdl2-dev libpng-dev libgtest-dev
      libbenchmark-dev tmux xvfb xauth python3 clang)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
