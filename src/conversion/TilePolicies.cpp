/*
 * Gives tiles their pixels from painted cells under two policies, in both of which the greatest
 * place in the walk wins. LastCellPolicy learns the winner of each block before pixels arrive, so
 * Take can copy straight into the tileset. LastPaintedCellPolicy finds its winners only as cells
 * come in: Take holds the best cell so far per tile in a stacked raster, which Prepare must have
 * made, and Settle moves the winners into the tileset.
 */
#include "conversion/TilePolicies.h"

#include "platform/PixelRows.h"

#include <algorithm>
#include <bit>

namespace tesselvar {

LastCellPolicy::LastCellPolicy(const CellBlocks& blocks, std::int64_t tiles, Raster& tileset)
    : blocks_(blocks), tileset_(tileset)
{
    kept_.assign(static_cast<std::size_t>(tiles), -1);
    blockOwner_.assign(kept_.size(), {-1, -1, -1, -1});
}

void LastCellPolicy::Learn(const CellPair& pair, std::size_t tile, const Region& inside)
{
    const std::int64_t place = WalkPlace(pair);
    kept_[tile] = std::max(kept_[tile], place);
    const unsigned mask = blocks_.BlocksOf(inside);
    // A cell claims only the blocks in its mask, so a late cell clipped by the map's edge leaves
    // the other blocks to an earlier cell. The maximum makes the order of calls irrelevant.
    for (int b = 0; b < CellBlocks::Count; ++b)
        if (mask & (1u << b))
            blockOwner_[tile][static_cast<std::size_t>(b)] =
                std::max(blockOwner_[tile][static_cast<std::size_t>(b)], place);
}

void LastCellPolicy::Take(const GivenCell& cell, const Raster& rows)
{
    const std::int32_t size = blocks_.TileSize();
    const std::int64_t place = cell.place;
    // Clearing the lowest set bit visits the set blocks only: 0b0110 gives b = 1, then 0b0100
    // gives b = 2, then 0 ends the loop.
    for (unsigned todo = cell.blocks; todo != 0; todo &= todo - 1) {
        const int b = std::countr_zero(todo);
        if (blockOwner_[cell.tile][static_cast<std::size_t>(b)] != place)
            continue;
        const Region& block = blocks_.Block(b);
        CopyRect(rows, Rect{cell.x + block.x0, cell.top + block.y0, cell.x + block.x1, cell.top + block.y1}, tileset_,
                 cell.pair.tileColumn * size + block.x0, cell.pair.tileRow * size + block.y0);
    }
}

LastPaintedCellPolicy::LastPaintedCellPolicy(const CellBlocks& blocks, const StackedLayout& layout, const Raster& map,
                                             Raster& tileset)
    : blocks_(blocks), layout_(layout), map_(map), tileset_(tileset)
{
    kept_.assign(static_cast<std::size_t>(layout.Tiles()), -1);
}

void LastPaintedCellPolicy::Prepare(bool any)
{
    any_ = any;
    if (any)
        candidates_ = layout_.NewRaster(map_);
}

void LastPaintedCellPolicy::Take(const GivenCell& cell, const Raster& rows)
{
    const std::int64_t place = cell.place;
    // Rows may come in any order, so a cell earlier in the walk must not replace a later one
    // already held. The first cell passes because kept_ starts at -1.
    if (place <= kept_[cell.tile])
        return;
    kept_[cell.tile] = place;
    const Region& r = cell.inside;
    CopyRect(rows, Rect{cell.x + r.x0, cell.top + r.y0, cell.x + r.x1, cell.top + r.y1}, candidates_,
             cell.stacked.X + r.x0, cell.stacked.Y + r.y0);
}

void LastPaintedCellPolicy::Settle(SaveReport& report)
{
    if (!any_)
        return;
    const std::int32_t size = blocks_.TileSize();
    const bool same = SameFormat(candidates_, tileset_);
    const RowDecoder decodeCell(candidates_);
    const RowDecoder decodeTiles(tileset_);
    RowEncoder encode(tileset_);
    std::uint32_t colors[ChunkPixels];
    std::uint32_t written[ChunkPixels];
    for (std::size_t t = 0; t < kept_.size(); ++t) {
        if (kept_[t] < 0)
            continue;
        const CellPair p = blocks_.PairAt(kept_[t], static_cast<std::int64_t>(t));
        const Region r = blocks_.InsideMap(p);
        const PixelAt at = layout_.Corner(static_cast<std::int64_t>(t));
        const std::int32_t cx = at.X + r.x0, cy = at.Y + r.y0;
        const std::int32_t tx = p.tileColumn * size + r.x0, ty = p.tileRow * size + r.y0;
        const std::int32_t width = r.x1 - r.x0;
        if (same) {
            CopyRect(candidates_, Rect{cx, cy, cx + width, at.Y + r.y1}, tileset_, tx, ty);
            continue;
        }
        const std::int64_t inexactBefore = report.InexactPixels;
        for (std::int32_t y = 0; y < r.y1 - r.y0; ++y) {
            const std::uint8_t* from = candidates_.Row(cy + y);
            std::uint8_t* to = tileset_.Row(ty + y);
            for (std::int32_t x = 0; x < width; x += ChunkPixels) {
                const std::int32_t n = std::min(ChunkPixels, width - x);
                decodeCell.Decode(from, cx + x, n, colors);
                encode.Encode(to, tx + x, n, colors);
                // Reading the pixels back shows which colours the tileset really holds; a chunk's
                // pixels count as inexact where these differ from the cell's.
                decodeTiles.Decode(to, tx + x, n, written);
                for (std::int32_t i = 0; i < n; ++i)
                    report.InexactPixels += colors[i] != written[i] ? 1 : 0;
            }
        }
        if (report.InexactPixels > inexactBefore)
            report.InexactTiles.push_back(static_cast<std::int32_t>(t));
    }
}

}  // namespace tesselvar
