// The walks with a reach pass over pairs that copy nothing: against the plain
// cell-by-cell walks, the same completions and "Error!" messages in the same order,
// and the same pairs less those outside the reach.
#include "conversion/IndexTable.h"
#include "conversion/Walks.h"

#include "support/CellByCellWalks.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace tesselvar {
namespace {

using Events = std::vector<std::string>;

// Tiles of 2 pixels: the walks care about cells, not pixels.
TGameInfo Profile(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t tilesWidth, std::int32_t tilesHeight,
                  std::int32_t indexSize = 1)
{
    return test::GameProfile({.TileSize = 2,
                              .MapWidth = mapWidth,
                              .MapHeight = mapHeight,
                              .TilesWidth = tilesWidth,
                              .TilesHeight = tilesHeight,
                              .IndexTable = false,
                              .IndexSize = indexSize});
}

std::string PairText(std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty)
{
    return std::to_string(mx) + "," + std::to_string(my) + ">" + std::to_string(tx) + "," + std::to_string(ty);
}

// The cell-by-cell walks' events.
Events CellByCellSequential(const TGameInfo& game)
{
    Events events;
    test::CellByCellSequential(
        game,
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            events.push_back(PairText(mx, my, tx, ty));
        },
        [&] { events.push_back("C"); }, [&] { events.push_back("E"); });
    return events;
}

Events CellByCellIndexed(const TGameInfo& game, const std::vector<std::uint8_t>& table)
{
    Events events;
    test::CellByCellIndexed(
        game, table,
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            events.push_back(PairText(mx, my, tx, ty));
        },
        [&] { events.push_back("C"); });
    return events;
}

// The pairs outside the reach left out.
Events Within(const Events& events, const CopyReach& reach)
{
    Events kept;
    for (const std::string& e : events) {
        if (e == "C" || e == "E") {
            kept.push_back(e);
            continue;
        }
        int mx, my, tx, ty;
        std::sscanf(e.c_str(), "%d,%d>%d,%d", &mx, &my, &tx, &ty);
        if (reach.Reaches(mx, my, tx, ty))
            kept.push_back(e);
    }
    return kept;
}

struct Recorder {
    Events events;
    std::uint64_t calls = 0;  // callbacks made, completions in bulk counting once
    auto Pair()
    {
        return [this](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            ++calls;
            events.push_back(PairText(mx, my, tx, ty));
        };
    }
    auto Columns()
    {
        return [this](std::uint64_t count) {
            ++calls;
            EXPECT_GE(count, 1u);
            events.insert(events.end(), count, "C");
        };
    }
    auto OutOfTiles()
    {
        return [this] {
            ++calls;
            events.push_back("E");
        };
    }
    // The messages a run at a time, as the conversions take them.
    auto OutOfTilesRuns()
    {
        return [this](std::uint64_t count) {
            ++calls;
            EXPECT_GE(count, 1u);
            events.insert(events.end(), count, "E");
        };
    }
};

const CopyReach Reaches[] = {
    CopyReach{},            // everything
    CopyReach{0, 0, 0, 0},  // nothing
    CopyReach{2, 3, 2, 2},
    CopyReach{1, 1, 1, 1},
    CopyReach{3, 1, 9, 9},
    CopyReach{9, 9, 1, 9},
    CopyReach{9, 9, 9, 1},
    CopyReach{1, 9, 9, 0},
    CopyReach{CopyReach::Unbounded, 2, CopyReach::Unbounded, 3},
};

TEST(SequentialWalkReach, SameMessagesAndCompletionsAsTheCellByCellWalk)
{
    struct Case {
        std::int32_t mapWidth, mapHeight, tilesWidth, tilesHeight;
    };
    const Case cases[] = {{1, 4, 2, 2},  {3, 4, 2, 2}, {5, 7, 3, 2}, {4, 4, 4, 4}, {10, 10, 3, 1},
                          {1, 1, 1, 1},  {7, 3, 1, 5}, {6, 5, 4, 0}, {4, 6, 0, 2}, {3, 3, -2, 1},
                          {5, 2, 3, -1}, {0, 3, 2, 2}, {3, 0, 2, 2}, {9, 1, 2, 3}, {2, 9, 5, 1}};
    for (const Case& c : cases) {
        const TGameInfo game = Profile(c.mapWidth, c.mapHeight, c.tilesWidth, c.tilesHeight);
        const Events reference = CellByCellSequential(game);
        for (const CopyReach& reach : Reaches) {
            SCOPED_TRACE(std::to_string(c.mapWidth) + "x" + std::to_string(c.mapHeight) + " cells, " +
                         std::to_string(c.tilesWidth) + "x" + std::to_string(c.tilesHeight) + " tiles, reach " +
                         std::to_string(reach.MapColumns) + "," + std::to_string(reach.MapRows) + "," +
                         std::to_string(reach.TileColumns) + "," + std::to_string(reach.TileRows));
            Recorder r;
            SequentialWalk(game, reach, r.Pair(), r.Columns(), r.OutOfTiles());
            EXPECT_EQ(r.events, Within(reference, reach));
            Recorder runs;
            SequentialWalk(game, reach, runs.Pair(), runs.Columns(), runs.OutOfTilesRuns());
            EXPECT_EQ(runs.events, Within(reference, reach));
        }
    }
}

