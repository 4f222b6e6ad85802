#!/usr/bin/env bash
# Takes docs/screenshot.png: the window with the demo map loaded, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v xvfb-run >/dev/null || apt-get install -y -q xvfb
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j2 --target tesselvar_screenshot
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" "$build_dir/bin/tesselvar_screenshot" demo docs/screenshot.png
