#!/usr/bin/env python3
"""Generates the demo game: an island map as an 8-bit tileset with an index
table, and the same map as a tileset laid out for the sequential walk.

    python3 tools/make_demo.py [output folder, default demo]
"""
import math
import os
import struct
import sys

TILE = 16            # TileSize
MAP_W, MAP_H = 48, 30  # map in cells
TILES_W, TILES_H = 8, 2  # indexed tileset in tiles

PALETTE = [
    (16, 40, 110), (24, 60, 140), (40, 90, 170), (70, 130, 200),      # 0-3 water
    (220, 200, 140), (200, 180, 120),                                  # 4-5 sand
    (80, 160, 60), (60, 135, 45), (230, 220, 80), (200, 60, 60),       # 6-9 grass, flowers
    (30, 100, 35), (20, 70, 25), (110, 70, 40),                        # 10-12 trees, trunk
    (150, 140, 90), (120, 110, 70),                                    # 13-14 hills
    (120, 115, 110), (90, 85, 80), (245, 245, 250), (200, 205, 215),   # 15-18 rock, snow
    (170, 60, 40), (230, 210, 170), (60, 40, 30), (90, 110, 70),       # 19-22 roofs, walls, door, swamp
    (0, 0, 0), (255, 255, 255),                                        # 23-24
]


def noise(x, y, seed):
    """Smooth value noise from a fixed hash: the same map on every run."""
    def h(ix, iy):
        n = (ix * 374761393 + iy * 668265263 + seed * 144665) & 0xFFFFFFFF
        n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
        return (n & 0xFFFF) / 65535.0
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = h(ix, iy) * (1 - sx) + h(ix + 1, iy) * sx
    bottom = h(ix, iy + 1) * (1 - sx) + h(ix + 1, iy + 1) * sx
    return top * (1 - sy) + bottom * sy


def tile_pixel(tile, x, y):
    """Colour index of pixel (x, y) of tile number `tile`."""
    r = (x * 7 + y * 13 + tile * 5) % 11
    if tile in (0, 1):  # deep water, with waves
        return 1 if (y + (x // 4) * (2 if tile else 1)) % 6 == 0 and x % 8 < 5 else 0
    if tile == 2:  # shallow water
        return 3 if (x + y * 2) % 9 == 0 else 2
    if tile == 3:  # sand
        return 5 if r == 0 else 4
    if tile in (4, 5):  # grass, grass with flowers
        if tile == 5 and r in (0, 5):
            return 8 if (x + y) % 2 else 9
        return 7 if r == 3 else 6
    if tile in (6, 7):  # forest, dense forest
        base = 6 if tile == 6 else 7
        for cx, cy in ((4, 5), (11, 4), (7, 11), (13, 12)) if tile == 7 else ((5, 6), (11, 10)):
            if abs(x - cx) <= 3 - (cy - y) * 3 // 5 and cy - 5 <= y <= cy + 1 and abs(x - cx) <= 3:
                return 10 if x <= cx else 11
            if x == cx and cy + 1 < y <= cy + 3:
                return 12
        return base
    if tile == 8:  # hills
        return 14 if (y - 8) ** 2 + (x - 8) ** 2 // 2 < 20 and y < 9 else 13
    if tile in (9, 10):  # mountain, snowy peak
        peak = 2
        half = (y - peak) * 7 // 12
        if y >= peak and abs(x - 8) <= half:
            if tile == 10 and y < 8:
                return 17 if x <= 8 else 18
            return 15 if x <= 8 else 16
        return 13 if tile == 9 else 15
    if tile == 11:  # town: two houses
        for hx, hy in ((2, 4), (9, 8)):
            if hx <= x < hx + 6 and hy <= y < hy + 2:
                return 19
            if hx <= x < hx + 6 and hy + 2 <= y < hy + 6:
                return 21 if (x == hx + 2 and y >= hy + 4) else 20
        return 6
    if tile == 12:  # castle
        if 3 <= x < 13 and 5 <= y < 14 and not (y == 5 and x % 2):
            return 21 if (7 <= x <= 8 and y >= 11) else 15
        return 6
    if tile == 13:  # road over grass
        return 5 if 6 <= y <= 9 else 6
    if tile == 14:  # swamp
        return 2 if r in (1, 7) else 22
    return 24 if (x + y) % 2 else 23  # 15: unused marker


def terrain(x, y):
    nx, ny = (x - (MAP_W - 1) / 2) / (MAP_W * 0.42), (y - (MAP_H - 1) / 2) / (MAP_H * 0.42)
    d = math.hypot(nx, ny) + 0.45 * (noise(x / 5.0, y / 5.0, 1) - 0.5)
    height = 1.0 - d
    moist = noise(x / 4.0, y / 4.0, 2)
    if height < 0.0:
        return 1 if noise(x / 2.0, y / 2.0, 3) > 0.6 else 0
    if height < 0.10:
        return 2
    if height < 0.17:
        return 3
    if height > 0.78:
        return 10
    if height > 0.62:
        return 9
    if height > 0.52:
        return 8
    if moist > 0.68:
        return 7
    if moist > 0.55:
        return 6
    if moist < 0.2:
        return 14
    return 5 if noise(x * 1.7, y * 1.7, 4) > 0.6 else 4


def build_map():
    cells = [[terrain(x, y) for x in range(MAP_W)] for y in range(MAP_H)]
    for x, y in ((14, 18), (31, 19), (22, 8)):
        cells[y][x] = 11
    cells[13][27] = 12
    return cells


def write_bmp(path, width, height, pixel):
    stride = (width + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytes(pixel(x, y) for x in range(width))
        rows += row + bytes(stride - width)
    palette = bytearray()
    for i in range(256):
        rr, gg, bb = PALETTE[i] if i < len(PALETTE) else (0, 0, 0)
        palette += bytes((bb, gg, rr, 0))
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, 'wb') as f:
        f.write(header + info + palette + rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'demo'
    os.makedirs(os.path.join(out, 'map'), exist_ok=True)
    cells = build_map()

    write_bmp(os.path.join(out, 'tiles.bmp'), TILES_W * TILE, TILES_H * TILE,
              lambda x, y: tile_pixel((y // TILE) * TILES_W + x // TILE, x % TILE, y % TILE))

    # Cells in cell order (column by column, top to bottom), two bytes each.
    with open(os.path.join(out, 'map', 'index.tbl'), 'wb') as f:
        for x in range(MAP_W):
            for y in range(MAP_H):
                f.write(struct.pack('<H', cells[y][x]))

    # Sequential: cell k takes tile k; with MAP_H tiles per tileset row, tile k
    # sits at column k mod MAP_H, row k div MAP_H, that is the map's cell (row, column).
    write_bmp(os.path.join(out, 'tiles_sequential.bmp'), MAP_H * TILE, MAP_W * TILE,
              lambda x, y: tile_pixel(cells[x // TILE][y // TILE], x % TILE, y % TILE))


if __name__ == '__main__':
    main()
