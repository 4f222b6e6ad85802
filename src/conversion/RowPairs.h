// The pairs of the walk that fall in one row of cells, made when that row is wanted
// instead of kept from the walk: for an indexed plan from the index table's entries
// held in memory (the entry of cell (c, r) is entry c * rows held + r of the view),
// for a sequential one by arithmetic (cell (c, r) takes tile c * MapHeight + r). They
// are exactly the walk's pairs of that row within the reach, in walk order (column by
// column); the walk's messages and completions are not theirs to give.
#pragma once

#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "conversion/Walks.h"
#include "profiles/GameInfo.h"

#include <algorithm>
#include <cstdint>

namespace tesselvar {

template <typename PairFn>
void IndexedPairsInRow(const TGameInfo& game, const IndexTableView& table, const CopyReach& reach, std::int32_t row,
                       PairFn&& pair)
{
    if (game.IndexSize < 1 || game.MapHeight < 1 || row < 0)
        return;
    const std::uint64_t entrySize = static_cast<std::uint64_t>(game.IndexSize);
    const std::uint64_t height = static_cast<std::uint64_t>(game.MapHeight);
    constexpr std::uint64_t columnNumbers = std::uint64_t{1} << 31;
    const std::uint64_t entries = std::min(table.TableSize / entrySize, columnNumbers * height);
    const std::uint64_t rows = static_cast<std::uint64_t>(std::clamp<std::int64_t>(table.Rows, 0, game.MapHeight));
    const auto my = static_cast<std::uint64_t>(row);
    if (entries == 0 || my >= rows)
        return;
    // Every column the view holds but the last has all its rows held.
    const std::uint64_t columns =
        std::min(static_cast<std::uint64_t>(std::max<std::int64_t>(table.Columns, 0)), (entries + height - 1) / height);
    for (std::uint64_t mx = 0; mx < columns; ++mx) {
        if (my >= std::min(height, entries - mx * height))
            break;  // the table ends above this cell
        const std::int32_t n = ReadIndexValue(table.Data + (mx * rows + my) * entrySize, game.IndexSize);
        std::int32_t tx;
        std::int32_t ty;
        TilePosition(n, game.TilesWidth, tx, ty);
        if (reach.Reaches(static_cast<std::int64_t>(mx), row, tx, ty))
            pair(static_cast<std::int32_t>(mx), row, tx, ty);
    }
}

template <typename PairFn>
void SequentialPairsInRow(const TGameInfo& game, const CopyReach& reach, std::int32_t row, PairFn&& pair)
{
    if (game.MapHeight < 1 || row < 0 || row >= game.MapHeight)
        return;
    const std::int64_t width = std::max<std::int64_t>(game.TilesWidth, 1);
    const std::int64_t height = game.MapHeight;
    const std::int64_t end = width << 31;  // the walk ends before the cell at this position
    const std::int64_t columns = std::min<std::int64_t>(game.MapWidth, reach.MapColumns);
    for (std::int64_t mx = 0; mx < columns; ++mx) {
        const std::int64_t k = mx * height + row;
        if (k >= end || k / width >= reach.TileRows)
            break;  // later columns take later tiles
        const auto tx = static_cast<std::int32_t>(k % width);
        const auto ty = static_cast<std::int32_t>(k / width);
        if (reach.Reaches(mx, row, tx, ty))
            pair(static_cast<std::int32_t>(mx), row, tx, ty);
    }
}

// The pairs of row of cells `row` of the plan's walk, index holding what the walk reads.
template <typename PairFn>
void PairsInRow(const ConversionPlan& plan, const IndexTableView& index, const CopyReach& reach, std::int32_t row,
                PairFn&& pair)
{
    if (plan.Indexed())
        IndexedPairsInRow(plan.Profile(), index, reach, row, pair);
    else
        SequentialPairsInRow(plan.Profile(), reach, row, pair);
}

}  // namespace tesselvar
