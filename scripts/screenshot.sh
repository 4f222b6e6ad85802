#!/usr/bin/env bash
# Takes docs/screenshot.png: the window with the demo map loaded, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
# A window manager draws the title bar, so the picture shows the window's caption too.
command -v xvfb-run >/dev/null || apt-get install -y -q xvfb
command -v openbox >/dev/null || apt-get install -y -q --no-install-recommends openbox
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j2 --target tesselvar_screenshot
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c 'openbox >/dev/null 2>&1 & sleep 1; "$@"; status=$?; kill $!; exit $status' \
  screenshot "$build_dir/bin/tesselvar_screenshot" demo docs/screenshot.png
