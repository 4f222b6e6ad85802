"""Decodes pictures with Pillow for the PNG conformance tests.

Usage: pil_rgba.py OUTPUT FILE...
For each FILE writes to OUTPUT a line "WIDTH HEIGHT\n" followed by WIDTH*HEIGHT*4
bytes of RGBA, top row first, or the line "error\n" when Pillow cannot read it.
Transparency that is not an alpha channel (a tRNS colour or palette alphas) is
left out: alpha is 255 there. 16-bit greys, which Pillow holds as integers and
would clip, give their high byte, as 16-bit colour channels do.
"""
import sys
import warnings

from PIL import Image

warnings.simplefilter("ignore")  # Pillow warns about palette transparency, which is left out here

with open(sys.argv[1], "wb") as out:
    for name in sys.argv[2:]:
        try:
            with Image.open(name) as image:
                image.load()
                if image.mode in ("I", "I;16", "I;16B"):
                    grey = Image.new("L", image.size)
                    grey.putdata([v >> 8 for v in image.getdata()])
                    image = grey
                if image.mode in ("LA", "RGBA", "PA"):
                    rgba = image.convert("RGBA")
                else:
                    rgba = image.convert("RGB").convert("RGBA")
                out.write(b"%d %d\n" % rgba.size)
                out.write(rgba.tobytes())
        except Exception:  # noqa: BLE001 - any failure means "Pillow cannot read it"
            out.write(b"error\n")
