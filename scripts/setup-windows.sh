#!/usr/bin/env bash
# Installs the Debian packages the Windows cross-build and its tests under Wine need (only those that are
# missing): MinGW-w64 with posix threads, ninja, Qt's host tools (moc, rcc, uic), zlib for Windows (the PNG
# library's), zip, NSIS (makensis, the installer), and Wine with an X server (Xvfb), xdotool and xprop to run and
# drive the window.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev-tools libcli11-dev libz-mingw-w64-dev zip unzip
          xz-utils nsis)
if [ "${1:-}" != "--build-only" ]; then
  packages+=(wine wine64 xvfb xauth xdotool x11-utils)
fi
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
