/* The floor of the streaming command-line conversions: the same bytes in and out as
 * tesselvar-convert, a band of one row of cells (TileSize pixel rows) at a time, with
 * plain memcpy and no conversion.
 *
 *   bench_stream_floor [--flush] tiles-to-map TILESIZE MAPW MAPH TILESW TILESH INDEXSIZE TILESET INDEX MAP
 *   bench_stream_floor [--flush] map-to-tiles TILESIZE MAPW MAPH TILESW TILESH INDEXSIZE MAP INDEX TILESET [BITS]
 *
 * Sizes in cells and tiles. Cells are numbered in the converter's cell order: column by
 * column from the left, top to bottom within a column; tile n lies in column n mod TILESW,
 * row n div TILESW. INDEXSIZE bytes per index-table entry, one entry per cell, little-
 * endian, the tile number taken modulo the tileset's tiles. INDEXSIZE 0 (INDEX "-"):
 * sequential, cell k takes tile k, cells past the last tile are skipped. BITS: the
 * tileset's bits per pixel (default the map's; fewer keeps the first bytes of each cell
 * row), e.g. 8 for a 24-bit map cut into an 8-bit tileset. Pictures are bottom-up BMPs of
 * 8, 16, 24 or 32 bits with a 40-byte header; the output gets a plain 40-byte header and
 * the input's colour table (a zeroed one of 256 entries when the bits change). With
 * --flush the output is flushed to disk before the program ends (fsync), the floor of a
 * save that replaces a file; without, it is left to the system, as for a new file. Map-to-tiles reads the bands in file
 * order, so where cells name one tile, the last copy is from the top row of cells, not
 * from the last column as in the converter; the benchmark's maps paint each tile alike
 * in every cell. Exit status 0 done, 1 failed, 2 wrong arguments. */
#define _POSIX_C_SOURCE 200809L  /* fileno, fsync */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void fail(const char *what, const char *name)
{
    fprintf(stderr, "bench_stream_floor: %s %s\n", what, name);
    exit(1);
}

static void *alloc(size_t size)
{
    void *p = calloc(size ? size : 1, 1);
    if (!p)
        fail("out of memory for", "a buffer");
    return p;
}

static uint32_t u32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static void put32(uint8_t *p, uint32_t v) { p[0] = v, p[1] = v >> 8, p[2] = v >> 16, p[3] = v >> 24; }

/* A whole small file (the tileset, the index table). */
static uint8_t *read_all(const char *name, size_t *size)
{
    FILE *f = fopen(name, "rb");
    if (!f || fseek(f, 0, SEEK_END) != 0)
        fail("cannot read", name);
    *size = (size_t)ftell(f);
    uint8_t *data = alloc(*size);
    rewind(f);
    if (fread(data, 1, *size, f) != *size)
        fail("cannot read", name);
    fclose(f);
    return data;
}

/* A BMP's header fields the copy needs. */
struct bmp {
    uint32_t offset, width, height, bits;
    size_t stride;
};

static struct bmp parse(const uint8_t *h, const char *name)
{
    struct bmp b = {u32(h + 10), u32(h + 18), u32(h + 22), (uint32_t)(h[28] | h[29] << 8), 0};
    if (h[0] != 'B' || h[1] != 'M' || u32(h + 14) != 40 || (int32_t)b.height <= 0 || b.bits % 8 != 0 ||
        b.offset < 54)
        fail("is not a bottom-up BMP of 8 to 32 bits with a 40-byte header:", name);
    b.stride = ((size_t)b.width * b.bits / 8 + 3) & ~(size_t)3;
    return b;
}

/* A plain 40-byte header and the colour table; the pixel rows follow. */
static void write_header(FILE *f, uint32_t width, uint32_t height, uint32_t bits, const uint8_t *table,
                         size_t tableBytes)
{
    uint8_t h[54] = {'B', 'M'};
    const size_t stride = ((size_t)width * bits / 8 + 3) & ~(size_t)3;
    const uint64_t image = (uint64_t)stride * height, size = 54 + tableBytes + image;
    put32(h + 2, size > 0xFFFFFFFFu ? 0 : (uint32_t)size);
    put32(h + 10, (uint32_t)(54 + tableBytes));
    put32(h + 14, 40);
    put32(h + 18, width);
    put32(h + 22, height);
    h[26] = 1;
    h[28] = (uint8_t)bits;
    put32(h + 34, image > 0xFFFFFFFFu ? 0 : (uint32_t)image);
    if (fwrite(h, 1, 54, f) != 54 || fwrite(table, 1, tableBytes, f) != tableBytes)
        fail("cannot write", "the header");
}

static int flushToDisk = 0; /* --flush */

static void finish(FILE *f, const char *name)
{
    if (fflush(f) != 0 || (flushToDisk && fsync(fileno(f)) != 0) || fclose(f) != 0)
        fail("cannot write", name);
}

