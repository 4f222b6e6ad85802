// What Save As Tileset will do with each cell of the shown map over a base tileset,
// worked out by the same cut the save runs (TilesetCut), with nothing written: the
// window marks it over the map before the modder saves, and the two never disagree.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/ConversionPlan.h"
#include "conversion/Reporting.h"
#include "conversion/SaveReport.h"
#include "conversion/TilesetSavePlan.h"
#include "platform/Raster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesselvar {

// What the save does with a painted cell; a cell may carry several.
enum Mark : std::uint8_t {
    MarkChangedInPlace = 1,      // its tile takes its pixels, in every cell that shows the tile
    MarkNewTile = 2,             // it gets a tile of its own
    MarkReusedTile = 4,          // it shows another tile that already holds its pixels
    MarkPaintedDifferently = 8,  // other painted cells of its tile differ: the save keeps one
    MarkLeftOut = 16,            // no free tile was left for it: its paint is lost
    MarkOffPalette = 32,         // it holds colours the tileset's colour table does not have
};

// The marks in the order of their weight, the weightiest first: the one a cell is drawn with.
// Colours off the palette come last: a cell that has them is drawn with what the save does
// with it, and the off-palette colour only marks its corner.
inline constexpr Mark MarksByWeight[] = {MarkLeftOut,    MarkPaintedDifferently, MarkNewTile,
                                         MarkReusedTile, MarkChangedInPlace,     MarkOffPalette};

struct MarkedCell {
    CellAt Cell;
    std::uint8_t Marks = 0;
    std::int32_t Tile = -1;     // the tile number the cell shows now
    std::int32_t NewTile = -1;  // the tile it will show after the save, when another
    bool Kept = false;          // its pixels are the ones its tile takes
    friend bool operator==(const MarkedCell&, const MarkedCell&) = default;
};

struct SaveMarks {
    std::int32_t Columns = 0, Rows = 0;  // the map's cells that the save reads
    std::int32_t TilesWidth = 0;
    std::vector<MarkedCell> Marked;     // every painted cell, in cell order (column by column)
    std::vector<std::int32_t> TileAt;   // per cell (column * Rows + row): its tile number, -1 none
    std::vector<std::int32_t> MarkAt;   // per cell: its place in Marked, -1 unpainted
    std::vector<std::int32_t> Showing;  // per tile number: how many cells show it
    bool NewTilesRule = false;          // whether painted cells get tiles of their own (the save's plan)
    std::int64_t NewTiles = 0;          // with the rule: free tiles the save fills
    std::int64_t FreeTiles = 0;         // with the rule: free tiles before the save
    std::int64_t OffPalettePixels = 0;
    bool TilesetHasColorTable = true;

    bool Inside(std::int32_t column, std::int32_t row) const
    {
        return column >= 0 && row >= 0 && column < Columns && row < Rows;
    }
    // The marked cell there, or none.
    const MarkedCell* At(std::int32_t column, std::int32_t row) const;
    // The tile number the cell shows, -1 none.
    std::int32_t Tile(std::int32_t column, std::int32_t row) const;
    // How many cells show the tile.
    std::int32_t CellsShowing(std::int32_t tile) const;
    // Every cell that shows the tile, in cell order.
    std::vector<CellAt> CellsOf(std::int32_t tile) const;
};

// What Save As Tileset over base does with the map, nothing written. rule NewTiles, for an
// indexed game over a base: the save's plan with new tiles (TilesetSavePlan), which the save
// follows when the modder takes new tiles; where no painted cell shares its tile, and under
// ChangeSharedTiles or without an index table, the save's cut settled (TilesetCut), which the
// save follows then. Steps progress once per row of cells (a display may stop the work there
// by raising); raises what the save would raise.
SaveMarks PlanSaveMarks(const ConversionPlan& plan, const Raster& map, const BaseTileset& base, SaveRule rule,
                        ProgressDisplay& progress, MessageSink& messages);

// The totals for the status bar: "14 cells painted · 3 tiles change everywhere · ...";
// every part after the first only when it counts something.
std::string MarksTotals(const SaveMarks& marks);

// The marked cell after (or, backwards, before) the cell at from, in cell order, round
// the end; from need not be marked. None when no cell is marked.
std::optional<std::size_t> NextMarked(const SaveMarks& marks, CellAt from, bool backwards);

// One line per mark the cell carries, saying what the save will do with it.
std::vector<std::string> MarkSentences(const SaveMarks& marks, const MarkedCell& cell);

// What each mark means, for the legend.
std::string MarkName(Mark mark);

}  // namespace tesselvar
