/*
 * Turns cell pairs into regions, block masks and tile indexes. The constructor fixes the four
 * blocks once from the map's size; InsideMap then clips a cell's square to the map, and BlocksOf
 * tells which blocks that clipped part covers.
 */
#include "conversion/CellBlocks.h"

#include "conversion/TileGrid.h"

#include <algorithm>

namespace tesselvar {

CellBlocks::CellBlocks(const TGameInfo& game, std::int32_t mapWidth, std::int32_t mapHeight, std::int64_t tileColumns,
                       std::int64_t tileRows)
    : game_(game), mapWidth_(mapWidth), mapHeight_(mapHeight), tileColumns_(tileColumns), tileRows_(tileRows)
{
    const std::int32_t size = game.TileSize;
    // Width and height of the cut-off cells; TileSize when none is cut off.
    const std::int32_t cutX = mapWidth % size != 0 ? mapWidth % size : size;
    const std::int32_t cutY = mapHeight % size != 0 ? mapHeight % size : size;
    // With 32-pixel tiles and a map of 100 x 64, cutX is 4 and cutY is 32: block 0 spans x 0 to 4,
    // block 1 spans x 4 to 32, and blocks 2 and 3 have no height, so BlocksOf passes over them.
    for (int b = 0; b < Count; ++b) {
        const bool right = (b & 1) != 0, below = (b & 2) != 0;
        blocks_[static_cast<std::size_t>(b)] =
            Region{right ? cutX : 0, below ? cutY : 0, right ? size : cutX, below ? size : cutY};
    }
}

Region CellBlocks::InsideMap(const CellPair& p) const
{
    const Rect square = TileRect(game_, p.mapColumn, p.mapRow);
    const std::int64_t size = game_.TileSize;
    Region r;
    r.x0 = static_cast<std::int32_t>(std::max<std::int64_t>(0, -std::int64_t{square.Left}));
    r.y0 = static_cast<std::int32_t>(std::max<std::int64_t>(0, -std::int64_t{square.Top}));
    r.x1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{mapWidth_} - square.Left, 0, size));
    r.y1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{mapHeight_} - square.Top, 0, size));
    return r;
}

unsigned CellBlocks::BlocksOf(const Region& inside) const
{
    unsigned mask = 0;
    for (int b = 0; b < Count; ++b) {
        const Region& block = Block(b);
        if (!block.Empty() && block.x0 >= inside.x0 && block.y0 >= inside.y0 && block.x1 <= inside.x1 &&
            block.y1 <= inside.y1)
            mask |= 1u << b;
    }
    return mask;
}

std::int64_t CellBlocks::TileOf(const CellPair& p) const
{
    // The column needs its own check: with 10 tile columns, column 12 of row 0 would otherwise
    // become index 12, which is column 2 of row 1.
    if (p.tileColumn < 0 || p.tileRow < 0 || p.tileColumn >= tileColumns_ || p.tileRow >= tileRows_)
        return -1;
    return std::int64_t{p.tileRow} * tileColumns_ + p.tileColumn;
}

CellPair CellBlocks::PairAt(std::int64_t place, std::int64_t tile) const
{
    // Undoes WalkPlace and TileOf, so tile must not be -1. With 10 tile columns, tile 23 is column
    // 3 of row 2.
    return CellPair{static_cast<std::int32_t>(place >> 32), static_cast<std::int32_t>(place & 0xffffffff),
                    static_cast<std::int32_t>(tile % tileColumns_), static_cast<std::int32_t>(tile / tileColumns_)};
}

}  // namespace tesselvar