/* The tile of cell k, or -1 when a sequential walk has run past the tileset. */
static long tile_of(size_t k, const uint8_t *index, int indexSize, long tiles)
{
    if (indexSize == 0)
        return k < (size_t)tiles ? (long)k : -1;
    uint32_t n = 0;
    for (int i = 0; i < indexSize; ++i)
        n |= (uint32_t)index[k * indexSize + i] << (8 * (i % 4));
    return (long)(n % (uint32_t)tiles);
}

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "--flush") == 0) {
        flushToDisk = 1;
        --argc;
        ++argv;
    }
    if (argc < 11 || argc > 12 || (strcmp(argv[1], "tiles-to-map") && strcmp(argv[1], "map-to-tiles"))) {
        fprintf(stderr, "usage: %s [--flush] tiles-to-map|map-to-tiles TILESIZE MAPW MAPH TILESW TILESH INDEXSIZE "
                        "INPUT INDEX OUTPUT [BITS]\n", argv[0]);
        return 2;
    }
    const int toMap = strcmp(argv[1], "tiles-to-map") == 0;
    const size_t T = (size_t)atol(argv[2]), mapW = (size_t)atol(argv[3]), mapH = (size_t)atol(argv[4]);
    const size_t tilesW = (size_t)atol(argv[5]), tilesH = (size_t)atol(argv[6]);
    const int indexSize = atoi(argv[7]);
    const char *input = argv[8], *indexName = argv[9], *output = argv[10];
    const long tiles = (long)(tilesW * tilesH);
    if (!T || !mapW || !mapH || !tiles || indexSize < 0 || indexSize > 4)
        fail("sizes out of range in", "the arguments");

    size_t indexBytes = 0;
    uint8_t *index = indexSize ? read_all(indexName, &indexBytes) : NULL;
    if (indexBytes < mapW * mapH * (size_t)indexSize)
        fail("index table too short:", indexName);

    if (toMap) {
        size_t tilesetBytes;
        uint8_t *tileset = read_all(input, &tilesetBytes);
        const struct bmp t = parse(tileset, input);
        const size_t px = t.bits / 8, mapStride = (mapW * T * px + 3) & ~(size_t)3;
        if (t.width != tilesW * T || t.height != tilesH * T || tilesetBytes < t.offset + t.stride * t.height)
            fail("is not a tileset of the given size:", input);
        const uint8_t *rows = tileset + t.offset;
        uint8_t *band = alloc(T * mapStride);
        FILE *f = fopen(output, "wb");
        if (!f)
            fail("cannot create", output);
        write_header(f, (uint32_t)(mapW * T), (uint32_t)(mapH * T), t.bits, tileset + 54, t.offset - 54);
        /* Bands in file order: the bottom row of cells first, each band's rows bottom-up. */
        for (size_t cy = mapH; cy-- > 0;) {
            for (size_t cx = 0; cx < mapW; ++cx) {
                const long n = tile_of(cx * mapH + cy, index, indexSize, tiles);
                if (n < 0)
                    continue;
                const size_t tx = (size_t)n % tilesW, ty = (size_t)n / tilesW;
                for (size_t j = 0; j < T; ++j)  /* file row j of the band: picture row T-1-j of the cell */
                    memcpy(band + j * mapStride + cx * T * px,
                           rows + (t.height - 1 - (ty * T + T - 1 - j)) * t.stride + tx * T * px, T * px);
            }
            if (fwrite(band, 1, T * mapStride, f) != T * mapStride)
                fail("cannot write", output);
        }
        finish(f, output);
        free(band), free(tileset);
    } else {
        FILE *in = fopen(input, "rb");
        uint8_t header[54];
        if (!in || fread(header, 1, 54, in) != 54)
            fail("cannot read", input);
        const struct bmp m = parse(header, input);
        if (m.width != mapW * T || m.height != mapH * T)
            fail("is not a map of the given size:", input);
        const size_t tableBytes = m.offset - 54;
        uint8_t *table = alloc(tableBytes);
        if (fread(table, 1, tableBytes, in) != tableBytes)
            fail("cannot read", input);
        const uint32_t bits = argc == 12 ? (uint32_t)atoi(argv[11]) : m.bits;
        if (bits % 8 != 0 || bits == 0 || bits > m.bits)
            fail("tileset bits out of range:", argv[11]);
        const size_t px = bits / 8, mpx = m.bits / 8;
        const size_t tilesHigh = tilesH * T, stride = (tilesW * T * px + 3) & ~(size_t)3;
        uint8_t *band = alloc(T * m.stride), *tileset = alloc(stride * tilesHigh);
        /* Bands in file order, as read: the bottom row of cells first. */
        for (size_t cy = mapH; cy-- > 0;) {
            if (fread(band, 1, T * m.stride, in) != T * m.stride)
                fail("cannot read", input);
            for (size_t cx = 0; cx < mapW; ++cx) {
                const long n = tile_of(cx * mapH + cy, index, indexSize, tiles);
                if (n < 0)
                    continue;
                const size_t tx = (size_t)n % tilesW, ty = (size_t)n / tilesW;
                for (size_t j = 0; j < T; ++j)
                    memcpy(tileset + (tilesHigh - 1 - (ty * T + T - 1 - j)) * stride + tx * T * px,
                           band + j * m.stride + cx * T * mpx, T * px);
            }
        }
        fclose(in);
        FILE *f = fopen(output, "wb");
        if (!f)
            fail("cannot create", output);
        if (bits == m.bits) {
            write_header(f, (uint32_t)(tilesW * T), (uint32_t)tilesHigh, bits, table, tableBytes);
        } else {
            static const uint8_t zeroTable[1024];
            write_header(f, (uint32_t)(tilesW * T), (uint32_t)tilesHigh, bits, zeroTable, bits == 8 ? 1024 : 0);
        }
        if (fwrite(tileset, 1, stride * tilesHigh, f) != stride * tilesHigh)
            fail("cannot write", output);
        finish(f, output);
        free(band), free(tileset), free(table);
    }
    free(index);
    return 0;
}
