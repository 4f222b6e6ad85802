/*
 * Turns a save plan with new tiles into text: the question asked before the save, the sentences
 * that tell its result, and a table of the planned cells. The numbers come from the plan's totals,
 * while its lists of cells and slots supply the names. Count picks singular or plural wording and
 * List shortens long lists, so the builders only join their parts.
 */
#include "conversion/SavePlanReport.h"

#include "conversion/SaveReport.h"

#include <algorithm>
#include <cstddef>

namespace tesselvar {

namespace {

// The most items List writes out before it gives only the number of the rest.
constexpr std::size_t Named = 5;

std::string Count(std::int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1, 2 and 3"; past Named items the first ones and how many more.
template <class Items, class Text>
std::string List(const Items& items, const Text& text)
{
    std::string out;
    const std::size_t count = items.size();
    const std::size_t shown = std::min(count, Named);
    // The word "and" goes before the last item only when nothing is cut off. Seven items give "1,
    // 2, 3, 4, 5 and 2 more", with a comma before the fifth.
    for (std::size_t i = 0; i < shown; ++i)
        out += (i == 0 ? "" : (i + 1 == shown && count <= Named) ? " and " : ", ") + text(items[i]);
    if (count > Named)
        out += " and " + std::to_string(count - Named) + " more";
    return out;
}

std::string CellText(const PlannedCell& c)
{
    return "(" + std::to_string(c.Column) + ", " + std::to_string(c.Row) + ")";
}

}  // namespace

std::string NewTilesQuestion(const TilesetSavePlan& newTiles, const std::string& indexFile)
{
    const PlanTotals& t = newTiles.Totals();
    // Cells changed in place or overruled stay with their tile and are not counted. Cells left out
    // are, because they too share a tile and would need another.
    const std::int64_t moving = t.CellsReused + t.CellsNew + t.CellsLeftOut;
    std::string text = Count(moving, "painted cell shares", "painted cells share") +
                       " a tile with cells painted differently or not at all. ";
    text += std::string(moving == 1 ? "New Tiles gives it a tile of its own: "
                                    : "New Tiles gives them tiles of their own: ") +
            Count(t.TilesNeeded, "new tile is", "new tiles are") + " needed and " +
            Count(t.FreeSlots, "slot is", "slots are") + " free";
    // Follows the free slots in brackets, and only when they do not suffice for all the cells.
    if (t.CellsLeftOut > 0)
        text += " (" + Count(t.CellsLeftOut, "cell keeps its", "cells keep their") + " old tile)";
    text += "; the index table " + indexFile + " is written too. ";
    text += moving == 1 ? "Change Shared Tiles changes its tile everywhere it is shown."
                        : "Change Shared Tiles changes their tiles everywhere they are shown.";
    return text;
}

// A sentence is added only for a count above 0, so a plan that changes nothing gives an empty
// list.
std::vector<std::string> PlanSentences(const TilesetSavePlan& plan)
{
    const PlanTotals& t = plan.Totals();
    std::vector<std::string> out;
    if (t.CellsInPlace > 0)
        out.push_back(Count(t.CellsInPlace, "painted cell", "painted cells") + " changed " +
                      Count(t.TilesChanged, "tile", "tiles") + " in place.");
    if (t.CellsReused > 0)
        out.push_back(Count(t.CellsReused, "painted cell now shows a tile", "painted cells now show tiles") +
                      " that already held the same pixels.");
    if (t.CellsNew > 0)
        out.push_back(Count(t.CellsNew, "painted cell was", "painted cells were") + " given " +
                      Count(t.NewTiles, "new tile", "new tiles") + ": " +
                      List(plan.FilledSlots(), [](std::int32_t s) { return std::to_string(s); }) + ".");
    if (t.CellsLeftOut > 0) {
        // Collected first because List needs the full number of items to say how many more there
        // are.
        std::vector<PlannedCell> left;
        for (const PlannedCell& c : plan.Cells())
            if (c.Outcome == CellOutcome::LeftOut)
                left.push_back(c);
        out.push_back(Count(t.CellsLeftOut, "painted cell was left out for want of a free tile and shows its old tile",
                            "painted cells were left out for want of free tiles and show their old tiles") +
                      ": " + List(left, CellText) + ". Tiles: " + std::to_string(t.TilesNamed) + " named, " +
                      std::to_string(t.FreeSlots) + " free, " + std::to_string(t.TilesTotal) + " in all.");
    }
    if (t.CellsOverruled > 0)
        out.push_back(Count(t.CellsOverruled, "painted cell was", "painted cells were") +
                      " painted differently from the last painted cell of its tile, which was kept.");
    if (t.OffPalettePixels > 0)
        out.push_back(Count(t.OffPalettePixels, "pixel had a colour", "pixels had colours") +
                      " that the tileset cannot hold; the nearest colours were used.");
    return out;
}

std::string PlanMessage(const TilesetSavePlan& plan) { return JoinedSentences(PlanSentences(plan)); }

std::string PlanCsv(const TilesetSavePlan& plan)
{
    std::string text = "column,row,old_tile,new_tile,outcome\n";
    // A negative old tile means the cell showed none, and its field is left blank; the new tile is
    // written as it stands.
    for (const PlannedCell& c : plan.Cells())
        text += std::to_string(c.Column) + "," + std::to_string(c.Row) + "," +
                (c.OldTile >= 0 ? std::to_string(c.OldTile) : "") + "," + std::to_string(c.NewTile) + "," +
                OutcomeName(c.Outcome) + "\n";
    return text;
}

}  // namespace tesselvar
