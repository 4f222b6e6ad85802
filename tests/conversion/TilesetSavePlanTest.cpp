// Save As Tileset with new tiles: painted cells that share a tile get tiles of their
// own, and the index table names them. Each case paints a generated game, saves, and
// builds the map again from the files written.
#include "conversion/TilesetSavePlan.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "conversion/IndexTable.h"
#include "conversion/NewTilesFixtures.h"
#include "conversion/SavePlanReport.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tesselvar::test {
namespace {

// Every row of cells of the map in memory.
void GiveRows(TilesetSavePlanner& planner, const Raster& map)
{
    for (std::int32_t row = 0; row < planner.CellRows(); ++row)
        planner.AddCellRow(row, map, row * Size);
}

// A planner over the generated game's base and table, every row of map given.
TilesetSavePlan PlanOver(const Raster& map, const Raster& base, SaveRule rule)
{
    TilesetSavePlanner planner(NewTilesGame(), map, &base, NewTilesTable());
    GiveRows(planner, map);
    return planner.Plan(rule);
}

struct Expected {
    std::int32_t Column, Row, NewTile;
    CellOutcome Outcome;
};

struct Case {
    const char* Name;
    std::vector<Paint> Paints;
    std::vector<Expected> Cells;  // in cell order
    std::string FreeTiles = {};
};

const Case Cases[] = {
    {"one cell of a shared tile", {{0, 0, 1}}, {{0, 0, 4, CellOutcome::New}}},
    {"every cell of a tile alike",
     {{0, 1, 2}, {1, 1, 2}},
     {{0, 1, 1, CellOutcome::InPlace}, {1, 1, 1, CellOutcome::InPlace}}},
    {"a copy of another tile", {{0, 0, -1, 3}}, {{0, 0, 3, CellOutcome::Reused}}},
    {"a copy of a free tile", {{0, 0, -1, 6}}, {{0, 0, 6, CellOutcome::Reused}}},
    {"two cells painted alike", {{0, 0, 3}, {1, 2, 3}}, {{0, 0, 4, CellOutcome::New}, {1, 2, 4, CellOutcome::Reused}}},
    {"more paints than free slots",
     {{0, 0, 1}, {1, 0, 2}, {1, 2, 3}, {2, 0, 4}},
     {{0, 0, 4, CellOutcome::New},
      {1, 0, 6, CellOutcome::New},
      {1, 2, 7, CellOutcome::New},
      {2, 0, 3, CellOutcome::LeftOut}}},
    {"the largest group keeps the tile",
     {{2, 1, 1}, {2, 2, 1}, {3, 0, 2}},
     {{2, 1, 5, CellOutcome::InPlace}, {2, 2, 5, CellOutcome::InPlace}, {3, 0, 4, CellOutcome::New}}},
    {"a tie goes to the first cell",
     {{0, 1, 1}, {1, 1, 2}},
     {{0, 1, 1, CellOutcome::InPlace}, {1, 1, 4, CellOutcome::New}}},
    {"an entry past the map keeps its tile", {{0, 2, 1}}, {{0, 2, 4, CellOutcome::New}}},
    {"FreeTiles narrows the slots",
     {{0, 0, 1}, {1, 0, 2}},
     {{0, 0, 6, CellOutcome::New}, {1, 0, 0, CellOutcome::LeftOut}},
     "6, 9-12"},
};

class NewTilesRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(NewTilesRoundTrip, MapComesBackAsPaintedExceptLeftOutCells)
{
    const Case& c = GetParam();
    TGameInfo game = NewTilesGame();
    game.FreeTiles = c.FreeTiles;
    const Raster base = TilesetRaster(8, 4, 2, Size);
    const std::vector<std::uint8_t> table = NewTilesTable();
    const Raster original = BuildMap(game, base, table);
    Raster painted = original;
    for (const Paint& p : c.Paints)
        Apply(painted, base, p);

    TempDir dir;
    WriteBytes(dir.File("index.tbl"), table);
    SaveRaster(base, dir.File("tiles.bmp"));
    NoProgress progress;
    const TilesetSavePlan plan = MapToNewTiles(
        PlanOf(game, Direction::MapToTiles, dir.File("index.tbl")), Picture(std::make_shared<Raster>(painted)),
        dir.File("tiles.bmp"), dir.File("new.tbl"), ExistingTileset(game, dir.File("tiles.bmp")), progress);

