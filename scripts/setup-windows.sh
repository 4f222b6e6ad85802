#!/usr/bin/env bash
# Installs the Debian packages the Windows cross-build and its tests under Wine need (only those that are
# missing): MinGW-w64 with posix threads, ninja, Qt's host tools (moc, rcc, uic), zip, and Wine with an X
# server (Xvfb), xdotool and xprop to run and drive the window.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev-tools libcli11-dev zip unzip xz-utils)
if [ "${1:-}" != "--build-only" ]; then
  packages+=(wine wine64 xvfb xauth xdotool x11-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
fi
