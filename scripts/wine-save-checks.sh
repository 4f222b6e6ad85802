#!/usr/bin/env bash
# The save checks on the cross-built tesselvar-convert.exe under Wine (build it with
# scripts/windows.sh, which packs it with the DLLs it imports): a new and a replaced output, a read-only output refused,
# a 250-byte name, a symbolic link, two runs at one output, an interrupted run, and
# a settings file that cannot be read. No check may leave a temporary file behind.
# Usage: scripts/wine-save-checks.sh [path/to/tesselvar-convert.exe]
set -euo pipefail
cd "$(dirname "$0")/.."
# By default the packed program, which finds the DLLs it imports beside it.
packed=("${WINDOWS_BUILD_DIR:-build-windows}"/package/tesselvar-*-windows-x64/tesselvar-convert.exe)
exe=$(realpath "${1:-${packed[0]}}")
command -v wine >/dev/null || apt-get install -y -q wine wine64 >/dev/null
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wineprefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
# Runs the program with every absolute path in its Windows form (Z: is the root).
convert() {
  local args=() arg
  for arg in "$@"; do
    if [[ $arg == /* ]]; then arg="Z:${arg//\//\\}"; fi
    args+=("$arg")
  done
  wine "$exe" "${args[@]}"
}
# Only the files a check expects, no temporary ones.
only() {  # only FOLDER NAME...
  local found expected
  found=$(cd "$1" && ls -A | sort | tr '\n' ' ')
  expected=$(shift; printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$found" = "$expected" ] || { echo "     found: $found"; return 1; }
}

# A sequential profile of a 3200 x 3200 map (24 bits, 30 MB) and its tileset.
cat >"$work/settings.ini" <<'EOF'
[Games]
Big=
[Big]
TileSize=32
MapWidth=100
MapHeight=100
TilesWidth=100
TilesHeight=100
IndexTable=0
EOF
python3 - "$work" <<'EOF'
import struct, sys
w = h = 3200
row = bytes((x * 7 + 1) % 251 for x in range(w * 3))
def save(name, shift):
    pixels = b"".join(row[shift * 3 + y % 97:] + row[:shift * 3 + y % 97] for y in range(h))
    with open(f"{sys.argv[1]}/{name}", "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0))
        f.write(pixels)
save("a.bmp", 0)
save("b.bmp", 5)
EOF
wineboot -i >/dev/null 2>&1 || true
s="$work/settings.ini"
out="$work/out"
mkdir "$out"

convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/map-a.bmp" && convert --settings "$s" tiles-to-map "$work/b.bmp" "$out/map-b.bmp"
check "new output" only "$out" map-a.bmp map-b.bmp
cp "$out/map-b.bmp" "$out/map.bmp"
convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/map.bmp"
check "replaced output" cmp -s "$out/map.bmp" "$out/map-a.bmp"
check "replaced output leaves nothing" only "$out" map-a.bmp map-b.bmp map.bmp

long=$(printf 'n%.0s' $(seq 246)).bmp
convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/$long"
check "250-byte name" cmp -s "$out/$long" "$out/map-a.bmp"
rm "$out/$long"

mkdir "$work/game"
echo old >"$work/game/map.bmp"
ln -s ../game/map.bmp "$out/linked.bmp"
convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/linked.bmp"
check "symbolic link followed" cmp -s "$work/game/map.bmp" "$out/map-a.bmp"
check "symbolic link kept" [ -L "$out/linked.bmp" ]
check "symbolic link: nothing left" only "$work/game" map.bmp
rm "$out/linked.bmp"

echo old >"$out/readonly.bmp"
chmod 444 "$out/readonly.bmp"
status=0
convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/readonly.bmp" 2>"$work/err" || status=$?
check "read-only output refused" [ "$status" = 1 ]
check "read-only output kept" [ "$(cat "$out/readonly.bmp")" = old ]
rm -f "$out/readonly.bmp"

for round in 1 2 3; do
  convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/map.bmp" & first=$!
  convert --settings "$s" tiles-to-map "$work/b.bmp" "$out/map.bmp" & second=$!
  a=0 b=0
  wait $first || a=$?
  wait $second || b=$?
  check "two runs, round $round: both succeed" [ "$a$b" = 00 ]
  check "two runs, round $round: one whole picture" \
    bash -c "cmp -s '$out/map.bmp' '$out/map-a.bmp' || cmp -s '$out/map.bmp' '$out/map-b.bmp'"
  check "two runs, round $round: nothing left" only "$out" map-a.bmp map-b.bmp map.bmp
done

# Stopped while the output is being written (its temporary file is there).
for signal in TERM INT KILL; do
  rm -f "$out/map.bmp"
  convert --settings "$s" tiles-to-map "$work/a.bmp" "$out/map.bmp" & run=$!
  for _ in $(seq 2000); do
    ls -A "$out" | grep -q '^\.tesselvar-' && break
    sleep 0.01
  done
  pkill -"$signal" -P "$run" 2>/dev/null || true
  kill -"$signal" "$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -f "$out/map.bmp"
  check "SIG$signal while writing leaves nothing" only "$out" map-a.bmp map-b.bmp
done

mkdir "$work/folder.ini"
status=0
convert --settings "$work/folder.ini" games >/dev/null 2>"$work/err" || status=$?
check "settings file that is a folder: exit 1" [ "$status" = 1 ]
check "settings file that is a folder: message" grep -q "^File access denied: .*folder.ini\.\s*$" "$work/err"

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all Wine save checks passed"
