"""Prints Pillow's reading of pictures' mode and palette, for the PNG writing tests.

Usage: pil_palette.py OUTPUT FILE...
For each FILE writes to OUTPUT one line: the mode Pillow gives the picture, a
blank and the palette's bytes (R G B, entry by entry) in hexadecimal, or "error".
"""
import sys

from PIL import Image

with open(sys.argv[1], "w", encoding="ascii") as out:
    for name in sys.argv[2:]:
        try:
            with Image.open(name) as image:
                palette = image.getpalette() if image.mode == "P" else []
                out.write("%s %s\n" % (image.mode, bytes(palette or []).hex()))
        except Exception:  # noqa: BLE001 - any failure means "Pillow cannot read it"
            out.write("error\n")
