// What Save As Tileset makes of the map cells: which cell each tile takes, which
// tiles were painted differently in different cells, and, over a base tileset,
// which cells the modder changed at all.
//
// Without a base every cell the map picture reaches counts as painted; each pixel
// of a tile takes the last cell, in the walk's order, that covers it. With a base
// the tileset starts as the base; a cell counts as painted when its colours differ
// from its tile in the base, and each tile takes its last painted cell, written in
// the base's format (nearest colours, counted when inexact). Either way, painted
// cells of one tile that differ from each other are reported.
//
// The map's pixels come a row of cells at a time, in any order of rows, from the
// whole map in memory or from a band of it read from its file: the result does not
// depend on the order, and no row is needed twice.
#pragma once

#include "conversion/CellPairs.h"
#include "conversion/SaveReport.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselvar {

class PaintedCells {
public:
    // map: the map picture's size and format (its pixels are not read here).
    // tiles: the tileset being made, a copy of *base when there is one (same size).
    PaintedCells(const TGameInfo& game, const Raster& map, Raster& tiles, const Raster* base);

    // Room for count pairs before the walk.
    void Reserve(std::uint64_t count) { pairs_.Reserve(count); }

    // One pair of the walk, in cell order.
    void Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow);

    // After the walk, every row of cells from 0 up to CellRows() must be given once.
    std::int32_t CellRows() const;
    // Row of cells `row`: its pixel rows are those of rows from `top` on (the map
    // itself with top row * TileSize, or a band of the map with top 0).
    void AddCellRow(std::int32_t row, const Raster& rows, std::int32_t top);

    // After the last row: settles every tile and tells what could not be kept.
    SaveReport Finish();

    // Whether any tile took pixels of the map.
    bool TilesChanged() const { return changed_; }

private:
    struct Point {
        std::int32_t X = 0, Y = 0;
    };
    struct Region {  // a part of a cell's square, as offsets from its corner
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // A square splits into up to four blocks at the width and height of the map's
    // last, cut-off, column and row of cells: every cell covers whole blocks.
    static constexpr int Blocks = 4;
    Region InsideMap(const CellPair& p) const;
    Region Block(int block) const;
    unsigned BlocksOf(const Region& inside) const;
    std::int64_t TileOf(const CellPair& p) const;  // index into the tiles raster's squares, -1 when outside
    Raster StackedTiles(const Raster& like) const;
    bool Stacked() const;
    Point StackedCorner(std::int64_t tile) const;
    void Prepare();
    void WriteWinners();

    TGameInfo game_;
    Raster map_;  // size and format only
    Raster& tiles_;
    const Raster* base_;
    std::int64_t tileColumns_;
    std::int64_t tileRows_;
    Point cut_;  // width and height of the cut-off cells; TileSize when none is cut off
    CellPairs pairs_;
    bool prepared_ = false;
    bool compared_ = false;             // some tile has more than one cell: painted cells are compared
    std::vector<bool> painted_;         // per pair
    std::vector<std::int64_t> winner_;  // per tile: its last painted cell, -1
    std::vector<std::array<std::int64_t, Blocks>> blockOwner_;  // without a base: per block, its last cell
    std::vector<std::uint8_t> seen_;     // per tile, a bit per block: a painted cell has been kept in refs_
    std::vector<std::uint8_t> differs_;  // per tile, a bit per block: painted cells differ there
    Raster stackedBase_;                 // the base's tiles, stacked
    Raster refs_;                        // per tile and block, the first painted cell given, in the map's format
    Raster candidates_;                  // over a base: per tile, its last painted cell so far, in the map's format
    bool changed_ = false;
    SaveReport report_;
};

}  // namespace tesselvar
