/*
 * Runs IndexedWalk and SequentialWalk over small profiles and compares the callbacks they make, in
 * order, with expected text. A Recorder supplies the callbacks and gathers one log, so the tests
 * see the order between pairs, completed columns and "Error!" messages as well as their number.
 * Both walks go down a column before moving to the next; the first takes tile numbers from a
 * table, the second counts tiles up from 0.
 */
#include "conversion/Walks.h"
#include "platform/Errors.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tesselvar {
namespace {

TGameInfo Profile(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t tilesWidth, std::int32_t tilesHeight,
                  std::int32_t indexSize = 1)
{
    return test::GameProfile({.TileSize = 4,
                              .MapWidth = mapWidth,
                              .MapHeight = mapHeight,
                              .TilesWidth = tilesWidth,
                              .TilesHeight = tilesHeight,
                              .IndexTable = true,
                              .IndexSize = indexSize});
}

// Every callback of one walk, in order: "mx,my>tx,ty" per pair, "C" per completed column, "E" per "Error!".
struct Recorder {
    std::vector<std::string> events;
    // The callbacks made here and below capture this, so the Recorder has to stay alive and in
    // place until the walk returns.
    auto Pair()
    {
        return [this](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            events.push_back(std::to_string(mx) + "," + std::to_string(my) + ">" + std::to_string(tx) + "," +
                             std::to_string(ty));
        };
    }
    auto Column()
    {
        return [this] { events.push_back("C"); };
    }
    auto OutOfTiles()
    {
        return [this] { events.push_back("E"); };
    }
    int Count(const std::string& what) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), what));
    }
};

// The log is returned only when the walk ends normally; tests that expect an error keep their own
// Recorder to look at afterwards.
std::vector<std::string> Indexed(const TGameInfo& game, const std::vector<std::uint8_t>& table)
{
    Recorder r;
    IndexedWalk(game, table.data(), table.size(), r.Pair(), r.Column());
    return r.events;
}

using Events = std::vector<std::string>;

TEST(IndexedWalk, PairsEveryEntryWithItsTile)
{
    // Entry 0 is 5: on a tileset 3 wide that is column 5 % 3 = 2, row 5 / 3 = 1. Entry 1 belongs
    // to cell (0, 1), not (1, 0), because the table runs down the columns.
    EXPECT_EQ(Indexed(Profile(2, 2, 3, 2), {0x05, 0x00, 0x02, 0x01}),
              (Events{"0,0>2,1", "0,1>0,0", "C", "1,0>2,0", "1,1>1,0", "C"}));
}

TEST(IndexedWalk, DecodesWideEntriesAndNegativeNumbers)
{
    // 513 and 65535 lie in column 0 of a 3-wide tileset; -1 and -4 keep the sign in the remainder.
    EXPECT_EQ(Indexed(Profile(1, 3, 3, 2, 2), {0x01, 0x02, 0xFF, 0xFF, 0x00, 0x00}),
              (Events{"0,0>0,171", "0,1>0,21845", "0,2>0,0", "C"}));
    // Four-byte entries are read as signed, unlike the two-byte 0xFFFF above. Division truncates
    // toward zero, so -4 gives row -1 and column -1, while -1 gives row 0 and column -1.
    EXPECT_EQ(Indexed(Profile(1, 2, 3, 2, 4), {0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF}),
              (Events{"0,0>-1,0", "0,1>-1,-1", "C"}));
}

TEST(IndexedWalk, EmptyTableVisitsNothing)
{
    EXPECT_TRUE(Indexed(Profile(2, 2, 3, 2), {}).empty());
    EXPECT_TRUE(Indexed(Profile(2, 2, 0, 2), {}).empty());  // no entry, so no division
}

TEST(IndexedWalk, LongerTableGoesOnPastTheMap)
{
    // MapWidth x MapHeight + MapHeight entries: one more column than the map has.
    EXPECT_EQ(Indexed(Profile(2, 2, 8, 1), {0, 1, 2, 3, 4, 5}),
              (Events{"0,0>0,0", "0,1>1,0", "C", "1,0>2,0", "1,1>3,0", "C", "2,0>4,0", "2,1>5,0", "C"}));
}

TEST(IndexedWalk, TableStoppingInsideAColumnLeavesItIncomplete)
{
    // Five entries fill column 0 and two of the three cells of column 1. A completion follows a
    // column's last row, not the end of the table, so there is one "C".
    EXPECT_EQ(Indexed(Profile(3, 3, 8, 1), {7, 6, 5, 4, 3}),
              (Events{"0,0>7,0", "0,1>6,0", "0,2>5,0", "C", "1,0>4,0", "1,1>3,0"}));
}

TEST(IndexedWalk, TrailingPartialEntryIsIgnored)
{
    // Five bytes hold two entries of 2 bytes, and the last byte produces no pair. Three bytes are
    // less than one 4-byte entry, so nothing is visited.
    EXPECT_EQ(Indexed(Profile(2, 2, 8, 1, 2), {1, 0, 2, 0, 3}), (Events{"0,0>1,0", "0,1>2,0", "C"}));
    EXPECT_TRUE(Indexed(Profile(2, 2, 8, 1, 4), {1, 0, 2}).empty());
}

