#!/usr/bin/env bash
# Makes tests/conversion/gimp/repeated_colours_map.bmp, the map a modder brings back from GIMP
# over a tileset whose colour table holds a colour twice: the map of the generated game of
# tests/conversion/NewTilesFixtures.h (8 bits, entry 200 of the table repeating entry 10, tile 0's
# top row in entry 200), opened in GIMP, made RGB, a 2 x 2 square of cell (0, 0) painted in that
# very colour, and exported as BMP (24 bits).
#   bash tools/gimp_repeated_colours.sh      (needs gimp and python3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tesselvar-gimp.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import struct
size, tiles_w = 4, 4
entries = [0, 1, 2, 0, 1, 3, 3, 5, 5, 5, 3, 0]           # NewTilesEntries, 4 columns of 3 cells
table = [(i, 255 - i, i | 1) for i in range(256)]          # DistinctColorTable: blue, green, red
table[200] = table[10]
def tile_byte(k, x, y):                                     # TileByte, tile 0's top row in entry 200
    return 200 if k == 0 and y == 0 else 1 + (k * 37 + x * 3 + y * 5) % 255
w, h = 4 * size, 3 * size
rows = []
for y in range(h):
    row = []
    for x in range(w):
        k = entries[(x // size) * 3 + y // size]
        row.append(tile_byte(k, x % size, y % size))
    rows.append(bytes(row))
palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for b, g, r in table)
data = b''.join(rows[::-1])
off = 14 + 40 + len(palette)
header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
open('map.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', off + len(data), 0, 0, off) + header + palette + data)
PY
# Entry 10's colour: red 11, green 245, blue 10.
gimp -i -d -f -b "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"map.bmp\" \"map.bmp\")))
                         (layer (car (gimp-image-get-active-drawable image))))
                    (gimp-image-convert-rgb image)
                    (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 1 1 2 2)
                    (gimp-context-set-foreground '(11 245 10))
                    (gimp-drawable-edit-fill layer FILL-FOREGROUND)
                    (gimp-selection-none image)
                    (gimp-file-save RUN-NONINTERACTIVE image layer \"edited.bmp\" \"edited.bmp\")
                    (gimp-image-delete image))" -b "(gimp-quit 0)" >/dev/null 2>&1
cp edited.bmp "$root/tests/conversion/gimp/repeated_colours_map.bmp"
echo "wrote tests/conversion/gimp/repeated_colours_map.bmp"
