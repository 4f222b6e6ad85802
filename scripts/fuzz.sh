#!/usr/bin/env bash
# Builds the libFuzzer fuzzers of tests/fuzz with clang and runs each for a fixed time
# on its seeds:  bash scripts/fuzz.sh [seconds per fuzzer, default 30] [fuzzer names...]
# Seeds: tests/fuzz/corpus/<name>, plus the BMP Suite of the public corpora for the BMP
# fuzzer and the PNG test pictures for the PNG fuzzer, read in place. What a run adds is kept in build-fuzz/corpus/<name>; a finding
# is written to build-fuzz/findings/ and ends the script with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

packages=(clang-14 libclang-rt-14-dev cmake make pkg-config libcli11-dev libspng-dev zlib1g-dev)
bash scripts/install-packages.sh "${packages[@]}"

build=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELVAR_FUZZ=ON \
  -DTESSELVAR_UI=OFF -DTESSELVAR_TESTS=OFF -DTESSELVAR_BENCH=OFF >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

corpora=${TESSELVAR_CORPORA:-../shared/corpora}
scratch=/tmp
[ -w /dev/shm ] && scratch=/dev/shm  # the fuzzers write their files to TMPDIR
mkdir -p "$build/findings"
status=0
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=("tests/fuzz/corpus/$name")
  if [ "$name" = bmp ] && [ -d "$corpora/bmpsuite" ]; then
    while IFS= read -r dir; do seeds+=("$dir"); done < <(find "$corpora/bmpsuite" -type f -name '*.bmp' -printf '%h\n' | sort -u)
  fi
  if [ "$name" = png ]; then
    for dir in "$corpora/pngsuite" "$corpora/png-test" "$corpora/png-test/crashers"; do
      [ -d "$dir" ] && seeds+=("$dir")
    done
  fi
  echo "== fuzz_$name: $seconds s"
  if ! TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=32 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=300 -rss_limit_mb=1024 -malloc_limit_mb=128 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$name-" "$work" "${seeds[@]}" 2>"$build/fuzz_$name.log"; then
    status=1
    echo "fuzz_$name: finding, see $build/fuzz_$name.log and $build/findings/" >&2
    tail -n 40 "$build/fuzz_$name.log" >&2
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done [0-9]+ runs' "$build/fuzz_$name.log" || true
done
exit $status
