"""Decodes pictures with Pillow for the BMP conformance tests.

Usage: pil_rgb.py OUTPUT FILE...
For each FILE writes to OUTPUT a line "WIDTH HEIGHT\n" followed by WIDTH*HEIGHT*3
bytes of RGB, top row first, or the line "error\n" when Pillow cannot read it.
"""
import sys

from PIL import Image

with open(sys.argv[1], "wb") as out:
    for name in sys.argv[2:]:
        try:
            with Image.open(name) as image:
                image.load()
                rgb = image.convert("RGB")
                data = rgb.tobytes()
                out.write(b"%d %d\n" % rgb.size)
                out.write(data)
        except Exception:  # noqa: BLE001 - any failure means "Pillow cannot read it"
            out.write(b"error\n")
