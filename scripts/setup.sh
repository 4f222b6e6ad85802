#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those that are missing).
set -euo pipefail
# libspng-dev and zlib1g-dev: PNG map pictures; xvfb, x11-utils and xdotool: the tests that run the real
# program on an X display; time: the benchmarks' peak memory (/usr/bin/time -v).
packages=(g++ cmake make pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libspng-dev
          zlib1g-dev python3 python3-pil
          xvfb x11-utils xdotool time)
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
