#!/usr/bin/env bash
# Set-up, build, and run every test. TESSELVAR_SANITIZE=1 builds with ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
args=(-DTESSELVAR_TESTS=ON)
# CI builds treat warnings as errors.
if [ "${CI:-}" = true ]; then args+=(-DTESSELVAR_WERROR=ON); else args+=(-DTESSELVAR_WERROR=OFF); fi
if [ "${TESSELVAR_SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-build-sanitize}
  args+=(-DTESSELVAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
scripts/build.sh "${args[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
