#!/usr/bin/env python3
"""The inputs of bench/streaming.sh, as bench/LargeCase.h makes them (Python 3, standard library only).

    streaming_inputs.py tileset BITS TILESIZE TILESW TILESH OUT.bmp
        a tileset BMP of TILESW x TILESH tiles at 8 bits (with a colour table of its own) or 24 bits;
        byte x of picture row y (from the top) is (x / 3) ^ (y * 5), truncated to a byte
    streaming_inputs.py index MAPW MAPH TILES OUT.tbl
        an index table of 2-byte entries, cell k naming tile (k * 7919) % TILES
"""
import struct
import sys


def tileset(bits, tile_size, tiles_wide, tiles_high, out):
    width, height = tiles_wide * tile_size, tiles_high * tile_size
    stride = (width * bits // 8 + 3) & ~3
    table = b"".join(bytes((i, i * 3 & 255, i * 7 & 255, 0)) for i in range(256)) if bits == 8 else b""
    offset = 54 + len(table)
    header = b"BM" + struct.pack("<IHHIIiiHHIIiiII", offset + stride * height, 0, 0, offset, 40, width, height, 1,
                                 bits, 0, stride * height, 0, 0, 0, 0)
    base = bytes((x // 3) & 255 for x in range(stride))
    xor = [bytes(v ^ k for v in range(256)) for k in range(256)]
    with open(out, "wb") as f:
        f.write(header + table)
        for row in range(height):  # bottom-up: file row 0 is picture row height - 1
            f.write(base.translate(xor[(height - 1 - row) * 5 & 255]))


def index(map_wide, map_high, tiles, out):
    entries = [(k * 7919) % tiles for k in range(map_wide * map_high)]
    with open(out, "wb") as f:
        f.write(struct.pack("<%dH" % len(entries), *entries))


if __name__ == "__main__":
    if len(sys.argv) == 7 and sys.argv[1] == "tileset":
        tileset(*map(int, sys.argv[2:6]), sys.argv[6])
    elif len(sys.argv) == 6 and sys.argv[1] == "index":
        index(*map(int, sys.argv[2:5]), sys.argv[5])
    else:
        sys.exit(__doc__)
