#!/usr/bin/env bash
# Cross-builds the core and tesselvar-convert for Windows with MinGW-w64 (build-windows/tesselvar-convert.exe),
# a check that the non-Qt code builds there; run the result with wine64 or on Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || apt-get install -y -q g++-mingw-w64-x86-64-posix
scripts/setup.sh
out=build-windows
mkdir -p "$out/include"
ln -sfn /usr/include/CLI "$out/include/CLI"  # the header-only option parser, without the host's other headers
"$compiler" -std=c++20 -O2 -Wall -Wextra -Isrc -I"$out/include" \
  src/platform/*.cpp src/profiles/*.cpp src/conversion/*.cpp src/cli/*.cpp \
  -static -o "$out/tesselvar-convert.exe"
echo "$out/tesselvar-convert.exe"