TEST(IndexedWalk, ZeroTilesWidthIsADivisionByZeroAtTheFirstEntry)
{
    Recorder r;
    const std::vector<std::uint8_t> table = {1, 2};
    EXPECT_EQ(
        test::ErrorOf([&] { IndexedWalk(Profile(2, 2, 0, 2), table.data(), table.size(), r.Pair(), r.Column()); }),
        "Division by zero");
    // The error comes before the first pair is reported.
    EXPECT_TRUE(r.events.empty());
}

TEST(IndexedWalk, EntrySizeBelowOneIsRefusedInsteadOfLooping)
{
    const std::vector<std::uint8_t> table = {1, 2};
    for (std::int32_t size : {0, -1}) {
        Recorder r;
        EXPECT_THROW(IndexedWalk(Profile(2, 2, 3, 2, size), table.data(), table.size(), r.Pair(), r.Column()), Error);
        EXPECT_TRUE(r.events.empty());
    }
}

std::vector<std::string> Sequential(const TGameInfo& game)
{
    Recorder r;
    SequentialWalk(game, r.Pair(), r.Column(), r.OutOfTiles());
    return r.events;
}

TEST(SequentialWalk, TakesTilesInOrder)
{
    // Cell n, counted down the columns, takes tile n. In the second map cell (1, 0) is n = 3,
    // which on 3 tiles per row is column 0, row 1.
    EXPECT_EQ(Sequential(Profile(1, 4, 2, 2)), (Events{"0,0>0,0", "0,1>1,0", "0,2>0,1", "0,3>1,1", "C"}));
    EXPECT_EQ(Sequential(Profile(2, 3, 3, 2)),
              (Events{"0,0>0,0", "0,1>1,0", "0,2>2,0", "C", "1,0>0,1", "1,1>1,1", "1,2>2,1", "C"}));
}

TEST(SequentialWalk, OneCellPastTheTilesetGoesBelowItWithoutAMessage)
{
    // The fifth pair is at index 4 because the single column completes only after it. Four cells
    // bring the tile cursor to row 2, just below the tileset, and reaching that row raises no
    // message.
    const Events events = Sequential(Profile(1, 5, 2, 2));
    EXPECT_EQ(events[4], "0,4>0,2");
    EXPECT_EQ(std::count(events.begin(), events.end(), "E"), 0);
}

TEST(SequentialWalk, ReportsRunningOutOfTilesAfterEachFurtherRowAndGoesOn)
{
    // 2 x 2 tiles, 3 x 4 cells: after the 6th, 8th, 10th and 12th cell.
    Recorder r;
    SequentialWalk(Profile(3, 4, 2, 2), r.Pair(), r.Column(), r.OutOfTiles());
    // Each "E" is noted with the number of pairs seen before it, which ties a message to the cell
    // it follows.
    std::vector<int> after;
    int cells = 0;
    for (const std::string& e : r.events) {
        if (e == "E")
            after.push_back(cells);
        else if (e != "C")
            ++cells;
    }
    EXPECT_EQ(after, (std::vector<int>{6, 8, 10, 12}));
    EXPECT_EQ(cells, 12);
    EXPECT_EQ(r.Count("C"), 3);
    // The 12th cell ends both a tile row and a map column; the message comes before the
    // completion.
    EXPECT_EQ(r.events.back(), "C");
    EXPECT_EQ(r.events[r.events.size() - 2], "E");
}

TEST(SequentialWalk, MessageCountFollowsTheTilesetShape)
{
    struct Case {
        std::int32_t mapWidth, mapHeight, tilesWidth, tilesHeight;
    };
    const Case cases[] = {{1, 4, 2, 2},   {3, 4, 2, 2}, {5, 7, 3, 2}, {4, 4, 4, 4},
                          {10, 10, 3, 1}, {1, 1, 1, 1}, {7, 3, 1, 5}};
    for (const Case& c : cases) {
        const Events events = Sequential(Profile(c.mapWidth, c.mapHeight, c.tilesWidth, c.tilesHeight));
        // Integer division counts only full tile rows: 5 x 7 cells over 3 x 2 tiles give 35 / 3 =
        // 11 rows, less 2, so 9 messages. The lower bound of 0 is for maps that fill fewer rows
        // than the tileset has.
        const int expected = std::max(0, c.mapWidth * c.mapHeight / c.tilesWidth - c.tilesHeight);
        EXPECT_EQ(std::count(events.begin(), events.end(), "E"), expected)
            << c.mapWidth << "x" << c.mapHeight << " cells, " << c.tilesWidth << "x" << c.tilesHeight << " tiles";
        EXPECT_EQ(std::count(events.begin(), events.end(), "C"), c.mapWidth);
    }
}

}  // namespace
}  // namespace tesselvar
