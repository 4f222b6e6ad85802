// The two walks as first written, one cell at a time over the whole map or table,
// and a square copy pixel by pixel: references written apart from the library's
// walks (which pass over cells that copy nothing) and its copies, so that a fault in
// those cannot hide on both sides of a comparison.
#pragma once

#include "platform/Errors.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tesselvar::test {

// Tile number n at column n mod width, row n div width, truncating toward zero; a row
// past the 32-bit range stays at its largest value. A width of 0 raises "Division by zero".
inline void CellByCellTilePosition(std::int32_t n, std::int32_t width, std::int32_t& column, std::int32_t& row)
{
    if (width == 0)
        throw Error(Messages::DivisionByZero);
    column = static_cast<std::int32_t>(std::int64_t{n} % width);
    row = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{n} / width, std::numeric_limits<std::int32_t>::max()));
}

// Entry k of the table: IndexSize little-endian bytes, byte i shifted by 8 * (i mod 4), wrapping.
inline std::int32_t CellByCellEntry(const std::vector<std::uint8_t>& table, std::size_t k, std::int32_t size)
{
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < size; ++i)
        sum += static_cast<std::uint32_t>(table[k * static_cast<std::size_t>(size) + static_cast<std::size_t>(i)])
               << (8 * (i % 4));
    return static_cast<std::int32_t>(sum);
}

// Every whole entry of the table, cell after cell down each column; columnDone() after each column's last row.
template <typename PairFn, typename ColumnFn>
void CellByCellIndexed(const TGameInfo& game, const std::vector<std::uint8_t>& table, PairFn&& pair,
                       ColumnFn&& columnDone)
{
    const std::size_t entries = table.size() / static_cast<std::size_t>(game.IndexSize);
    std::int32_t mx = 0;
    std::int32_t my = 0;
    for (std::size_t k = 0; k < entries; ++k) {
        std::int32_t tx;
        std::int32_t ty;
        CellByCellTilePosition(CellByCellEntry(table, k, game.IndexSize), game.TilesWidth, tx, ty);
        pair(mx, my, tx, ty);
        if (++my >= game.MapHeight) {
            my = 0;
            columnDone();
            ++mx;
        }
    }
}

// Tile k for the cell at position k in cell order; outOfTiles() each time the tile
// cursor wraps to a row below TilesHeight. The walk ends where the tile row would pass 2^31 - 1.
template <typename PairFn, typename ColumnFn, typename OutOfTilesFn>
void CellByCellSequential(const TGameInfo& game, PairFn&& pair, ColumnFn&& columnDone, OutOfTilesFn&& outOfTiles)
{
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    for (std::int32_t mx = 0; mx < game.MapWidth; ++mx) {
        for (std::int32_t my = 0; my < game.MapHeight; ++my) {
            pair(mx, my, tx, ty);
            if (++tx >= game.TilesWidth) {
                tx = 0;
                if (ty == std::numeric_limits<std::int32_t>::max())
                    return;
                if (++ty > game.TilesHeight)
                    outOfTiles();
            }
        }
        columnDone();
    }
}

// The TileSize square of src at (fromColumn, fromRow) onto that of dst at (toColumn,
// toRow), pixel by pixel, where both pixels lie inside their rasters. Both rasters of
// the same format of 8 bits per pixel or more.
inline void CellByCellCopy(const TGameInfo& game, const Raster& src, std::int32_t fromColumn, std::int32_t fromRow,
                           Raster& dst, std::int32_t toColumn, std::int32_t toRow)
{
    const std::int64_t size = game.TileSize;
    const std::size_t bytes = static_cast<std::size_t>(src.BitsPerPixel / 8);
    for (std::int64_t y = 0; y < size; ++y)
        for (std::int64_t x = 0; x < size; ++x) {
            const std::int64_t sx = fromColumn * size + x, sy = fromRow * size + y;
            const std::int64_t dx = toColumn * size + x, dy = toRow * size + y;
            if (sx < 0 || sy < 0 || sx >= src.Width || sy >= src.Height || dx < 0 || dy < 0 || dx >= dst.Width ||
                dy >= dst.Height)
                continue;
            std::memcpy(dst.Row(static_cast<std::int32_t>(dy)) + static_cast<std::size_t>(dx) * bytes,
                        src.Row(static_cast<std::int32_t>(sy)) + static_cast<std::size_t>(sx) * bytes, bytes);
        }
}

}  // namespace tesselvar::test
