#!/usr/bin/python3
"""Draws the program's icon: a map of square tiles, one lifted out of the grid.

Writes data/icons/tesselvar.svg, the PNG sizes of the hicolor theme (16 to 256 pixels) and tesselvar.ico from the
same rectangles, so the picture and the vector stay alike:  /usr/bin/python3 tools/make_icon.py (python3-pil)
"""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "icons")
SIZES = [16, 24, 32, 48, 64, 128, 256]
UNIT = 256  # the drawing's own size

WATER, SHALLOW, SAND, GRASS, FOREST = "#2f6fb0", "#4a9ad8", "#e8d28a", "#5fae4b", "#2f7d3a"
# The map: 4 x 4 tiles, land in the middle, water around it.
MAP = [
    [WATER, SHALLOW, SHALLOW, WATER],
    [SHALLOW, SAND, GRASS, SHALLOW],
    [SHALLOW, GRASS, FOREST, SAND],
    [WATER, SHALLOW, SAND, None],  # the lifted tile's place
]
BACK, GAP, SHADOW, FRAME = "#263238", "#1b2429", "#10161a", "#ffffff"


def rectangles():
    """(x, y, w, h, fill, corner radius), in drawing units, back to front."""
    shapes = [(8, 8, 240, 240, BACK, 36)]
    tile, gap, left = 50, 6, 22
    for row, colours in enumerate(MAP):
        for column, colour in enumerate(colours):
            x, y = left + column * (tile + gap), left + row * (tile + gap)
            if colour is None:
                shapes.append((x, y, tile, tile, GAP, 4))
            else:
                shapes.append((x, y, tile, tile, colour, 4))
    # The lifted tile: a shadow, a white frame, the tile.
    x, y = left + 3 * (tile + gap) - 14, left + 3 * (tile + gap) - 14
    shapes.append((x + 8, y + 8, tile + 8, tile + 8, SHADOW, 6))
    shapes.append((x - 4, y - 4, tile + 8, tile + 8, FRAME, 6))
    shapes.append((x, y, tile, tile, GRASS, 3))
    return shapes


def write_svg(path):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{UNIT}" height="{UNIT}" viewBox="0 0 {UNIT} {UNIT}">',
        "  <title>Tesselvar</title>",
    ]
    for x, y, w, h, fill, r in rectangles():
        lines.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"/>')
    lines.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path, size):
    scale = 4 * size / UNIT  # drawn four times larger, then reduced: smooth edges
    big = Image.new("RGBA", (4 * size, 4 * size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    for x, y, w, h, fill, r in rectangles():
        box = [x * scale, y * scale, (x + w) * scale - 1, (y + h) * scale - 1]
        draw.rounded_rectangle(box, radius=r * scale, fill=fill)
    big.resize((size, size), Image.LANCZOS).save(path, optimize=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_svg(os.path.join(OUT, "tesselvar.svg"))
    for size in SIZES:
        write_png(os.path.join(OUT, f"tesselvar-{size}.png"), size)
    # The Windows icon (the program file and the installer): the same sizes in one file.
    pictures = [Image.open(os.path.join(OUT, f"tesselvar-{size}.png")) for size in SIZES]
    pictures[-1].save(os.path.join(OUT, "tesselvar.ico"), sizes=[(s, s) for s in SIZES], append_images=pictures[:-1])


if __name__ == "__main__":
    main()
