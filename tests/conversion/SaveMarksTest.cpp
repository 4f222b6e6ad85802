// The marks the window shows before a save equal, cell by cell, what Save As Tileset
// then does to the same map over the same base.
#include "conversion/SaveMarks.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tesselvar {
namespace {

using test::GameProfile;
using test::SameSquare;
using test::SaveRaster;
using test::TilesetRaster;

// Checks the plan PlanSaveMarks makes for a painted map against the files a real save writes from
// the same map and base. Each comparing test writes a tileset and index table, builds the map,
// paints cells, computes the marks and only then saves to a separate file, which it reads back.
// One test covers the rule that changes shared tiles, another the rule that takes new tiles. The
// last two check the order in which marked cells are visited and the sentences shown for a cell.
constexpr std::int32_t Tile = 4;
// The cases rely on Green being in the colour table of the 8-bit tileset and on OffTable being
// absent from it; a change to TilesetRaster's colours must keep this so.
constexpr std::uint32_t Green = 0x00c000, Blue = 0x2040ff, OffTable = 0x123456;

struct Paint {
    std::int32_t column, row;
    std::uint32_t rgb;
};

// One painted map under the rule that changes shared tiles. The paints must be listed in cell
// order, column by column, because expected is matched by position with the marked cells, which
// come in that order. For example, (0,1) goes before (2,0).
struct Case {
    const char* name;
    bool indexed;
    int baseBits;
    bool map24;  // the paint program saved the map at 24 bits
    std::vector<Paint> paint;
    std::uint8_t expected[4];  // the marks of the painted cells, in cell order
    const char* totals;
};

// Fills the whole cell with one colour, so a painted cell always counts Tile * Tile = 16 pixels.
// The colour is packed as red, green, blue from the high byte down: 0x2040ff gives 0x20, 0x40 and
// 0xff.
void PaintCell(Raster& map, const Paint& paint)
{
    FillRect(map, Rect{paint.column * Tile, paint.row * Tile, (paint.column + 1) * Tile, (paint.row + 1) * Tile},
             Rgb{static_cast<std::uint8_t>(paint.rgb >> 16), static_cast<std::uint8_t>(paint.rgb >> 8),
                 static_cast<std::uint8_t>(paint.rgb)});
}

class SaveMarksTest : public ::testing::Test {
protected:
    test::TempDir dir;

