/*
 * Works out, without saving, what a save would do to the painted cells of a map, and puts that
 * into words. PlanSaveMarks first lets a cut walk the map to learn which tile each cell shows,
 * then feeds it the map row by row and takes the marks either from a plan with new tiles or from
 * the settled cut. The result is one SaveMarks, whose per-cell lists run column by column and
 * point into Marked. The lookups, the status text, the stepping between marks and the sentences
 * all read that one object.
 */
#include "conversion/SaveMarks.h"

#include "conversion/TilesetCut.h"
#include "platform/Errors.h"

#include <algorithm>
#include <set>

namespace tesselvar {

namespace {

// Counts a partly covered column as a whole one, but never more than MapWidth. A map 100 pixels
// wide with tiles of 16 gives (100 + 15) / 16 = 7 columns, or 5 when MapWidth is 5.
std::int32_t CellColumns(const TGameInfo& game, const Raster& map)
{
    // Also keeps a TileSize of 0 out of the division below.
    if (map.Empty() || game.TileSize <= 0)
        return 0;
    const std::int64_t columns = (std::int64_t{map.Width} + game.TileSize - 1) / game.TileSize;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(columns, 0, std::max(game.MapWidth, 0)));
}

std::string Counted(std::int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string TileName(std::int32_t tile) { return "tile " + std::to_string(tile); }

std::string CellName(CellAt cell) { return "(" + std::to_string(cell.Column) + "," + std::to_string(cell.Row) + ")"; }

}  // namespace

const MarkedCell* SaveMarks::At(std::int32_t column, std::int32_t row) const
{
    // Without this test a row past the end would land on a cell of the next column instead of
    // failing.
    if (!Inside(column, row))
        return nullptr;
    // Columns lie one after another: with 10 rows, cell (3, 4) is entry 3 * 10 + 4 = 34. The entry
    // is a place in Marked, or -1 for an unpainted cell.
    const std::int32_t k =
        MarkAt[static_cast<std::size_t>(column) * static_cast<std::size_t>(Rows) + static_cast<std::size_t>(row)];
    return k < 0 ? nullptr : &Marked[static_cast<std::size_t>(k)];
}

std::int32_t SaveMarks::Tile(std::int32_t column, std::int32_t row) const
{
    return Inside(column, row) ? TileAt[static_cast<std::size_t>(column) * static_cast<std::size_t>(Rows) +
                                        static_cast<std::size_t>(row)]
                               : -1;
}

std::int32_t SaveMarks::CellsShowing(std::int32_t tile) const
{
    // Showing has one entry per tile of the tileset, so a number past its end is answered with 0.
    return tile >= 0 && static_cast<std::size_t>(tile) < Showing.size() ? Showing[static_cast<std::size_t>(tile)] : 0;
}

std::vector<CellAt> SaveMarks::CellsOf(std::int32_t tile) const
{
    std::vector<CellAt> cells;
    // Tile() answers -1 for a cell without a tile, so a negative number would otherwise match all
    // of those cells.
    if (tile < 0)
        return cells;
    for (std::int32_t column = 0; column < Columns; ++column)
        for (std::int32_t row = 0; row < Rows; ++row)
            if (Tile(column, row) == tile)
                cells.push_back(CellAt{column, row});
    return cells;
}

namespace {

// The marks of the save's plan with new tiles.
void MarkFromPlan(SaveMarks& marks, const TilesetSavePlan& plan)
{
    // With this set, MarksTotals states the new and free tiles even when both are 0.
    marks.NewTilesRule = true;
    marks.NewTiles = plan.Totals().NewTiles;
    marks.FreeTiles = plan.Totals().FreeSlots;
    marks.OffPalettePixels = plan.Totals().OffPalettePixels;
    for (const PlannedCell& planned : plan.Cells()) {
        // MarkAt has entries only for cells inside the grid; any other would be written to a wrong
        // place.
        if (!marks.Inside(planned.Column, planned.Row))
            continue;
        // NewTile stays -1 unless the outcome gives the cell another tile, which only Reused and
        // New do.
        MarkedCell cell{.Cell = CellAt{planned.Column, planned.Row}, .Tile = planned.OldTile};
        switch (planned.Outcome) {
        case CellOutcome::InPlace:
            cell.Marks = MarkChangedInPlace;
            cell.Kept = true;
            break;
        case CellOutcome::Reused:
            cell.Marks = MarkReusedTile;
            cell.NewTile = planned.NewTile;
            break;
        case CellOutcome::New:
            cell.Marks = MarkNewTile;
            cell.NewTile = planned.NewTile;
            break;
        case CellOutcome::LeftOut: cell.Marks = MarkLeftOut; break;
        // Kept stays false here, which makes MarkSentences say that this cell's paint is lost.
        case CellOutcome::Overruled: cell.Marks = MarkChangedInPlace | MarkPaintedDifferently; break;
        }
        if (planned.OffPalettePixels > 0)
            cell.Marks |= MarkOffPalette;
        // The size before push_back is the place the cell is about to take, so this must come
        // first.
        marks.MarkAt[static_cast<std::size_t>(planned.Column) * static_cast<std::size_t>(marks.Rows) +
                     static_cast<std::size_t>(planned.Row)] = static_cast<std::int32_t>(marks.Marked.size());
        marks.Marked.push_back(cell);
    }
}

// The marks of the save's cut, settled: what each painted cell does to its tile.
void MarkFromCut(SaveMarks& marks, const PaintedCells& cells, const SaveReport& report)
{
    // The report and the cells must both come from the finished cut: which cell a tile keeps and
    // whether its cells conflict are read below.
    marks.OffPalettePixels = report.InexactPixels;
    marks.TilesetHasColorTable = report.TilesetHasColorTable;
    // A set, because it is searched once for each painted cell.
    const std::set<std::int32_t> inexact(report.InexactTiles.begin(), report.InexactTiles.end());
    // The painted cells come in walk order, which is cell order.
    for (const CellPair& p : cells.PaintedOf([](std::size_t) { return true; })) {
        const std::int64_t t = cells.ShownTile(p);
        if (!marks.Inside(p.mapColumn, p.mapRow))
            continue;
        // Several painted cells may show one tile; the one whose walk place the cut recorded for
        // that tile is marked as kept.
        MarkedCell cell{.Cell = CellAt{p.mapColumn, p.mapRow},
                        .Marks = MarkChangedInPlace,
                        .Tile = cells.TileNumber(t),
                        .NewTile = -1,
                        .Kept = cells.Kept()[static_cast<std::size_t>(t)] == WalkPlace(p)};
        const bool conflicting = cells.Conflicting(static_cast<std::size_t>(t));
        if (conflicting)
            cell.Marks |= MarkPaintedDifferently;
        // The tile holds its kept cell's colours, which the other painted cells share unless they conflict.
        if (inexact.count(cell.Tile) != 0 && (cell.Kept || !conflicting))
            cell.Marks |= MarkOffPalette;
        // As in MarkFromPlan, the place is taken before the cell is appended.
        marks.MarkAt[static_cast<std::size_t>(cell.Cell.Column) * static_cast<std::size_t>(marks.Rows) +
                     static_cast<std::size_t>(cell.Cell.Row)] = static_cast<std::int32_t>(marks.Marked.size());
        marks.Marked.push_back(cell);
    }
}

}  // namespace

// The walk fills the tile numbers first, since both ways of marking need the grid's size and the
// texts need the counts of cells showing a tile. Then the new-tiles plan is tried where it
// applies, and the cut is the fallback.
SaveMarks PlanSaveMarks(const ConversionPlan& plan, const Raster& map, const BaseTileset& base, SaveRule rule,
                        ProgressDisplay& progress, MessageSink& messages)
{
    RequireDirection(plan, Direction::MapToTiles);
    return WithOutOfMemoryError([&] {
        const TGameInfo& game = plan.Profile();
        // The walk alone tells which tile each cell shows.
        NoProgress walkProgress;
        // The walk's messages still reach the caller, but its progress is dropped: the display
        // counts rows of cells, and its range is set only after the walk.
        TilesetCut cut(plan, map, base, walkProgress, messages);
        PaintedCells& cells = cut.Cells();
        SaveMarks marks;
        // Columns and Rows come before everything else, as Inside and the list sizes depend on
        // them.
        marks.Columns = CellColumns(game, map);
        marks.Rows = cells.CellRows();
        marks.TilesWidth = game.TilesWidth;
        const auto cellCount = static_cast<std::size_t>(marks.Columns) * static_cast<std::size_t>(marks.Rows);
        // Both lists start at -1, so cells the loops below do not reach read as having no tile and
        // no paint.
        marks.TileAt.assign(cellCount, -1);
        marks.MarkAt.assign(cellCount, -1);
        marks.Showing.assign(static_cast<std::size_t>(std::max(game.TilesWidth, 0)) *
                                 static_cast<std::size_t>(std::max(game.TilesHeight, 0)),
                             0);
        std::vector<CellPair> pairs;
        for (std::int32_t row = 0; row < cells.CellRows(); ++row) {
            cells.PairsOfRow(row, pairs);
            for (const CellPair& p : pairs) {
                const std::int64_t t = cells.ShownTile(p);
                // A pair without a tile, or outside the grid, leaves its entry at -1.
                if (t < 0 || !marks.Inside(p.mapColumn, p.mapRow))
                    continue;
                const std::int32_t tile = cells.TileNumber(t);
                marks.TileAt[static_cast<std::size_t>(p.mapColumn) * static_cast<std::size_t>(marks.Rows) +
                             static_cast<std::size_t>(p.mapRow)] = tile;
                // An index table can name a tile past the tileset's end; it is kept in TileAt but
                // not counted.
                if (static_cast<std::size_t>(tile) < marks.Showing.size())
                    ++marks.Showing[static_cast<std::size_t>(tile)];
            }
        }
        const Raster* baseRaster = BaseRaster(base, game);
        progress.SetMax(cells.CellRows());
        progress.SetStep(1);
        // New tiles need an index table to point cells at them and a base picture to hold them;
        // lacking either, the cut below decides.
        if (rule == SaveRule::NewTiles && plan.Indexed() && baseRaster) {
            TilesetSavePlanner planner(plan, map, baseRaster);
            for (std::int32_t row = 0; row < planner.CellRows(); ++row) {
                // The last argument is the row's first pixel line: row 3 with tiles of 16 gives
                // 48.
                planner.AddCellRow(row, map, row * game.TileSize);
                progress.StepIt();
            }
            const TilesetSavePlan saved = planner.Plan(SaveRule::NewTiles);
            // The save asks for new tiles only where a painted cell shares its tile; else it cuts as below.
            if (saved.SharedTilesPainted()) {
                MarkFromPlan(marks, saved);
                progress.SetPosition(0);
                progress.Finished();
                return marks;
            }
            // The cut goes through the same rows again, so the display starts over.
            progress.SetPosition(0);
        }
        for (std::int32_t row = 0; row < cells.CellRows(); ++row) {
            cells.AddCellRow(row, map, row * game.TileSize);
            progress.StepIt();
        }
        // Settle needs all rows added. As an argument it runs before the body of MarkFromCut,
        // which then reads the settled state through cells, a reference into the cut.
        MarkFromCut(marks, cells, cut.Settle());
        progress.SetPosition(0);
        progress.Finished();
        return marks;
    });
}

std::string MarksTotals(const SaveMarks& marks)
{
    // Sets count a tile once, however many of its cells are painted: three painted cells of tile
    // 7, shown in five cells, make one tile that changes everywhere.
    std::set<std::int32_t> everywhere;
    std::set<std::int32_t> differently;
    std::int64_t leftOut = 0;
    for (const MarkedCell& cell : marks.Marked) {
        if ((cell.Marks & MarkChangedInPlace) != 0 && marks.CellsShowing(cell.Tile) > 1)
            everywhere.insert(cell.Tile);
        if ((cell.Marks & MarkPaintedDifferently) != 0)
            differently.insert(cell.Tile);
        leftOut += (cell.Marks & MarkLeftOut) != 0 ? 1 : 0;
    }
    std::string text = Counted(static_cast<std::int64_t>(marks.Marked.size()), "cell painted", "cells painted");
    const auto add = [&text](std::int64_t count, const std::string& part) {
        if (count > 0)
            text += " \u00b7 " + part;
    };
    const auto everywhereCount = static_cast<std::int64_t>(everywhere.size());
    add(everywhereCount, Counted(everywhereCount, "tile changes everywhere", "tiles change everywhere"));
    const auto differentlyCount = static_cast<std::int64_t>(differently.size());
    add(differentlyCount, Counted(differentlyCount, "tile painted differently", "tiles painted differently"));
    // The fixed 1 gets this part past the test in add, so "0 new tiles" is still told under the
    // rule.
    if (marks.NewTilesRule)
        add(1, Counted(marks.NewTiles, "new tile", "new tiles") + " (" + std::to_string(marks.FreeTiles) + " free)");
    add(leftOut, std::to_string(leftOut) + " left out");
    add(marks.OffPalettePixels, Counted(marks.OffPalettePixels, "pixel off the palette", "pixels off the palette"));
    return text;
}

std::optional<std::size_t> NextMarked(const SaveMarks& marks, CellAt from, bool backwards)
{
    if (marks.Marked.empty())
        return std::nullopt;
    // Cell order: column by column, top to bottom within a column.
    const auto before = [](CellAt a, CellAt b) { return a.Column != b.Column ? a.Column < b.Column : a.Row < b.Row; };
    const std::size_t count = marks.Marked.size();
    if (!backwards) {
        // Finds the first marked cell strictly after from, so a marked from is skipped. Past the
        // last one the place equals count, and the remainder turns it into 0. The search relies on
        // Marked being in cell order.
        const auto next = std::upper_bound(marks.Marked.begin(), marks.Marked.end(), from,
                                           [&](CellAt a, const MarkedCell& m) { return before(a, m.Cell); });
        return static_cast<std::size_t>(next - marks.Marked.begin()) % count;
    }
    // Finds the first marked cell not before from; the one ahead of it is the answer, and at place
    // 0 that wraps to the last.
    const auto first = std::lower_bound(marks.Marked.begin(), marks.Marked.end(), from,
                                        [&](const MarkedCell& m, CellAt a) { return before(m.Cell, a); });
    const auto at = static_cast<std::size_t>(first - marks.Marked.begin());
    return at == 0 ? count - 1 : at - 1;
}

std::vector<std::string> MarkSentences(const SaveMarks& marks, const MarkedCell& cell)
{
    std::vector<std::string> lines;
    const std::int32_t showing = marks.CellsShowing(cell.Tile);
    // The count leaves out the cell itself: a tile shown in 4 cells reads "and in the 3 other
    // cells that show it".
    const std::string others =
        showing > 1 ? " and in the " + Counted(showing - 1, "other cell", "other cells") + " that show it" : "";
    // These four exclude one another, so a cell gets at most one of them; the two tests further
    // down add their lines to it.
    if ((cell.Marks & MarkNewTile) != 0)
        lines.push_back("Gets a tile of its own, " + TileName(cell.NewTile) + ".");
    else if ((cell.Marks & MarkReusedTile) != 0)
        lines.push_back("Shows " + TileName(cell.NewTile) + ", which already holds its pixels.");
    else if ((cell.Marks & MarkLeftOut) != 0)
        lines.push_back("Left out: no free tile is left, so its paint is lost.");
    else if ((cell.Marks & MarkChangedInPlace) != 0)
        lines.push_back("Changes " + TileName(cell.Tile) + " in place: the new look shows in this cell" + others + ".");
    if ((cell.Marks & MarkPaintedDifferently) != 0) {
        std::string kept;
        // The kept cell is searched for by tile number, and the last match in cell order is the
        // one named.
        for (const MarkedCell& other : marks.Marked)
            if (other.Tile == cell.Tile && other.Kept)
                kept = CellName(other.Cell);
        lines.push_back(cell.Kept ? "Painted differently from other cells of " + TileName(cell.Tile) +
                                        ": the save keeps this cell."
                                  : "Painted differently from other cells of " + TileName(cell.Tile) +
                                        ": the save keeps cell " + kept + ", this paint is lost.");
    }
    if ((cell.Marks & MarkOffPalette) != 0)
        lines.push_back(marks.TilesetHasColorTable
                            ? "Holds colours the tileset's colour table does not have: the nearest are written."
                            : "Holds colours the tileset cannot hold exactly: the nearest are written.");
    return lines;
}

std::string MarkName(Mark mark)
{
    switch (mark) {
    case MarkChangedInPlace: return "changed in place (in every cell of its tile)";
    case MarkNewTile: return "gets a new tile";
    case MarkReusedTile: return "reuses another tile";
    case MarkPaintedDifferently: return "painted differently from its tile's other cells";
    case MarkLeftOut: return "left out (no free tile)";
    case MarkOffPalette: return "colours off the palette";
    }
    // Reached by a value that is no single mark, such as two marks combined.
    return {};
}

}  // namespace tesselvar
