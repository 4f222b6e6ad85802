// Where the cell of a pair lies: the part of its square inside the map picture,
// the blocks that part covers, and the tile it names.
//
// A square splits into up to four blocks at the width and height of the map's last,
// cut-off, column and row of cells: every cell covers whole blocks, so that cells of
// one tile are compared and taken block by block.
#pragma once

#include "conversion/CellPairs.h"
#include "profiles/GameInfo.h"

#include <array>
#include <cstdint>

namespace tesselvar {

// A part of a cell's square, as offsets from its corner.
struct Region {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// A cell's place in the walk, which goes column by column: later cells have greater places.
inline std::int64_t WalkPlace(const CellPair& p)
{
    return static_cast<std::int64_t>((std::uint64_t{static_cast<std::uint32_t>(p.mapColumn)} << 32) |
                                     static_cast<std::uint32_t>(p.mapRow));
}

class CellBlocks {
public:
    static constexpr int Count = 4;

    // mapWidth, mapHeight: the map picture in pixels; tileColumns, tileRows: the tiles the tileset holds whole.
    CellBlocks(const TGameInfo& game, std::int32_t mapWidth, std::int32_t mapHeight, std::int64_t tileColumns,
               std::int64_t tileRows);

    std::int32_t TileSize() const { return game_.TileSize; }
    // The part of the pair's cell square inside the map; empty when none.
    Region InsideMap(const CellPair& p) const;
    // Block b: left (b & 1 == 0) or right of the cut-off width, above (b < 2) or below the cut-off height.
    const Region& Block(int b) const { return blocks_[static_cast<std::size_t>(b)]; }
    // A bit 1 << b for each block b wholly inside `inside`.
    unsigned BlocksOf(const Region& inside) const;
    // The tile number's index among the tileset's whole tiles (row * tileColumns + column); -1 when outside.
    std::int64_t TileOf(const CellPair& p) const;
    // The pair of the cell at a place in the walk (WalkPlace) whose tile is `tile` (TileOf).
    CellPair PairAt(std::int64_t place, std::int64_t tile) const;

private:
    const TGameInfo& game_;
    std::int32_t mapWidth_;
    std::int32_t mapHeight_;
    std::int64_t tileColumns_;
    std::int64_t tileRows_;
    std::array<Region, Count> blocks_;
};

}  // namespace tesselvar
