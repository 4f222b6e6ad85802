#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those that are missing).
set -euo pipefail
# xvfb, x11-utils and xdotool: the tests that run the real program on an X display.
packages=(g++ cmake make qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev python3 python3-pil
          xvfb x11-utils xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
