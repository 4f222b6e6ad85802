#!/usr/bin/env python3
"""Writes the fuzzers' seed files beside this script: small generated inputs, one kind each."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


def bmp(width, height, bits, compression=0, table=(), pixels=b"", header=40, masks=()):
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        entries = b"".join(struct.pack("<BBB", c & 255, (c >> 8) & 255, c >> 16) for c in table)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                           len(table) if table and len(table) < (1 << bits) else 0, 0)
        if header > 40:
            info += b"".join(struct.pack("<I", m) for m in (list(masks) + [0] * 4)[:4])
            info += b"\0" * (header - len(info))
        entries = b"".join(struct.pack("<I", c) for c in table)
        if header == 40:
            entries = b"".join(struct.pack("<I", m) for m in masks) + entries
    offset = 14 + len(info) + len(entries)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + entries + pixels


def rows(width, height, bits, seed=1):
    stride = (width * bits + 31) // 32 * 4
    return bytes((seed + i * 7) & 255 for i in range(stride * height))


write("bmp", "1bit.bmp", bmp(5, 3, 1, table=(0, 0xFFFFFF), pixels=rows(5, 3, 1)))
write("bmp", "4bit_short_table.bmp", bmp(3, 2, 4, table=(0x112233, 0x445566, 0x778899), pixels=rows(3, 2, 4)))
write("bmp", "8bit_topdown.bmp", bmp(3, -2, 8, table=tuple(range(0, 256 * 3, 3)), pixels=rows(3, 2, 8)))
write("bmp", "rle8.bmp", bmp(6, 3, 8, 1, table=(0, 0xFF0000, 0x00FF00),
                             pixels=bytes([3, 1, 0, 3, 1, 2, 0, 0, 0, 2, 2, 1, 2, 2, 0, 0, 0, 4, 1, 2, 1, 0, 0, 1])))
write("bmp", "rle4.bmp", bmp(5, 2, 4, 2, table=(0, 0xFFFFFF, 0x0000FF),
                             pixels=bytes([5, 0x12, 0, 0, 0, 3, 0x21, 0x20, 0, 0, 0, 1])))
write("bmp", "16bit_bitfields.bmp", bmp(2, 2, 16, 3, masks=(0xF800, 0x07E0, 0x001F), pixels=rows(2, 2, 16)))
write("bmp", "24bit.bmp", bmp(3, 2, 24, pixels=rows(3, 2, 24)))
write("bmp", "32bit_v4_alpha.bmp", bmp(2, 2, 32, 3, header=108, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                                       pixels=rows(2, 2, 32)))
write("bmp", "os2_12byte_header.bmp", bmp(2, 2, 8, table=(0x010203, 0x040506), pixels=rows(2, 2, 8), header=12))

write("settings", "two_games.ini", b"[Games]\r\nVictoria=C:\\Games\\Victoria\r\nCrusader Kings=\"D:\\CK\"\r\n"
      b"[Victoria]\r\nTileSize=32\r\nMapWidth=0x250\r\nMapHeight=228\r\nTilesWidth=$40\r\nTilesHeight=64\r\n"
      b"IndexTable=1\r\nIndexSize=2\r\n[Crusader Kings]\r\nTileSize=16px\r\nIndexTable=false\r\n")
write("settings", "odd_lines.ini", b"\xef\xbb\xbf; comment\n[games]\n  Demo  =  ./demo  \nNoSection=x\n[DEMO]\n"
      b"TileSize = -2147483648\nMapWidth=+7\nIndexSize=0X10\n[Other]\nkey=value")
write("settings", "games_named_profile.ini", b"[Games]\r\nFirst=C:\\a\r\ngames=C:\\b\r\nTileSize=7\r\n[First]\r\n"
      b"TileSize=4\r\nMapWidth=2\r\n[GAMES]\r\nMapHeight=3\r\n")

# Control bytes (tile size, map and tileset sizes, entry size, pixel format, picture size
# deltas) and then the index table.
write("conversions", "indexed_whole_map.bin", bytes([3, 2, 2, 2, 1, 0, 0, 3, 3, 3, 3]) + bytes(range(9)))
write("conversions", "wide_entries.bin", bytes([1, 3, 1, 3, 2, 3, 1, 0, 6, 1, 5]) + bytes([255, 255, 255, 255] * 8))
write("conversions", "longer_table.bin", bytes([0, 1, 3, 2, 0, 0, 0, 3, 3, 3, 3]) + bytes(range(20)))
write("conversions", "zero_tiles_width.bin", bytes([2, 2, 2, 0, 2, 1, 1, 3, 3, 3, 3]) + bytes([1, 2, 3]))

write("boundboxes", "three_records.tbl", struct.pack("<4i", 1, 2, 20, 15) + struct.pack("<4i", 5, 5, 5, 9)
      + struct.pack("<4i", -10, -10, 10, 10))
write("boundboxes", "partial_record.tbl", struct.pack("<4i", 10, 20, 31, 41) + b"\1\2\3\4")


def png_seeds():
    """A few small PNGs, one per colour type, written with Pillow (python3-pil)."""
    from PIL import Image

    os.makedirs(os.path.join(HERE, "png"), exist_ok=True)

    def save(name, image, **options):
        image.save(os.path.join(HERE, "png", name), **options)

    grey = Image.new("L", (7, 5))
    grey.putdata([(i * 37) & 255 for i in range(35)])
    save("grey8.png", grey)
    save("grey1.png", grey.convert("1"))
    palette = Image.new("P", (9, 4))
    palette.putpalette([(i * 53) & 255 for i in range(3 * 5)])
    palette.putdata([i % 5 for i in range(36)])
    save("palette4.png", palette, bits=4)
    save("palette8_interlaced.png", palette, interlace=1)
    rgb = Image.new("RGB", (5, 3))
    rgb.putdata([((i * 40) & 255, (i * 90) & 255, (i * 7) & 255) for i in range(15)])
    save("rgb8.png", rgb)
    rgba = rgb.convert("RGBA")
    rgba.putalpha(128)
    save("rgba8.png", rgba)
    save("grey_alpha8.png", grey.convert("LA"))
    grey16 = Image.new("I;16", (3, 2))
    grey16.putdata([0, 300, 4000, 50000, 65535, 12345])
    save("grey16.png", grey16)


png_seeds()
