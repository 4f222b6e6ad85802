// What Save As Tileset makes of the map cells: which cell each tile takes, which
// tiles were painted differently in different cells, and, over a base tileset,
// which cells the modder changed at all. It gives each cell to three units in turn:
// the differences (CellDifferences.h: from the base, and between painted cells of
// one tile), and the policy that decides what each tile takes (TilePolicies.h:
// without a base the last cell, over a base the last painted cell). Tiles are
// compared and kept in the stacked layout (StackedTiles.h).
//
// The map's pixels come a row of cells at a time, in any order of rows, from the
// whole map in memory or from a band of it read from its file: the result does not
// depend on the order, and no row is needed twice. The walk's pairs of a row are made
// when they are wanted (RowPairs.h), never all held: what is kept is per tile, and,
// over a base, per painted cell.
#pragma once

#include "conversion/CellBlocks.h"
#include "conversion/CellDifferences.h"
#include "conversion/CellPairs.h"
#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "conversion/SaveReport.h"
#include "conversion/StackedTiles.h"
#include "conversion/TilePolicies.h"
#include "conversion/Walks.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tesselvar {

class PaintedCells {
public:
    // index: the index table's useful entries (indexed plan), held while the cells live;
    // reach: what the walk reaches. map: the map picture's size and format (its pixels
    // are not read here). tiles: the tileset being made, a copy of *base when there is
    // one (same size).
    PaintedCells(const ConversionPlan& plan, const IndexTable& index, const CopyReach& reach, const Raster& map,
                 Raster& tiles, const Raster* base);

    // The walk's pairs of row of cells `row`, in walk order, into `pairs`.
    void PairsOfRow(std::int32_t row, std::vector<CellPair>& pairs) const;

    // Every row of cells from 0 up to CellRows() must be given once.
    std::int32_t CellRows() const;
    // Row of cells `row`: its pixel rows are those of rows from `top` on (the map
    // itself with top row * TileSize, or a band of the map with top 0).
    void AddCellRow(std::int32_t row, const Raster& rows, std::int32_t top);

    // After the last row: settles every tile and tells what could not be kept.
    SaveReport Finish();

    // Whether any tile took pixels of the map.
    bool TilesChanged() const { return changed_; }

    // What Finish() settled, cell by cell, for a preview of the save: each pair's tile
    // (stacked index, -1 outside the map or the tileset), the painted cells of the tiles
    // `of` accepts in walk order, each tile's kept cell (its WalkPlace, -1 none), and
    // whether its painted cells conflict.
    std::int64_t ShownTile(const CellPair& pair) const;
    std::vector<CellPair> PaintedOf(const std::function<bool(std::size_t tile)>& of) const;
    const std::vector<std::int64_t>& Kept() const { return policy_->Kept(); }
    bool Conflicting(std::size_t tile) const { return tile < conflict_.size() && conflict_[tile]; }
    // The tile number (row * TilesWidth + column) of a stacked index.
    std::int32_t TileNumber(std::int64_t tile) const;

private:
    void Prepare();

    ConversionPlan plan_;
    const IndexTable& index_;
    CopyReach reach_;
    TGameInfo game_;
    Raster map_;  // size and format only
    const Raster& tiles_;
    const Raster* base_;
    StackedLayout layout_;
    CellBlocks blocks_;
    std::unique_ptr<TilePolicy> policy_;
    bool prepared_ = false;
    std::vector<CellPair> rowPairs_;                 // the row being given
    std::vector<CellPair> painted_;                  // over a base, the painted cells (walk order after Finish())
    std::optional<BaseDifferences> fromBase_;        // over a base
    std::optional<CellDifferences> betweenPainted_;  // where some tile has two cells
    std::vector<bool> conflict_;                     // per tile, after Finish()
    bool changed_ = false;
};

}  // namespace tesselvar
