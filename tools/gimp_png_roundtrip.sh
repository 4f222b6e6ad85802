#!/usr/bin/env bash
# The GIMP round trip of a map picture, as PNG and as BMP: tesselvar-convert writes the demo map as
# island.png and island.bmp (the demo's 8-bit tileset, and the same tileset as 24 bits); GIMP, headless,
# paints the same rectangle on each and saves it in its own format; map-to-tiles cuts each edited map
# into a tileset. The PNG route must give the very tileset of the BMP route.
#   bash tools/gimp_png_roundtrip.sh [tesselvar-convert]      (needs gimp and python3-pil)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
convert=${1:-$root/build/bin/tesselvar-convert}
work=$(mktemp -d "${TMPDIR:-/tmp}/tesselvar-gimp.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$root/demo" "$work/demo"
sed 's/@DEMO_DIR@/demo/g' "$root/demo/tesselvar.ini" >"$work/games.ini"
cd "$work"
/usr/bin/python3 -c "from PIL import Image; Image.open('demo/tiles.bmp').convert('RGB').save('tiles24.bmp')"
paint() {  # IN OUT: a red rectangle over part of the map, saved in OUT's format
  gimp -i -d -f -b "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$1\" \"$1\")))
                           (layer (car (gimp-image-get-active-drawable image))))
                      (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 20 10 60 40)
                      (gimp-context-set-foreground '(200 30 40))
                      (gimp-drawable-edit-fill layer FILL-FOREGROUND)
                      (gimp-selection-none image)
                      (gimp-file-save RUN-NONINTERACTIVE image layer \"$2\" \"$2\")
                      (gimp-image-delete image))" -b "(gimp-quit 0)" >/dev/null 2>&1
}
status=0
for tiles in demo/tiles.bmp tiles24.bmp; do
  for ext in png bmp; do
    "$convert" --settings games.ini --game "Demo Island" tiles-to-map "$tiles" "island.$ext"
    paint "island.$ext" "edited.$ext"
    # (its report of tiles painted differently in different cells goes to standard error: not needed here)
    "$convert" --settings games.ini --game "Demo Island" map-to-tiles "edited.$ext" "tiles-from-$ext.bmp" --no-base 2>/dev/null
  done
  kind=$(/usr/bin/python3 -c "from PIL import Image; print(Image.open('edited.png').mode)")
  if cmp -s tiles-from-png.bmp tiles-from-bmp.bmp && ! cmp -s tiles-from-png.bmp "$tiles"; then
    echo "$tiles: GIMP's PNG ($kind) gives the tileset of GIMP's BMP, with the painted tiles changed"
  else
    echo "$tiles: the PNG and BMP routes differ, or nothing was painted" >&2
    status=1
  fi
done
exit $status
