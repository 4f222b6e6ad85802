#!/usr/bin/env bash
# The command line's conversions, whole process, against a floor that moves the same bytes
# streaming: bench_stream_floor (bench/floor/stream_copy.c) reads the input and writes the output
# in bands of one row of cells with plain memcpy, no conversion. Builds nothing: build first with
#
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTESSELVAR_BENCH=ON -DTESSELVAR_TESTS=OFF
#   cmake --build build-bench -j2 --target tesselvar-convert bench_stream_floor
#
# usage: bench/streaming.sh [--convert PROGRAM] [--floor PROGRAM] [--rounds N] [--dir FOLDER]
#                           [--no-huge | --huge-only] [--keep]
#   --convert   tesselvar-convert to measure (default build-bench/bin/tesselvar-convert)
#   --floor     the floor program (default build-bench/bin/bench_stream_floor)
#   --rounds    rounds of the large case (default 5)
#   --dir       where to make the scratch folder (default $TMPDIR, else /tmp); removed at the end
#               unless --keep. The large case needs about 1.7 GB there, the huge case 3.5 GB.
#   --no-huge   leave out the huge case; --huge-only: only the huge case
#   --keep      keep the scratch folder (settings file, tilesets, index tables, logs; the maps and
#               outputs are removed as soon as they are measured, to spare the disk)
#
# The large case (bench/LargeCase.h): TileSize 32, map 592 x 228 cells, tileset 64 x 64 tiles,
# IndexSize 2, the index table naming tiles all over the tileset. Each round runs every case once,
# the converter and the floor side by side (which goes first alternates): tiles-to-map and
# map-to-tiles at 8 and 24 bits with the index table, and map-to-tiles with a sequential profile
# (24-bit map to an 8-bit tileset); and tiles-to-map at 8 and 24 bits over an existing map
# ("replacing"), which the converter flushes to disk before it takes the old file's place,
# against the floor with --flush (its output flushed before it ends) writing over the same
# existing map; the floor of the other cases leaves its new file to the system, as the
# converter does. Printed: medians of wall time, the ratio converter / floor,
# and the peak resident memory of each ("Maximum resident set size" of /usr/bin/time -v).
# The huge case: the same tileset at 24 bits, map 1184 x 456 cells (37888 x 14592 pixels,
# 1.66 GB); each direction once, converter and floor, time and peak memory.
# Inputs: tilesets and index tables from bench/streaming_inputs.py, the maps from the converter.
# Outputs of the converter and the floor are compared at the end (size, and whether identical:
# they are, but for the sequential case, whose colours the converter reduces to the nearest).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
convert=$repo/build-bench/bin/tesselvar-convert
floor=$repo/build-bench/bin/bench_stream_floor
rounds=5
parent=${TMPDIR:-/tmp}
large=1 huge=1 keep=0
while [ $# -gt 0 ]; do
    case $1 in
    --convert) convert=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --dir) parent=$2; shift 2 ;;
    --no-huge) huge=0; shift ;;
    --huge-only) large=0; shift ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 2 ;;
    esac
done
for program in "$convert" "$floor" /usr/bin/time; do
    [ -x "$program" ] || { echo "not found: $program (build it first, see the top of $0)" >&2; exit 2; }
done
convert=$(realpath "$convert") floor=$(realpath "$floor")
started=$(date +%s)

