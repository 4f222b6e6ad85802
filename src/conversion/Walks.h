// The two walks that pair every map cell with a tileset tile, in cell order:
// column by column from the left, top to bottom within a column.
// Each walk calls
//   pair(mapColumn, mapRow, tileColumn, tileRow)  for every cell it visits,
//   columnDone()                                  when a map column's last row has been visited,
// and the sequential walk also
//   outOfTiles()                                  when its tile cursor has gone a row past the tileset.
#pragma once

#include "platform/Errors.h"
#include "profiles/GameInfo.h"
#include "conversion/TileGrid.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tesselvar {

// Tile number n lies in column n mod tilesWidth, row n div tilesWidth, truncating toward zero.
// A tilesWidth of 0 raises "Division by zero"; a negative one is refused by CheckProfile.
inline void TilePosition(std::int32_t n, std::int32_t tilesWidth, std::int32_t& column, std::int32_t& row)
{
    if (tilesWidth == 0)
        throw Error(Messages::DivisionByZero);
    if (tilesWidth == -1) {  // the one quotient that does not fit 32 bits
        column = 0;
        row = n == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -n;
        return;
    }
    column = n % tilesWidth;
    row = n / tilesWidth;
}

// Driven by the table: one entry of IndexSize bytes per cell, as far as the data
// goes, past the map's last column too. A trailing partial entry is ignored.
template <typename PairFn, typename ColumnFn>
void IndexedWalk(const TGameInfo& game, const std::uint8_t* data, std::size_t size, PairFn&& pair,
                 ColumnFn&& columnDone)
{
    if (game.IndexSize < 1 || game.MapHeight < 1)
        CheckProfile(game, ConversionKind::TilesToMapIndexed);  // refuses such a profile: the walk could not advance
    const std::size_t entrySize = static_cast<std::size_t>(game.IndexSize);
    const std::size_t entries = size / entrySize;
    const std::int32_t mapHeight = game.MapHeight;
    std::int32_t mx = 0;
    std::int32_t my = 0;
    const std::uint8_t* entry = data;
    for (std::size_t k = 0; k < entries; ++k, entry += entrySize) {
        const std::int32_t n = ReadIndexValue(entry, game.IndexSize);
        std::int32_t tx;
        std::int32_t ty;
        TilePosition(n, game.TilesWidth, tx, ty);
        pair(mx, my, tx, ty);
        if (++my >= mapHeight) {
            my = 0;
            columnDone();
            // Columns past the 32-bit range cannot name any cell of a raster.
            if (mx == std::numeric_limits<std::int32_t>::max())
                return;
            ++mx;
        }
    }
}

// Tile k for the cell at position k in cell order, over the whole map. After the
// tile cursor wraps to a row below TilesHeight, outOfTiles() is called and the walk goes on.
template <typename PairFn, typename ColumnFn, typename OutOfTilesFn>
void SequentialWalk(const TGameInfo& game, PairFn&& pair, ColumnFn&& columnDone, OutOfTilesFn&& outOfTiles)
{
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    for (std::int32_t mx = 0; mx < game.MapWidth; ++mx) {
        for (std::int32_t my = 0; my < game.MapHeight; ++my) {
            pair(mx, my, tx, ty);
            if (++tx >= game.TilesWidth) {
                tx = 0;
                if (ty == std::numeric_limits<std::int32_t>::max())
                    return;  // no tile row past the 32-bit range; nothing left to reach
                if (++ty > game.TilesHeight)
                    outOfTiles();
            }
        }
        columnDone();
    }
}

}  // namespace tesselvar
