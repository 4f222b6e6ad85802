// What each tile takes of its painted cells. The cells come a row of cells at a
// time, in any order of rows; each painted cell once, in walk order within its row.
// A policy keeps, per tile, the place in the walk (WalkPlace) of the painted cell it
// took last, which names the tile's kept cell in the report.
#pragma once

#include "conversion/CellBlocks.h"
#include "conversion/CellDifferences.h"
#include "conversion/SaveReport.h"
#include "conversion/StackedTiles.h"
#include "platform/Raster.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tesselvar {

class TilePolicy {
public:
    virtual ~TilePolicy() = default;
    // Before the first row: each cell inside the map that names a tile, once, in any
    // order (inside: the part of its square inside the map).
    virtual void Learn(const CellPair& /*pair*/, std::size_t /*tile*/, const Region& /*inside*/) {}
    // After the cells are learnt, before the first row; any: whether there was one.
    virtual void Prepare(bool /*any*/) {}
    // A painted cell, its pixels in rows.
    virtual void Take(const GivenCell& cell, const Raster& rows) = 0;
    // After the last row: the tiles hold what they take; pixels whose colour the
    // tileset cannot hold are counted in the report.
    virtual void Settle(SaveReport& report) = 0;

    // Per tile: the place of the painted cell it took last, -1 when none.
    const std::vector<std::int64_t>& Kept() const { return kept_; }

protected:
    std::vector<std::int64_t> kept_;
};

// Without a base, every cell inside the map counts as painted, and each pixel of a
// tile takes the last cell, in walk order, that covers it. Known from the pairs alone,
// so the tiles take their pixels as the rows come, a block at a time (the tileset may
// need other colours than the map: CopyRect converts them).
class LastCellPolicy final : public TilePolicy {
public:
    LastCellPolicy(const CellBlocks& blocks, std::int64_t tiles, Raster& tileset);
    void Learn(const CellPair& pair, std::size_t tile, const Region& inside) override;
    void Take(const GivenCell& cell, const Raster& rows) override;
    void Settle(SaveReport&) override {}

private:
    const CellBlocks& blocks_;
    Raster& tileset_;
    std::vector<std::array<std::int64_t, CellBlocks::Count>> blockOwner_;  // per tile and block, its last cell
};

// Over a base, a cell is painted when it differs from its tile in the base, and each
// tile takes its last painted cell, held in the map's format (stacked) until the last
// row and then written in the base's format: nearest colours, counted when inexact.
class LastPaintedCellPolicy final : public TilePolicy {
public:
    // map: the map's format; tileset: a copy of the base.
    LastPaintedCellPolicy(const CellBlocks& blocks, const StackedLayout& layout, const Raster& map, Raster& tileset);
    void Prepare(bool any) override;
    void Take(const GivenCell& cell, const Raster& rows) override;
    void Settle(SaveReport& report) override;

private:
    const CellBlocks& blocks_;
    const StackedLayout& layout_;
    const Raster& map_;
    Raster& tileset_;
    bool any_ = false;
    Raster candidates_;  // per tile, its last painted cell so far
};

}  // namespace tesselvar
