#!/usr/bin/env bash
# Set-up, build, and start the program. A settings file with the demo game is
# put beside the program when there is none (the user's own is never replaced).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DTESSELVAR_TESTS=OFF
bin="${BUILD_DIR:-build}/bin"
if [ -x "$bin/tesselvar" ]; then
  if [ ! -e "$bin/tesselvar.ini" ] && [ -f demo/tesselvar.ini ]; then
    sed "s|@DEMO_DIR@|$(pwd)/demo|g" demo/tesselvar.ini > "$bin/tesselvar.ini"
  fi
  exec "$bin/tesselvar"
else
  exec "$bin/tesselvar-convert" --help
fi