    // Indexed: 3 x 2 cells showing tiles 5, 1, 5 / 2, 5, 0 (tile 5 in three cells) of a 4 x 2 tileset.
    // Sequential: 3 x 2 cells fill tiles 0 to 5 of the same tileset.
    TGameInfo Game(bool indexed) const
    {
        return GameProfile({.TileSize = Tile,
                            .MapWidth = 3,
                            .MapHeight = 2,
                            .TilesWidth = 4,
                            .TilesHeight = 2,
                            .IndexTable = indexed,
                            .IndexSize = 1});
    }
};

TEST_F(SaveMarksTest, MarksEqualWhatTheSaveChangingSharedTilesDoesCellByCell)
{
    constexpr std::uint8_t InPlace = MarkChangedInPlace, Differently = MarkPaintedDifferently, Off = MarkOffPalette;
    // Tile 5 is the shared one, shown by cells (0,0), (1,1) and (2,0); tile 1 is shown by (1,0)
    // alone. So painting (1,0) adds no "changes everywhere" to the totals, while painting (0,0)
    // does. In the sequential cases each tile has one cell, so neither sharing nor a conflict can
    // arise.
    const std::vector<Case> cases = {
        {"nothing painted", true, 24, false, {}, {}, "0 cells painted"},
        {"one cell of a tile shown once", true, 24, false, {{1, 0, Green}}, {InPlace}, "1 cell painted"},
        {"one cell of a tile three cells show",
         true,
         24,
         false,
         {{0, 0, Green}},
         {InPlace},
         "1 cell painted \u00b7 1 tile changes everywhere"},
        {"two cells of one tile painted alike",
         true,
         24,
         false,
         {{0, 0, Green}, {2, 0, Green}},
         {InPlace, InPlace},
         "2 cells painted \u00b7 1 tile changes everywhere"},
        {"two cells of one tile painted differently",
         true,
         24,
         false,
         {{0, 0, Green}, {1, 1, Blue}},
         {InPlace | Differently, InPlace | Differently},
         "2 cells painted \u00b7 1 tile changes everywhere \u00b7 1 tile painted differently"},
        {"a colour the tileset's table lacks",
         true,
         8,
         true,
         {{1, 0, OffTable}},
         {InPlace | Off},
         "1 cell painted \u00b7 16 pixels off the palette"},
        {"off the table, and painted differently",
         true,
         8,
         true,
         {{0, 0, Green}, {2, 0, OffTable}},
         {InPlace | Differently, InPlace | Differently | Off},
         "2 cells painted \u00b7 1 tile changes everywhere \u00b7 1 tile painted differently \u00b7 16 pixels off the "
         "palette"},
        {"sequential, two cells",
         false,
         24,
         false,
         {{0, 1, Green}, {2, 0, Blue}},
         {InPlace, InPlace},
         "2 cells painted"},
        {"sequential, off the table",
         false,
         8,
         true,
         {{1, 1, OffTable}},
         {InPlace | Off},
         "1 cell painted \u00b7 16 pixels off the palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGameInfo game = Game(c.indexed);
        const std::string tiles = dir.File("tiles.bmp");
        const Raster baseRaster = TilesetRaster(c.baseBits, game.TilesWidth, game.TilesHeight, Tile);
        SaveRaster(baseRaster, tiles);
        std::optional<std::string> index;
        if (c.indexed) {
            index = dir.File("index.tbl");
            test::WriteBytes(*index, {5, 2, 1, 5, 5, 0});  // cell order: column by column
        }
        // Both directions use the same index table, so the cell that showed a tile when the map
        // was built is the cell its pixels are cut from.
        const ConversionPlan toMap = ConversionPlan::Checked(game, Direction::TilesToMap, index);
        const ConversionPlan toTiles = ConversionPlan::Checked(game, Direction::MapToTiles, index);
        RasterHandle handle;
        NoProgress none;
        NoMessages quiet;
        const Picture built = TilesToMap(toMap, tiles, handle, none, quiet);
        // TilesToMap must have run by now, since it sets the handle. An 8-bit raster can hold only
        // the colours of its own table, so a map that is to carry OffTable is first copied into a
        // 24-bit one.
        Raster map = c.map24 ? NewRaster(handle->Width, handle->Height, 24) : *handle;
        if (c.map24)
            CopyRect(*handle, Rect{0, 0, map.Width, map.Height}, map, 0, 0);
        for (const Paint& paint : c.paint)
            PaintCell(map, paint);

        const BaseTileset base = RequiredTileset(game, tiles);
        // The marks are planned before anything is saved, and the save goes to out.bmp, so the
        // tileset they are compared with stays as it was.
        const SaveMarks marks = PlanSaveMarks(toTiles, map, base, SaveRule::ChangeSharedTiles, none, quiet);
        const std::string out = dir.File("out.bmp");
        const SaveReport report = MapToTiles(toTiles, Picture(std::make_shared<Raster>(map)), out, base, none, quiet);
        const Raster written = test::LoadRaster(out);

        // The painted cells and their marks.
        ASSERT_EQ(marks.Marked.size(), c.paint.size());
        // The size check above must stop the test on a mismatch, as expected has room for four
        // marks and this loop reads it by the marked cell's position.
        for (std::size_t i = 0; i < marks.Marked.size(); ++i)
            EXPECT_EQ(marks.Marked[i].Marks, c.expected[i]) << "painted cell " << i;
        EXPECT_EQ(MarksTotals(marks), c.totals);

        // Every tile the save changed is the tile of a cell marked as changing it in place, and back.
        std::set<std::int32_t> changedInPlace;
        for (const MarkedCell& cell : marks.Marked)
            if ((cell.Marks & MarkChangedInPlace) != 0)
                changedInPlace.insert(cell.Tile);
        // Checked in both directions: a marked tile that kept its pixels fails, and so does a
        // changed tile that no marked cell announced.
        for (std::int32_t t = 0; t < game.TilesWidth * game.TilesHeight; ++t) {
            const std::int32_t column = t % game.TilesWidth, row = t / game.TilesWidth;
            EXPECT_EQ(!SameSquare(written, column, row, baseRaster, column, row, Tile), changedInPlace.count(t) == 1)
                << "tile " << t;
        }
        // The cells marked as painted differently are the report's conflicts, the kept one last.
        std::map<std::int32_t, std::vector<CellAt>> differently;
        // The one cell per tile whose paint survives. For tile 5 painted at (0,0) and (1,1) this
        // is (1,1), the later in cell order, which must also end the report's list.
        std::map<std::int32_t, CellAt> kept;
        for (const MarkedCell& cell : marks.Marked) {
            if ((cell.Marks & MarkPaintedDifferently) != 0)
                differently[cell.Tile].push_back(cell.Cell);
            if (cell.Kept)
                kept[cell.Tile] = cell.Cell;
        }
        ASSERT_EQ(report.Conflicts.size(), differently.size());
        // The sizes were found equal first, so a conflict for a tile without marks shows up here
        // as a comparison with an empty list.
        for (const TileConflict& conflict : report.Conflicts) {
            EXPECT_EQ(conflict.Cells, differently[conflict.Tile]);
            EXPECT_EQ(conflict.Cells.back(), kept[conflict.Tile]);
        }
        // The tiles marked off the palette are the report's inexact ones, with its pixel count.
        std::set<std::int32_t> offPalette;
        for (const MarkedCell& cell : marks.Marked)
            if ((cell.Marks & MarkOffPalette) != 0)
                offPalette.insert(cell.Tile);
        // Tiles are compared as sets, so several marked cells of one tile count once and the order
        // of the report's list does not matter.
        EXPECT_EQ(offPalette, std::set<std::int32_t>(report.InexactTiles.begin(), report.InexactTiles.end()));
        EXPECT_EQ(marks.OffPalettePixels, report.InexactPixels);
        // Every cell knows its tile and how many cells show it, painted or not.
        for (std::int32_t column = 0; column < marks.Columns; ++column)
            for (std::int32_t row = 0; row < marks.Rows; ++row)
                EXPECT_GE(marks.CellsShowing(marks.Tile(column, row)), 1) << column << "," << row;
        EXPECT_EQ(built.Bitmap()->Width, map.Width);
    }
}

// With new tiles (an indexed game over a base): the marks are the save's plan, and the
// files the save then writes hold, cell by cell, what the marks said.
TEST_F(SaveMarksTest, MarksEqualWhatTheSaveWithNewTilesDoesCellByCell)
{
    // One painted map under the rule that takes new tiles. Here the paints may come in any order,
    // since each cell is looked up by its position and not by its place in the marked list.
    struct NewTilesCase {
        const char* name;
        std::string freeTiles;
        std::vector<Paint> paint;  // a colour of 0 copies tile 1 of the base into the cell
        std::vector<std::pair<std::uint8_t, std::int32_t>> expected;  // marks and the tile after the save
        const char* totals;
    };
    constexpr std::uint8_t InPlace = MarkChangedInPlace, New = MarkNewTile, Reused = MarkReusedTile,
                           LeftOut = MarkLeftOut;
    // The entries name tiles 0, 1, 2 and 5 of eight, which leaves 3, 4, 6 and 7: the four free
    // tiles in the totals. In the last case only tile 3 may be taken, so cell (0,0) gets it and
    // cell (1,1), next in cell order, is left out and goes on showing tile 5.
    const std::vector<NewTilesCase> cases = {
        {"a cell of a shared tile gets the lowest free tile",
         "",
         {{0, 0, Green}},
         {{New, 3}},
         "1 cell painted \u00b7 1 new tile (4 free)"},
        {"every cell of a shared tile painted alike changes it in place",
         "",
         {{0, 0, Green}, {1, 1, Green}, {2, 0, Green}, {0, 1, Blue}},
         {{InPlace, 5}, {InPlace, 5}, {InPlace, 5}, {InPlace, 2}},
         "4 cells painted \u00b7 1 tile changes everywhere"},  // nothing to ask: the save cuts as before
        {"a cell painted as another tile reuses it",
         "",
         {{2, 0, 0}, {1, 1, Blue}},
         {{Reused, 1}, {New, 3}},
         "2 cells painted \u00b7 1 new tile (4 free)"},
        {"no free tile left",
         "3",
         {{0, 0, Green}, {1, 1, Blue}},
         {{New, 3}, {LeftOut, 5}},
         "2 cells painted \u00b7 1 new tile (1 free) \u00b7 1 left out"},
    };
    for (const NewTilesCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGameInfo game = Game(true);
        game.FreeTiles = c.freeTiles;
        const std::string tiles = dir.File("tiles.bmp");
        const Raster baseRaster = TilesetRaster(24, game.TilesWidth, game.TilesHeight, Tile);
        SaveRaster(baseRaster, tiles);
        const std::string index = dir.File("index.tbl");
        const std::vector<std::uint8_t> entries = {5, 2, 1, 5, 5, 0};
        test::WriteBytes(index, entries);
        RasterHandle handle;
        NoProgress none;
        NoMessages quiet;
        TilesToMap(ConversionPlan::Checked(game, Direction::TilesToMap, index), tiles, handle, none, quiet);
        Raster map = *handle;
        for (const Paint& paint : c.paint) {
            // Tile 1 lies at column 1, row 0 of the base, hence the rectangle from x = 4 to 8 and
            // y = 0 to 4. Because 0 has this meaning, a case cannot ask for plain black paint.
            if (paint.rgb == 0)
                CopyRect(baseRaster, Rect{Tile, 0, 2 * Tile, Tile}, map, paint.column * Tile, paint.row * Tile);
            else
                PaintCell(map, paint);
        }
        const ConversionPlan plan = ConversionPlan::Checked(game, Direction::MapToTiles, index);
        const BaseTileset base = RequiredTileset(game, tiles);
        const SaveMarks marks = PlanSaveMarks(plan, map, base, SaveRule::NewTiles, none, quiet);
        // The order is the cells' order; the expected list follows the paint's.
        ASSERT_EQ(marks.Marked.size(), c.expected.size());
        EXPECT_EQ(MarksTotals(marks), c.totals);
        const std::string outIndex = dir.File("out.tbl");
        const std::string out = dir.File("out.bmp");
        // Writes both a tileset and an index table under new names, so the original entries remain
        // for the comparison of unpainted cells.
        MapToNewTiles(plan, Picture(std::make_shared<Raster>(map)), out, outIndex, base, none);
        const Raster written = test::LoadRaster(out);
        const std::vector<std::uint8_t> writtenEntries = test::ReadBytes(outIndex);
        for (std::size_t i = 0; i < c.paint.size(); ++i) {
            // At gives null for a cell without marks, so the test has to stop here before it reads
            // the cell.
            const MarkedCell* cell = marks.At(c.paint[i].column, c.paint[i].row);
            ASSERT_NE(cell, nullptr) << "painted cell " << i;
            EXPECT_EQ(cell->Marks, c.expected[i].first) << "painted cell " << i;
            // NewTile is negative when the cell keeps its tile, as with a change in place or a
            // cell left out. It is set for reused tiles as well as for new ones: cell (2,0)
            // painted as tile 1 goes from tile 5 to 1.
            const std::int32_t after = cell->NewTile >= 0 ? cell->NewTile : cell->Tile;
            EXPECT_EQ(after, c.expected[i].second) << "painted cell " << i;
            // The index table names that tile for the cell after the save.
            const std::size_t entry = static_cast<std::size_t>(c.paint[i].column * 2 + c.paint[i].row);
            // Entries are one byte and run down each column of two rows, so the entry number is
            // also the byte offset: cell (1,1) is at 1 * 2 + 1 = 3.
            EXPECT_EQ(writtenEntries[entry], after) << "painted cell " << i;
            // And the tile holds the cell's pixels, except where the cell was left out.
            if ((cell->Marks & MarkLeftOut) == 0) {
                EXPECT_TRUE(SameSquare(written, after % game.TilesWidth, after / game.TilesWidth, map,
                                       c.paint[i].column, c.paint[i].row, Tile))
                    << "painted cell " << i;
            }
        }
        // Unpainted cells keep their entries.
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (!marks.At(static_cast<std::int32_t>(e / 2), static_cast<std::int32_t>(e % 2))) {
                // The way back from entry to cell is e / 2 for the column and e % 2 for the row,
                // so entry 3 is cell (1,1). This shows that giving one cell of tile 5 a new tile
                // leaves the other cells of tile 5 alone.
                EXPECT_EQ(writtenEntries[e], entries[e]) << "entry " << e;
            }
    }
}

TEST_F(SaveMarksTest, NavigationGoesInCellOrderRoundTheEnd)
{
    // Built by hand, without a map or a save, since only the grid size and the list of marked
    // cells matter here. The cells are added in cell order, column by column.
    SaveMarks marks;
    marks.Columns = 3;
    marks.Rows = 2;
    for (const CellAt cell : {CellAt{0, 1}, CellAt{1, 0}, CellAt{2, 1}})
        marks.Marked.push_back(MarkedCell{.Cell = cell, .Marks = MarkChangedInPlace});
    struct Step {
        CellAt from;
        bool backwards;
        std::size_t expected;
    };
    // The starting cell need not be marked, and a marked one is not its own answer: from (0,1) the
    // next is (1,0), index 1. Going back from (2,0) gives (1,0), because (2,1) comes later in its
    // column. Past either end the search wraps, so (2,1) leads on to index 0 and (0,0) leads back
    // to index 2.
    for (const Step s : {Step{{0, 0}, false, 0}, Step{{0, 1}, false, 1}, Step{{1, 1}, false, 2}, Step{{2, 1}, false, 0},
                         Step{{0, 1}, true, 2}, Step{{1, 0}, true, 0}, Step{{2, 0}, true, 1}, Step{{0, 0}, true, 2}}) {
        SCOPED_TRACE(std::to_string(s.from.Column) + "," + std::to_string(s.from.Row) + (s.backwards ? " back" : ""));
        EXPECT_EQ(NextMarked(marks, s.from, s.backwards), s.expected);
    }
    // With nothing marked there is no index to return, so callers must test the result before
    // using it.
    EXPECT_EQ(NextMarked(SaveMarks{}, CellAt{0, 0}, false), std::nullopt);
}

TEST_F(SaveMarksTest, TheSidePanelSaysWhichCellTheSaveKeeps)
{
    const TGameInfo game = Game(true);
    const std::string tiles = dir.File("tiles.bmp");
    SaveRaster(TilesetRaster(24, game.TilesWidth, game.TilesHeight, Tile), tiles);
    test::WriteBytes(dir.File("index.tbl"), {5, 2, 1, 5, 5, 0});
    RasterHandle handle;
    NoProgress none;
    NoMessages quiet;
    TilesToMap(ConversionPlan::Checked(game, Direction::TilesToMap, dir.File("index.tbl")), tiles, handle, none, quiet);
    Raster map = *handle;
    // Both cells show tile 5 but get different colours, which makes a conflict; the third cell of
    // the tile, (2,0), stays unpainted.
    PaintCell(map, {0, 0, Green});
    PaintCell(map, {1, 1, Blue});
    const SaveMarks marks = PlanSaveMarks(ConversionPlan::Checked(game, Direction::MapToTiles, dir.File("index.tbl")),
                                          map, RequiredTileset(game, tiles), SaveRule::ChangeSharedTiles, none, quiet);
    ASSERT_EQ(marks.Marked.size(), 2U);
    // CellsOf lists all cells that show the tile, painted or not, in cell order. That is why the
    // first sentence below speaks of 2 other cells although only one of them was painted.
    EXPECT_EQ(marks.CellsOf(5), (std::vector<CellAt>{{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(MarkSentences(marks, marks.Marked[0]),
              (std::vector<std::string>{
                  "Changes tile 5 in place: the new look shows in this cell and in the 2 other cells that show it.",
                  "Painted differently from other cells of tile 5: the save keeps cell (1,1), this paint is lost."}));
    // Only the closing sentence differs in kind for the kept cell: (1,1) comes after (0,0) in cell
    // order, so its blue paint is the one that stays.
    EXPECT_EQ(MarkSentences(marks, marks.Marked[1]).back(),
              "Painted differently from other cells of tile 5: the save keeps this cell.");
}

}  // namespace
}  // namespace tesselvar
