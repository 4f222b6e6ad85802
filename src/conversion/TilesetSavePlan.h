// What Save As Tileset of an indexed game will do to each painted cell, decided
// before anything is written: the one plan that the window's question and preview,
// the save in memory and the streamed command line all follow.
//
// Two rules:
// - ChangeSharedTiles: each tile takes its last painted cell; other cells of the tile
//   painted differently lose their paint ("overruled").
// - NewTiles: a tile whose every cell (every entry of the index table that names it,
//   also entries the map does not reach) was painted alike changes in place; other
//   painted cells, grouped by content in the base's format, reuse a tile that holds
//   exactly that content or take the lowest free slot; when the free slots run out,
//   the remaining groups keep their old tile and their paint is left out. Without a
//   base the tileset is made of the map's distinct cells in cell order.
//
// The planner takes the map a row of cells at a time, in any order of rows, and keeps
// per tile a few numbers and per painted cell its record and, per distinct content,
// its pixels: its memory grows with the painted cells, not with the map.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/ConversionPlan.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tesselvar {

enum class SaveRule : std::uint8_t { ChangeSharedTiles, NewTiles };

enum class CellOutcome : std::uint8_t {
    InPlace,    // its tile changes in place; its entry stays
    Reused,     // its entry names a tile that already holds its content
    New,        // its entry names a free slot that now holds its content
    LeftOut,    // no free slot was left: it keeps its old tile, its paint is lost
    Overruled,  // ChangeSharedTiles: painted differently from the cell its tile kept
};

// "in-place", "reused", "new", "left-out", "overruled": the report's words.
const char* OutcomeName(CellOutcome outcome);

struct PlannedCell {
    std::int32_t Column = 0;
    std::int32_t Row = 0;
    std::int32_t OldTile = -1;  // the tile number its entry names; -1 without a base
    std::int32_t NewTile = -1;  // the tile number its entry names after the save
    CellOutcome Outcome = CellOutcome::InPlace;
    std::int32_t OffPalettePixels = 0;  // pixels whose colour the base's format cannot hold
};

struct PlanTotals {
    std::int64_t CellsPainted = 0;
    std::int64_t CellsInPlace = 0;
    std::int64_t CellsReused = 0;
    std::int64_t CellsNew = 0;
    std::int64_t CellsLeftOut = 0;
    std::int64_t CellsOverruled = 0;
    std::int64_t TilesChanged = 0;  // tiles changed in place, in every cell that shows them
    std::int64_t NewTiles = 0;      // free slots filled
    std::int64_t TilesNeeded = 0;   // distinct contents that found no tile holding them
    std::int64_t FreeSlots = 0;     // free slots before the save
    std::int64_t TilesNamed = 0;    // tile numbers the index table names, inside the tileset
    std::int64_t TilesTotal = 0;    // tiles of the tileset
    std::int64_t OffPalettePixels = 0;
};

class TilesetSavePlan {
public:
    SaveRule Rule() const { return rule_; }
    // Every painted cell, in cell order (column by column, top to bottom). Without a
    // base only the cells left out are listed; the totals count every cell.
    const std::vector<PlannedCell>& Cells() const { return cells_; }
    const PlanTotals& Totals() const { return totals_; }
    // The free slots filled, lowest first.
    const std::vector<std::int32_t>& FilledSlots() const { return filled_; }
    // Whether some painted cell cannot be kept by changing its tile in place: the
    // window asks which rule only then.
    bool SharedTilesPainted() const;
    // Whether the save changes the tileset or the index table at all.
    bool ChangesFiles() const;

private:
    friend class TilesetSavePlanner;
    SaveRule rule_ = SaveRule::NewTiles;
    std::vector<PlannedCell> cells_;
    PlanTotals totals_;
    std::vector<std::int32_t> filled_;
    std::vector<std::int32_t> tileContent_;  // per tile: the content it takes, -1 when it keeps its pixels
    std::vector<std::int32_t> contentTile_;  // without a base: per content, its tile; -1 when left out
    bool fromScratch_ = false;
};

// The tile numbers a profile's FreeTiles allows as new slots: numbers and ranges,
// "200-255,300". An empty text allows every number.
class FreeTileNumbers {
public:
    // Raises Error naming the text when it does not read.
    explicit FreeTileNumbers(const std::string& text);
    bool Allows(std::int64_t tile) const;

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;  // first, last; none: all
};

class TilesetSavePlanner {
public:
    // plan: an indexed plan (its index table is read here, whole, once); map: the
    // map's size and format; base: the tileset the save starts from, or none.
    TilesetSavePlanner(const ConversionPlan& plan, const Raster& map, const Raster* base);
    // The same with the index table's bytes in memory (tests, or a table already read).
    TilesetSavePlanner(const TGameInfo& game, const Raster& map, const Raster* base,
                       const std::vector<std::uint8_t>& indexTable);
    ~TilesetSavePlanner();
    TilesetSavePlanner(const TilesetSavePlanner&) = delete;
    TilesetSavePlanner& operator=(const TilesetSavePlanner&) = delete;

    // Rows of cells 0 up to CellRows() must each be given once, in any order: the
    // pixel rows of row of cells `row` are those of rows from `top` on.
    std::int32_t CellRows() const;
    void AddCellRow(std::int32_t row, const Raster& rows, std::int32_t top);

    // After the last row: the plan under either rule (both may be asked for).
    TilesetSavePlan Plan(SaveRule rule) const;

    // Writes what the plan says: the tileset to tilesFile first, then the index table
    // to indexFile (the old table's bytes, with the entries of the cells that move
    // changed). Each through the replacing writer. A failure of the second names the
    // first as written.
    void Write(const TilesetSavePlan& plan, const std::string& tilesFile, const std::string& indexFile) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The plan of a map in memory, in one call (the window's preview).
TilesetSavePlan PlanTilesetSave(const ConversionPlan& plan, const Raster& map, const Raster* base, SaveRule rule);

}  // namespace tesselvar