// The cursor moved over a whole map in one step, and one cell at a time, reports the
// completions and messages of the cell-by-cell walk in the same order.
TEST(SequentialCursor, OneStepAndCellByCellStepsReportAsTheCellByCellWalk)
{
    struct Case {
        std::int32_t mapWidth, mapHeight, tilesWidth, tilesHeight;
    };
    const Case cases[] = {{1, 4, 2, 2},  {3, 4, 2, 2}, {5, 7, 3, 2}, {4, 4, 4, 4}, {10, 10, 3, 1},
                          {1, 1, 1, 1},  {7, 3, 1, 5}, {6, 5, 4, 0}, {4, 6, 0, 2}, {3, 3, -2, 1},
                          {5, 2, 3, -1}, {9, 1, 2, 3}, {2, 9, 5, 1}, {6, 6, 7, 0}};
    for (const Case& c : cases) {
        const TGameInfo game = Profile(c.mapWidth, c.mapHeight, c.tilesWidth, c.tilesHeight);
        SCOPED_TRACE(std::to_string(c.mapWidth) + "x" + std::to_string(c.mapHeight) + " cells, " +
                     std::to_string(c.tilesWidth) + "x" + std::to_string(c.tilesHeight) + " tiles");
        const Events reference = Within(CellByCellSequential(game), CopyReach{0, 0, 0, 0});
        const std::int64_t cells = std::int64_t{c.mapWidth} * c.mapHeight;
        Recorder once;
        SequentialCursor whole(game);
        EXPECT_TRUE(whole.WalkTo(cells, once.Columns(), once.OutOfTiles()));
        EXPECT_EQ(once.events, reference);
        Recorder stepped;
        SequentialCursor cursor(game);
        for (std::int64_t n = 1; n <= cells; ++n) {
            EXPECT_TRUE(cursor.WalkTo(n, stepped.Columns(), stepped.OutOfTiles()));
            EXPECT_EQ(cursor.TileColumn(), n % std::max(c.tilesWidth, 1));
            EXPECT_EQ(cursor.TileRow(), n / std::max(c.tilesWidth, 1));
        }
        EXPECT_EQ(stepped.events, reference);
        Recorder runs;
        SequentialCursor counted(game);
        EXPECT_TRUE(counted.WalkTo(cells, runs.Columns(), runs.OutOfTilesRuns()));
        EXPECT_EQ(runs.events, reference);
    }
}

// 2^31 - 1 columns of 2^31 - 1 cells over one tile, around a 1-pixel picture: the
// cursor ends at tile row 2^31 - 1 after 2^31 - 2 messages, worked out in a few calls.
TEST(SequentialWalkReach, CountsTheMessagesOfAHugeMapOverOneTileInAFewCalls)
{
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const TGameInfo game = Profile(most, most, 1, 1);
    Recorder r;
    std::uint64_t completions = 0;
    std::uint64_t messages = 0;
    std::uint64_t pairs = 0;
    SequentialWalk(
        game, CopyReach{1, 1, 1, 1},
        [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++pairs, ++r.calls; },
        [&](std::uint64_t count) { completions += count, ++r.calls; },
        [&](std::uint64_t count) { messages += count, ++r.calls; });
    EXPECT_EQ(pairs, 1u);
    EXPECT_EQ(messages, (std::uint64_t{1} << 31) - 2);  // after the wraps to rows 2 .. 2^31 - 1
    EXPECT_EQ(completions, 1u);  // column 0; column 1 would end at cell 2 * (2^31 - 1), past the last
    EXPECT_LE(r.calls, 6u);
}

TEST(SequentialWalkReach, AMapOfTwoBillionCellsPastASmallPictureTakesFewSteps)
{
    // A 32 x 32 map picture of 4-pixel cells: 8 x 8 cells in reach of 2^31 - 1 that the profile names.
    const TGameInfo game = Profile(65536, 32767, 64, 1);
    const CopyReach reach{8, 8, 64, 1};
    Recorder r;
    std::uint64_t completions = 0;
    std::uint64_t messages = 0;
    std::uint64_t pairs = 0;
    SequentialWalk(
        game, reach, [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++pairs, ++r.calls; },
        [&](std::uint64_t count) { completions += count, ++r.calls; }, [&] { ++messages, ++r.calls; });
    const std::uint64_t cells = std::uint64_t{65536} * 32767;
    EXPECT_EQ(completions, 65536u);
    EXPECT_EQ(messages, cells / 64 - 1);  // max(0, cells / TilesWidth - TilesHeight)
    EXPECT_EQ(pairs, 8u);                 // the 8 cells of column 0 in reach, on the one tile row in reach
    // One callback per message and a bulk completion between messages, not one per cell.
    EXPECT_LE(r.calls, 2 * messages + 2 * 65536 + pairs);
}