    ASSERT_EQ(plan.Cells().size(), c.Cells.size());
    for (std::size_t i = 0; i < c.Cells.size(); ++i) {
        const PlannedCell& got = plan.Cells()[i];
        const Expected& want = c.Cells[i];
        EXPECT_EQ(got.Column, want.Column) << i;
        EXPECT_EQ(got.Row, want.Row) << i;
        EXPECT_EQ(got.OldTile, EntryOf(table, want.Column, want.Row)) << i;
        EXPECT_EQ(got.NewTile, want.NewTile) << i;
        EXPECT_STREQ(OutcomeName(got.Outcome), OutcomeName(want.Outcome)) << i;
    }

    const Raster tiles = LoadRaster(dir.File("tiles.bmp"));
    const std::vector<std::uint8_t> newTable = ReadBytes(dir.File("new.tbl"));
    ASSERT_EQ(newTable.size(), table.size());
    const Raster rebuilt = BuildMap(game, tiles, newTable);
    for (std::int32_t col = 0; col < game.MapWidth; ++col)
        for (std::int32_t row = 0; row < game.MapHeight; ++row) {
            bool leftOut = false;
            for (const Expected& e : c.Cells)
                leftOut |= e.Column == col && e.Row == row && e.Outcome == CellOutcome::LeftOut;
            EXPECT_TRUE(SameSquare(rebuilt, col, row, leftOut ? original : painted, col, row, Size))
                << "cell (" << col << ", " << row << ")";
        }
    // Only the entries of cells that moved change; the entry past the map and the lone byte stay.
    std::vector<std::uint8_t> expectedTable = table;
    for (const Expected& e : c.Cells)
        expectedTable[static_cast<std::size_t>((e.Column * 3 + e.Row) * 2)] = static_cast<std::uint8_t>(e.NewTile);
    EXPECT_EQ(newTable, expectedTable);
    // Tiles no cell changed or took stay byte for byte.
    for (std::int32_t t = 0; t < 8; ++t) {
        bool touched = false;
        for (const Expected& e : c.Cells)
            touched |= e.NewTile == t && e.Outcome != CellOutcome::Reused && e.Outcome != CellOutcome::LeftOut;
        if (!touched) {
            EXPECT_TRUE(SameSquare(tiles, t % 4, t / 4, base, t % 4, t / 4, Size)) << "tile " << t;
        }
    }
    // The report names every planned cell.
    const std::string csv = PlanCsv(plan);
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), c.Cells.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Paints, NewTilesRoundTrip, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(TilesetSavePlan, ChangeSharedTilesKeepsTheLastPaintedCellAndOverrulesTheOthers)
{
    const TGameInfo game = NewTilesGame();
    const Raster base = TilesetRaster(8, 4, 2, Size);
    Raster map = BuildMap(game, base, NewTilesTable());
    Apply(map, base, {0, 0, 1});
    Apply(map, base, {3, 2, 2});
    TilesetSavePlanner planner(game, map, &base, NewTilesTable());
    GiveRows(planner, map);
    const TilesetSavePlan plan = planner.Plan(SaveRule::ChangeSharedTiles);
    ASSERT_EQ(plan.Cells().size(), 2u);
    EXPECT_EQ(plan.Cells()[0].Outcome, CellOutcome::Overruled);
    EXPECT_EQ(plan.Cells()[1].Outcome, CellOutcome::InPlace);
    EXPECT_EQ(plan.Totals().TilesChanged, 1);
    // The same pass under the other rule: the two cells need two new tiles.
    const TilesetSavePlan newTiles = planner.Plan(SaveRule::NewTiles);
    EXPECT_TRUE(newTiles.SharedTilesPainted());
    EXPECT_EQ(newTiles.Totals().TilesNeeded, 2);
    EXPECT_EQ(newTiles.Totals().FreeSlots, 3);
    EXPECT_EQ(newTiles.FilledSlots(), (std::vector<std::int32_t>{4, 6}));
    EXPECT_EQ(NewTilesQuestion(newTiles, "index.tbl"),
              "2 painted cells share a tile with cells painted differently or not at all. New Tiles gives them tiles "
              "of their own: 2 new tiles are needed and 3 slots are free; the index table index.tbl is written too. "
              "Change Shared Tiles changes their tiles everywhere they are shown.");
}

TEST(TilesetSavePlan, ATileChangedEverywhereAsksNothing)
{
    const TGameInfo game = NewTilesGame();
    const Raster base = TilesetRaster(8, 4, 2, Size);
    Raster map = BuildMap(game, base, NewTilesTable());
    Apply(map, base, {0, 1, 5});
    Apply(map, base, {1, 1, 5});
    EXPECT_FALSE(PlanOver(map, base, SaveRule::NewTiles).SharedTilesPainted());
}

// A map painted from scratch comes back identical, with a tile per distinct cell.
TEST(TilesetSavePlan, FromScratchMakesATileOfEachDistinctCellAndTheTable)
{
    TGameInfo game = NewTilesGame();
    Raster map = NewRaster(game.MapWidth * Size, game.MapHeight * Size, 8);
    map.ColorTable = DistinctColorTable();
    const Raster none = TilesetRaster(8, 4, 2, Size);
    const std::int32_t patterns[4][3] = {{0, 1, 0}, {2, 2, 1}, {3, 0, 4}, {1, 5, 0}};
    for (std::int32_t c = 0; c < 4; ++c)
        for (std::int32_t r = 0; r < 3; ++r)
            Apply(map, none, {c, r, patterns[c][r]});
    TempDir dir;
    NoProgress progress;
    const TilesetSavePlan plan = MapToNewTiles(PlanOf(game, Direction::MapToTiles, dir.File("missing.tbl")),
                                               Picture(std::make_shared<Raster>(map)), dir.File("tiles.bmp"),
                                               dir.File("index.tbl"), BaseTileset{}, progress);
    EXPECT_EQ(plan.Totals().NewTiles, 6);
    EXPECT_EQ(plan.Totals().CellsLeftOut, 0);
    const std::vector<std::uint8_t> table = ReadBytes(dir.File("index.tbl"));
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(EntryOf(table, 0, 0), 0);
    EXPECT_EQ(EntryOf(table, 0, 1), 1);
    EXPECT_EQ(EntryOf(table, 1, 0), 2);
    const Raster rebuilt = BuildMap(game, LoadRaster(dir.File("tiles.bmp")), table);
    EXPECT_EQ(rebuilt.Pixels, map.Pixels);
}

TEST(TilesetSavePlan, FromScratchLeavesOutCellsPastTheTileset)
{
    TGameInfo game = NewTilesGame();
    game.TilesHeight = 1;  // 4 tiles for 12 distinct cells
    Raster map = NewRaster(game.MapWidth * Size, game.MapHeight * Size, 8);
    map.ColorTable = DistinctColorTable();
    const Raster none = TilesetRaster(8, 4, 1, Size);
    for (std::int32_t c = 0; c < 4; ++c)
        for (std::int32_t r = 0; r < 3; ++r)
            Apply(map, none, {c, r, c * 3 + r});
    TilesetSavePlanner planner(game, map, nullptr, {});
    GiveRows(planner, map);
    const TilesetSavePlan plan = planner.Plan(SaveRule::NewTiles);
    EXPECT_EQ(plan.Totals().NewTiles, 4);
    EXPECT_EQ(plan.Totals().CellsLeftOut, 8);
    ASSERT_EQ(plan.Cells().size(), 8u);
    EXPECT_EQ(plan.Cells()[0].Column, 1);
    EXPECT_EQ(plan.Cells()[0].Row, 1);
}

// A colour table that holds a colour twice: pixels the modder left as they were keep
// the base's own index, painted ones take the first index of their colour.
TEST(TilesetSavePlan, RepeatedColoursKeepTheBasesIndices)
{
    const TGameInfo game = NewTilesGame();
    Raster base = TilesetRaster(8, 4, 2, Size);
    base.ColorTable[200] = base.ColorTable[10];  // 200 repeats 10's colour
    for (std::int32_t x = 0; x < Size; ++x)
        base.Row(0)[x] = 200;  // tile 0's top row uses the second copy
    // The map as a paint program gives it back: 24 bits per pixel.
    const Raster map8 = BuildMap(game, base, NewTilesTable());
    Raster map = NewRaster(map8.Width, map8.Height, 24);
    CopyRect(map8, Rect{0, 0, map8.Width, map8.Height}, map, 0, 0);
    // Cell (0, 0) of tile 0: one pixel below the top row painted in 200's colour too.
    const RgbQuad q = base.ColorTable[10];
    std::uint8_t* px = map.Row(1) + 0;
    px[0] = q.Blue;
    px[1] = q.Green;
    px[2] = q.Red;
    TilesetSavePlanner planner(game, map, &base, NewTilesTable());
    GiveRows(planner, map);
    const TilesetSavePlan plan = planner.Plan(SaveRule::NewTiles);
    ASSERT_EQ(plan.Cells().size(), 1u);
    EXPECT_EQ(plan.Cells()[0].NewTile, 4);
    EXPECT_EQ(plan.Cells()[0].OffPalettePixels, 0);
    TempDir dir;
    WriteBytes(dir.File("index.tbl"), NewTilesTable());
    planner.Write(plan, dir.File("tiles.bmp"), dir.File("index.tbl"));
    const Raster tiles = LoadRaster(dir.File("tiles.bmp"));
    for (std::int32_t x = 0; x < Size; ++x)
        EXPECT_EQ(tiles.Row(Size)[x], 200) << x;  // slot 4 (column 0, row 1), top row: the base's index
    EXPECT_EQ(tiles.Row(Size + 1)[0], 10);        // the painted pixel: the first index of its colour
}

// The same through a real paint program: GIMP opened the 8-bit map, made it RGB, painted a
// 2 x 2 square of cell (0, 0) in the repeated colour and saved it (tools/gimp_repeated_colours.sh).
TEST(TilesetSavePlan, AMapFromGimpKeepsTheRepeatedColoursIndices)
{
    const TGameInfo game = NewTilesGame();
    Raster base = TilesetRaster(8, 4, 2, Size);
    base.ColorTable[200] = base.ColorTable[10];
    for (std::int32_t x = 0; x < Size; ++x)
        base.Row(0)[x] = 200;
    const Raster map = LoadRaster(TESSELVAR_SOURCE_DIR "/tests/conversion/gimp/repeated_colours_map.bmp");
    ASSERT_EQ(map.BitsPerPixel, 24);
    TilesetSavePlanner planner(game, map, &base, NewTilesTable());
    GiveRows(planner, map);
    const TilesetSavePlan plan = planner.Plan(SaveRule::NewTiles);
    ASSERT_EQ(plan.Cells().size(), 1u);
    EXPECT_EQ(plan.Cells()[0].NewTile, 4);
    EXPECT_EQ(plan.Totals().OffPalettePixels, 0);
    TempDir dir;
    planner.Write(plan, dir.File("tiles.bmp"), dir.File("index.tbl"));
    const Raster tiles = LoadRaster(dir.File("tiles.bmp"));
    // Slot 4 (column 0, row 1) holds tile 0's bytes, the 2 x 2 square in entry 10.
    for (std::int32_t y = 0; y < Size; ++y)
        for (std::int32_t x = 0; x < Size; ++x) {
            const bool square = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(tiles.Row(Size + y)[x], square ? 10 : base.Row(y)[x]) << x << "," << y;
        }
}

TEST(TilesetSavePlan, FailedIndexTableSaysTheTilesetWasWritten)
{
    const TGameInfo game = NewTilesGame();
    const Raster base = TilesetRaster(8, 4, 2, Size);
    Raster map = BuildMap(game, base, NewTilesTable());
    Apply(map, base, {0, 0, 1});
    TilesetSavePlanner planner(game, map, &base, NewTilesTable());
    GiveRows(planner, map);
    TempDir dir;
    const std::string tilesFile = dir.File("tiles.bmp");
    const std::string indexFile = dir.File("no/such/folder/index.tbl");
    const std::string error = ErrorOf([&] { planner.Write(planner.Plan(SaveRule::NewTiles), tilesFile, indexFile); });
    EXPECT_EQ(error, "The tileset " + tilesFile + " was written; the index table " + indexFile + " was not");
    EXPECT_FALSE(SameSquare(LoadRaster(tilesFile), 0, 1, base, 0, 1, Size));  // slot 4 took the paint
}

TEST(FreeTileNumbers, ReadsNumbersAndRanges)
{
    const FreeTileNumbers numbers("200-255, 300");
    EXPECT_FALSE(numbers.Allows(199));
    EXPECT_TRUE(numbers.Allows(200));
    EXPECT_TRUE(numbers.Allows(255));
    EXPECT_TRUE(numbers.Allows(300));
    EXPECT_FALSE(numbers.Allows(256));
    EXPECT_TRUE(FreeTileNumbers("").Allows(7));
    for (const char* wrong : {"x", "5-", "9-3", "1,,2", "-4"})
        EXPECT_NE(ErrorOf([&] { FreeTileNumbers{wrong}; }).find("FreeTiles="), std::string::npos) << wrong;
}

}  // namespace
}  // namespace tesselvar::test
