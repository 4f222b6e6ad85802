#!/usr/bin/env python3
"""Writes the small hostile BMP files of this folder (run from anywhere)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bits, compression, table_entries, pixels, colors_used=0, image_size=0):
    table = b"\0\0\0\0" * table_entries
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size, 2835, 2835,
                       colors_used, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + table + pixels


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


END_OF_BITMAP = b"\x00\x01"
# RLE4, 1 x 2^30 pixels, no colour table: 56 bytes (the report's own file).
write("rle4_w1_h2p30_56bytes.bmp",
      bytes.fromhex("424d3800000000000000360000002800000001000000000000400100040002000000"
                    "00000000000000000000000000000000000000000001"))
# RLE4 with its 16 colours, 120 bytes; RLE8 with 256 colours, 1080 bytes.
write("rle4_w1_h2p30.bmp", bmp(1, 1 << 30, 4, 2, 16, END_OF_BITMAP))
write("rle8_w1_h2p30.bmp", bmp(1, 1 << 30, 8, 1, 256, END_OF_BITMAP))
write("rle8_32768x32768.bmp", bmp(32768, 32768, 8, 1, 256, END_OF_BITMAP))
# RLE8 of 8192 x 8192: a 64 MiB raster, the most any small RLE file may claim; it loads.
write("rle8_8192x8192_at_limit.bmp", bmp(8192, 8192, 8, 1, 256, END_OF_BITMAP))
# Uncompressed 65535 x 65535 at 24 bits with 4 bytes of pixels.
write("rgb24_65535x65535_4bytes.bmp", bmp(65535, 65535, 24, 0, 0, b"\1\2\3\4"))
# A colour table of 2^32 - 1 entries claimed by a 58-byte file.
write("table_of_4g_entries.bmp", bmp(4, 1, 8, 0, 0, b"\0\0\0\0", colors_used=0xFFFFFFFF))
# RLE8 whose header claims 4 GB of data in a small file.
write("rle8_image_size_4g.bmp", bmp(16, 16, 8, 1, 256, END_OF_BITMAP, image_size=0xFFFFFFFF))