TEST(SequentialWalkReach, EndsWhereTheTileCursorWouldPassTheLastTileRow)
{
    // One tile per row: the cursor passes row 2^31 - 1 at cell 2^31, in column 1; the
    // tileset's rows end 10 rows before.
    const TGameInfo game =
        Profile(3, std::numeric_limits<std::int32_t>::max(), 1, std::numeric_limits<std::int32_t>::max() - 10);
    std::uint64_t completions = 0;
    std::uint64_t messages = 0;
    SequentialWalk(
        game, CopyReach{1, 1, 1, 1}, [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
        [&](std::uint64_t count) { completions += count; }, [&] { ++messages; });
    EXPECT_EQ(completions, 1u);
    EXPECT_EQ(messages, 10u);  // after the wraps to rows 2^31 - 10 .. 2^31 - 1
}

// The view a conversion would read for this reach, from the whole table.
std::vector<std::uint8_t> HeldEntries(const TGameInfo& game, const std::vector<std::uint8_t>& table,
                                      std::int64_t columns, std::int64_t rows)
{
    std::vector<std::uint8_t> held;
    const std::size_t size = static_cast<std::size_t>(game.IndexSize);
    const std::size_t entries = table.size() / size;
    for (std::size_t k = 0; k < entries; ++k) {
        const auto mx = static_cast<std::int64_t>(k / static_cast<std::size_t>(game.MapHeight));
        const auto my = static_cast<std::int64_t>(k % static_cast<std::size_t>(game.MapHeight));
        if (mx < columns && my < rows)
            held.insert(held.end(), table.begin() + static_cast<std::ptrdiff_t>(k * size),
                        table.begin() + static_cast<std::ptrdiff_t>((k + 1) * size));
    }
    return held;
}

TEST(IndexedWalkReach, SameCompletionsAsTheWholeTableFromTheUsefulEntriesAlone)
{
    struct Case {
        std::int32_t mapWidth, mapHeight, tilesWidth, indexSize;
        std::size_t tableBytes;
    };
    const Case cases[] = {{2, 2, 3, 1, 4},  {2, 2, 3, 1, 9}, {3, 3, 2, 1, 5},  {2, 3, 4, 2, 25}, {1, 1, 1, 1, 7},
                          {4, 2, 3, 3, 30}, {2, 4, 5, 1, 0}, {3, 2, 2, 4, 33}, {2, 5, 3, 1, 23}};
    for (const Case& c : cases) {
        const TGameInfo game = Profile(c.mapWidth, c.mapHeight, c.tilesWidth, 3, c.indexSize);
        std::vector<std::uint8_t> table(c.tableBytes);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<std::uint8_t>(i * 7 % 11);  // tile numbers up to 10 and beyond, per entry width
        const Events reference = CellByCellIndexed(game, table);
        for (const CopyReach& reach : Reaches) {
            SCOPED_TRACE(std::to_string(c.mapWidth) + "x" + std::to_string(c.mapHeight) + " cells, " +
                         std::to_string(c.tableBytes) + " bytes, reach " + std::to_string(reach.MapColumns) + "," +
                         std::to_string(reach.MapRows) + "," + std::to_string(reach.TileColumns) + "," +
                         std::to_string(reach.TileRows));
            const std::int64_t rows = std::min<std::int64_t>(reach.MapRows, game.MapHeight);
            const std::vector<std::uint8_t> held = HeldEntries(game, table, reach.MapColumns, rows);
            const IndexTableView view{held.data(), table.size(), reach.MapColumns, rows};
            Recorder r;
            IndexedWalk(game, view, reach, r.Pair(), r.Columns());
            EXPECT_EQ(r.events, Within(reference, reach));
        }
    }
}

TEST(IndexedWalkReach, ZeroTilesWidthStillRaisesDivisionByZeroWhenNoEntryIsHeld)
{
    const TGameInfo game = Profile(2, 2, 0, 2);
    const std::vector<std::uint8_t> table = {1, 2, 3};
    Recorder r;
    const IndexTableView nothingHeld{nullptr, table.size(), 0, 0};
    EXPECT_EQ(test::ErrorOf([&] {
                  IndexedWalk(game, nothingHeld, CopyReach{0, 0, 0, 0}, r.Pair(), r.Columns());
              }),
              "Division by zero");
    EXPECT_TRUE(r.events.empty());
}

}  // namespace
}  // namespace tesselvar
