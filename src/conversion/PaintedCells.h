// What Save As Tileset makes of the map cells: which cell each tile takes, which
// tiles were painted differently in different cells, and, over a base tileset,
// which cells the modder changed at all.
//
// Without a base every cell the map picture reaches counts as painted; the tiles
// take the cells' pixels by plain copies in the walk's order (the last cell wins).
// With a base the tileset starts as the base; a cell counts as painted when its
// colours differ from its tile in the base, and each tile takes its last painted
// cell, written in the base's format (nearest colours, counted when inexact).
// Either way, painted cells of one tile that differ from each other are reported.
#pragma once

#include "conversion/CopyBatch.h"
#include "conversion/SaveReport.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselvar {

class ColourCompare;

class PaintedCells {
public:
    // tiles: the tileset being made, a copy of *base when there is one (same size).
    PaintedCells(const TGameInfo& game, const Raster& map, Raster& tiles, const Raster* base);

    // One pair of the walk, in cell order.
    void Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow);

    // Makes the plain copies gathered so far (without a base).
    void Flush();

    // After the walk: settles every tile and tells what could not be kept.
    SaveReport Finish();

    // Whether any tile took pixels of the map.
    bool TilesChanged() const { return changed_; }

private:
    struct Pair {
        std::int32_t mapColumn, mapRow, tileColumn, tileRow;
    };
    struct Point {
        std::int32_t X = 0, Y = 0;
    };
    struct Region {  // the part of a cell's square inside the map picture, as offsets from its corner
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    Region InsideMap(const Pair& p) const;
    std::int64_t TileOf(const Pair& p) const;  // index into the tiles raster's squares, -1 when outside
    Raster StackedTiles(const Raster& like) const;
    bool Stacked() const;
    Point StackedCorner(std::int64_t tile, std::int32_t tileColumn, std::int32_t tileRow) const;
    template <typename Choose, typename Differ>
    void CompareInMapOrder(const ColourCompare& compare, Choose&& choose, Differ&& differ) const;
    void FindPaintedCells();
    std::vector<std::int64_t> LastPaintedCells() const;
    std::vector<bool> FindConflicts(const std::vector<std::int64_t>& winner) const;
    void WriteWinners(const std::vector<std::int64_t>& winner);

    TGameInfo game_;
    const Raster& map_;
    Raster& tiles_;
    const Raster* base_;
    std::int64_t tileColumns_;
    std::int64_t tileRows_;
    CopyBatch copies_;
    std::vector<Pair> pairs_;
    std::vector<bool> painted_;
    bool changed_ = false;
    SaveReport report_;
};

}  // namespace tesselvar