work=$(mktemp -d "$parent/tesselvar-streaming.XXXXXX")
work=$(realpath "$work")
cleanup() { if [ "$keep" = 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
mkdir -p "$work/large/map" "$work/huge/map" "$work/out"
ini=$work/streaming.ini
profile() {  # NAME FOLDER MAPW MAPH INDEXED
    printf '[%s]\nTileSize=32\nMapWidth=%s\nMapHeight=%s\nTilesWidth=64\nTilesHeight=64\nIndexTable=%s\nIndexSize=2\n' \
        "$1" "$3" "$4" "$5"
}
{
    printf '[Games]\nLarge=%s\nLarge Sequential=%s\nHuge=%s\n' "$work/large" "$work/large" "$work/huge"
    profile Large "$work/large" 592 228 1
    profile "Large Sequential" "$work/large" 592 228 0
    profile Huge "$work/huge" 1184 456 1
} >"$ini"

free_mb() { df -Pm "$work" | awk 'NR == 2 { print $4 }'; }
echo "tesselvar-convert: $convert ($("$convert" --version))"
echo "floor:             $floor"
echo "scratch folder:    $work ($(df -PTh "$work" | awk 'NR == 2 { print $2 ", " $5 " free" }'))"
echo "machine:           $(nproc) cores, $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"

# run LOG COMMAND...: runs the command under /usr/bin/time -v, its output in LOG; sets MS (wall
# time, milliseconds) and RSS (peak resident memory, KiB). Stops the whole run if it fails.
run() {
    local log=$1 t0 t1
    shift
    t0=$(date +%s%N)
    if ! /usr/bin/time -v -o "$log.time" "$@" >"$log" 2>&1; then
        echo "FAILED: $*" >&2
        cat "$log" "$log.time" >&2
        exit 1
    fi
    t1=$(date +%s%N)
    MS=$(((t1 - t0) / 1000000))
    RSS=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log.time")
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
largest() { printf '%s\n' "$@" | sort -n | tail -1; }
# compare A B: whether the converter's and the floor's outputs agree in size and bytes.
compare() {
    local a b
    a=$(stat -c %s "$1") b=$(stat -c %s "$2")
    if [ "$a" != "$b" ]; then echo "SIZES DIFFER: $a and $b bytes"
    elif cmp -s "$1" "$2"; then echo "$a bytes each, identical"
    else echo "$a bytes each, bytes differ"; fi
}

echo
echo "Making the inputs..."
inputs=$repo/bench/streaming_inputs.py
python3 "$inputs" tileset 8 32 64 64 "$work/tiles8.bmp"
python3 "$inputs" tileset 24 32 64 64 "$work/tiles24.bmp"

if [ "$large" = 1 ]; then
    need=1700
    if [ "$(free_mb)" -lt "$need" ]; then
        echo "Not enough disk for the large case in $work: $(free_mb) MB free, about $need MB needed." >&2
        echo "Point --dir (or TMPDIR) at a folder with more room." >&2
        exit 1
    fi
    python3 "$inputs" index 592 228 4096 "$work/large/map/index.tbl"
    for bits in 8 24; do
        run "$work/out/make.log" "$convert" --settings "$ini" --game Large tiles-to-map "$work/tiles$bits.bmp" \
            "$work/map$bits.bmp"
    done

    cases=(map-8 map-24 replace-8 replace-24 tiles-8 tiles-24 sequential)
    declare -A title=([map-8]="tiles-to-map, 8 bits" [map-24]="tiles-to-map, 24 bits"
        [replace-8]="tiles-to-map replacing, 8 bits" [replace-24]="tiles-to-map replacing, 24 bits"
        [tiles-8]="map-to-tiles, 8 bits" [tiles-24]="map-to-tiles, 24 bits" [sequential]="map-to-tiles sequential, 24 to 8")
    declare -A convertMs floorMs convertRss floorRss
    large_args=(32 592 228 64 64)
    # commands CASE: sets CONVERT and FLOOR, the two commands of the case.
    commands() {
        local bits=${1##*-} c=$work/out/$1-convert.bmp f=$work/out/$1-floor.bmp
        case $1 in
        map-*)
            CONVERT=("$convert" --settings "$ini" --game Large tiles-to-map "$work/tiles$bits.bmp" "$c")
            FLOOR=("$floor" tiles-to-map "${large_args[@]}" 2 "$work/tiles$bits.bmp" "$work/large/map/index.tbl" "$f") ;;
        replace-*)
            CONVERT=("$convert" --settings "$ini" --game Large tiles-to-map "$work/tiles$bits.bmp" "$c")
            FLOOR=("$floor" --flush tiles-to-map "${large_args[@]}" 2 "$work/tiles$bits.bmp" \
                "$work/large/map/index.tbl" "$f") ;;
        sequential)
            CONVERT=("$convert" --settings "$ini" --game "Large Sequential" map-to-tiles "$work/map24.bmp" "$c" --no-base)
            FLOOR=("$floor" map-to-tiles "${large_args[@]}" 0 "$work/map24.bmp" - "$f" 8) ;;
        tiles-*)
            CONVERT=("$convert" --settings "$ini" --game Large map-to-tiles "$work/map$bits.bmp" "$c" --no-base)
            FLOOR=("$floor" map-to-tiles "${large_args[@]}" 2 "$work/map$bits.bmp" "$work/large/map/index.tbl" "$f") ;;
        esac
    }
    measure() {  # CASE WHICH: one run of the converter or the floor, into the case's figures
        rm -f "$work/out/$1-$2.bmp"
        # A replacing run finds a map of the same size at its output, the converter and the floor
        # alike: freeing the old file's blocks (in the rename, or in the floor's truncation) is part of
        # replacing it.
        if [[ $1 == replace-* ]]; then cp "$work/map${1##*-}.bmp" "$work/out/$1-$2.bmp"; sync; fi
        if [ "$2" = convert ]; then
            run "$work/out/$1-$2.log" "${CONVERT[@]}"
            convertMs[$1]+=" $MS" convertRss[$1]+=" $RSS"
        else
            run "$work/out/$1-$2.log" "${FLOOR[@]}"
            floorMs[$1]+=" $MS" floorRss[$1]+=" $RSS"
        fi
    }
    echo "Large case: $rounds rounds of ${#cases[@]} cases, converter and floor side by side..."
    for ((round = 1; round <= rounds; ++round)); do
        for c in "${cases[@]}"; do
            commands "$c"
            if ((round % 2)); then measure "$c" convert; measure "$c" floor
            else measure "$c" floor; measure "$c" convert; fi
        done
        echo "  round $round of $rounds done"
    done

    echo
    echo "Large case: medians of $rounds rounds, wall time of the whole process; peak resident memory (the highest of the rounds)"
    printf '%-36s %10s %10s %7s %12s %10s\n' case "convert ms" "floor ms" ratio "convert MiB" "floor MiB"
    for c in "${cases[@]}"; do
        # shellcheck disable=SC2086  # the lists are words
        cm=$(median ${convertMs[$c]}) fm=$(median ${floorMs[$c]}) cr=$(largest ${convertRss[$c]}) fr=$(largest ${floorRss[$c]})
        printf '%-36s %10s %10s %7s %12s %10s\n' "${title[$c]}" "$cm" "$fm" "$(awk -v a="$cm" -v b="$fm" \
            'BEGIN { printf "%.2f", a / b }')" "$(mib "$cr")" "$(mib "$fr")"
    done
    echo "  (each run's times, converter: floor)"
    for c in "${cases[@]}"; do
        echo "  ${title[$c]}:${convertMs[$c]} :${floorMs[$c]}"
    done
    echo
    echo "Outputs, converter against floor:"
    for c in "${cases[@]}"; do
        echo "  ${title[$c]}: $(compare "$work/out/$c-convert.bmp" "$work/out/$c-floor.bmp")"
    done
    rm -f "$work"/out/*.bmp "$work"/map*.bmp
fi

if [ "$huge" = 1 ]; then
    echo
    need=3500
    if [ "$(free_mb)" -lt "$need" ]; then
        echo "HUGE CASE SKIPPED: not enough disk in $work: $(free_mb) MB free, about $need MB needed" \
            "(two 1.66 GB maps). Point --dir (or TMPDIR) at a folder with more room." >&2
    else
        if [ "$(awk '/MemAvailable/ { print int($2 / 1024) }' /proc/meminfo)" -lt 2500 ]; then
            echo "Warning: less than 2.5 GB of memory available; a converter that holds the whole map needs 1.7 GB." >&2
        fi
        python3 "$inputs" index 1184 456 4096 "$work/huge/map/index.tbl"
        huge_args=(32 1184 456 64 64 2)
        h=$work/huge
        echo "Huge case: 37888 x 14592 pixels at 24 bits, each direction once"
        printf '%-28s %10s %10s\n' run "wall ms" "peak MiB"
        report() { printf '%-28s %10s %10s\n' "$1" "$MS" "$(mib "$RSS")"; }
        run "$h/t2m-convert.log" "$convert" --settings "$ini" --game Huge tiles-to-map "$work/tiles24.bmp" "$h/map.bmp"
        report "tiles-to-map, converter"
        run "$h/t2m-floor.log" "$floor" tiles-to-map "${huge_args[@]}" "$work/tiles24.bmp" "$h/map/index.tbl" "$h/floor-map.bmp"
        report "tiles-to-map, floor"
        huge_maps=$(compare "$h/map.bmp" "$h/floor-map.bmp")
        rm -f "$h/floor-map.bmp"
        run "$h/m2t-convert.log" "$convert" --settings "$ini" --game Huge map-to-tiles "$h/map.bmp" "$h/tiles-convert.bmp" --no-base
        report "map-to-tiles, converter"
        run "$h/m2t-floor.log" "$floor" map-to-tiles "${huge_args[@]}" "$h/map.bmp" "$h/map/index.tbl" "$h/tiles-floor.bmp"
        report "map-to-tiles, floor"
        echo "Outputs, converter against floor:"
        echo "  maps: $huge_maps"
        echo "  tilesets: $(compare "$h/tiles-convert.bmp" "$h/tiles-floor.bmp")"
        rm -f "$h"/*.bmp
    fi
fi
echo
echo "Whole run: $(($(date +%s) - started)) s"
