// Save As Tileset over a base tileset: what the modder did not change is kept,
// edited cells win, and conflicts and inexact colours are reported.
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "platform/Errors.h"
#include "platform/Palette.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tesselvar {
namespace {

using test::GameProfile;
using test::LoadRaster;
using test::MessageLog;
using test::ProgressLog;
using test::SameSquare;
using test::SaveRaster;
using test::TilesetRaster;
using test::ZeroSquare;

// Side of a square tile in pixels, given to every profile below, so a pixel position is a cell or
// tile number times 4.
constexpr std::int32_t Tile = 4;

// Paints the whole cell at (column, row) of map in one colour (0xRRGGBB).
void PaintCell(Raster& map, std::int32_t column, std::int32_t row, std::uint32_t rgb)
{
    // The right and bottom edges lie outside the rectangle: cell (1, 0) covers x 4 to 7 and y 0 to
    // 3. The colour is split from the top byte down, so 0x123456 becomes red 0x12, green 0x34,
    // blue 0x56.
    FillRect(
        map, Rect{column * Tile, row * Tile, (column + 1) * Tile, (row + 1) * Tile},
        Rgb{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
}

// Stands for a map saved again at 24 bits: CopyRect turns the indexes of an 8-bit raster into the
// colours they name, so the result has the same picture without a colour table.
Raster To24Bits(const Raster& raster)
{
    Raster result = NewRaster(raster.Width, raster.Height, 24);
    CopyRect(raster, Rect{0, 0, raster.Width, raster.Height}, result, 0, 0);
    return result;
}

// Each test gets a folder and logs of its own. Within one test the logs keep growing from save to
// save, so a check at the end covers all the saves before it. The usual course is Index, MapOf, a
// change to the returned map, then Save and a look at the written file.
class SaveOverBase : public ::testing::Test {
protected:
    test::TempDir dir;
    ProgressLog progress;
    MessageLog messages;

    // Writes one byte per cell, which fits IndexSize 1. Cells are taken column by column: in a map
    // of 2 x 2, bytes {0, 1, 2, 3} give cell (0, 1) tile 1 and cell (1, 0) tile 2. A second call
    // replaces the first table, since the name is fixed.
    std::string Index(const std::vector<std::uint8_t>& bytes)
    {
        test::WriteBytes(dir.File("index.tbl"), bytes);
        return dir.File("index.tbl");
    }

    // The map that Load Tileset builds from the file.
    Raster MapOf(const TGameInfo& game, const std::string& tiles, const std::string& index)
    {
        // Loading reports to a progress of its own, so that the fixture's log holds the calls of
        // Save alone.
        RasterHandle handle;
        NoProgress none;
        if (game.IndexTable)
            TilesToMapIndexed(game, tiles, index, handle, none);
        else
            TilesToMapSequential(game, tiles, handle, none, messages);
        // Returns a copy, which a test can paint without touching the raster the conversion made.
        return *handle;
    }

    // Picks the conversion by the profile's IndexTable; a sequential profile ignores index. A null
    // map stands for no picture shown. The caller reads the base before this runs, so target may
    // be the base's own file.
    SaveReport Save(const TGameInfo& game, const Raster* map, const std::string& target, const BaseTileset& base,
                    const std::string& index)
    {
        // The conversion gets a copy of the map, so the test can still compare the written tiles
        // with its own raster afterwards.
        const Picture shown = map ? Picture(std::make_shared<Raster>(*map)) : Picture();
        if (game.IndexTable)
            return MapToTilesIndexed(game, shown, target, index, base, progress);
        return MapToTilesSequential(game, shown, target, base, progress, messages);
    }
};

// Compares whole files, headers and colour table included, so a save that kept the pixels but
// wrote the header differently would fail here too.
TEST_F(SaveOverBase, UneditedRoundTripGivesTheBaseBackByteForByte)
{
    // Indexed: 2 x 2 cells name tiles 5, 1, 5, 2 of 4 x 2; tiles 0, 3, 4, 6, 7 are named by no cell.
    // Sequential: 1 x 3 cells, 2 x 2 tiles: tile 3 lies past the last cell.
    struct Case {
        bool indexed;
        int bits;
    };
    for (const Case c : {Case{true, 8}, Case{true, 24}, Case{false, 8}, Case{false, 24}}) {
        SCOPED_TRACE(std::string(c.indexed ? "indexed, " : "sequential, ") + std::to_string(c.bits) + " bits");
        const TGameInfo game =
            c.indexed
                ? GameProfile({.TileSize = Tile,
                               .MapWidth = 2,
                               .MapHeight = 2,
                               .TilesWidth = 4,
                               .TilesHeight = 2,
                               .IndexTable = true,
                               .IndexSize = 1})
                : GameProfile({.TileSize = Tile, .MapWidth = 1, .MapHeight = 3, .TilesWidth = 2, .TilesHeight = 2});
        const std::string tiles = dir.File("tiles.bmp");
        SaveRaster(TilesetRaster(c.bits, game.TilesWidth, game.TilesHeight, Tile), tiles);
        const std::vector<std::uint8_t> before = test::ReadBytes(tiles);
        // Tile 5 is named by cells (0, 0) and (1, 0). Both show the same pixels, so the empty
        // reports below also prove that sharing a tile is no conflict in itself.
        const std::string index = Index({5, 1, 5, 2});
        const Raster map = MapOf(game, tiles, index);

        // Over the base's own file, and from the base into another file.
        EXPECT_TRUE(Save(game, &map, tiles, ExistingTileset(game, tiles), index).Empty());
        EXPECT_EQ(test::ReadBytes(tiles), before);
        EXPECT_TRUE(Save(game, &map, dir.File("out.bmp"), RequiredTileset(game, tiles), index).Empty());
        EXPECT_EQ(test::ReadBytes(dir.File("out.bmp")), before);
        // A map saved by a paint program at 24 bits holds the same colours: nothing was edited.
        const Raster map24 = To24Bits(map);
        // Over an 8-bit base this map has no indexes to compare, so cell and tile must be matched
        // by colour. A comparison of raw pixel bytes would take every cell for edited.
        EXPECT_TRUE(Save(game, &map24, dir.File("out.bmp"), RequiredTileset(game, tiles), index).Empty());
        EXPECT_EQ(test::ReadBytes(dir.File("out.bmp")), before);
        // Only the sequential conversions are given this log. Three cells on four tiles never run
        // past the last tile, so there is nothing to tell the user.
        EXPECT_TRUE(messages.Texts.empty());
    }
}

// The two unedited cells come later in cell order and still show the old tile. If each cell were
// simply copied in turn, they would put the old pixels back over the edit.
TEST_F(SaveOverBase, AnEditInAnEarlyCellOfASharedTileSurvives)
{
    // 1 x 3 cells all name tile 4; only the first is edited.
    const TGameInfo game = GameProfile({.TileSize = Tile,
                                        .MapWidth = 1,
                                        .MapHeight = 3,
                                        .TilesWidth = 8,
                                        .TilesHeight = 1,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const std::string tiles = dir.File("tiles.bmp");
    const Raster base = TilesetRaster(24, 8, 1, Tile);
    SaveRaster(base, tiles);
    const std::string index = Index({4, 4, 4});
    Raster map = MapOf(game, tiles, index);
    PaintCell(map, 0, 0, 0x123456);

    const SaveReport report = Save(game, &map, tiles, ExistingTileset(game, tiles), index);
    // Only one of the three cells differs from the base, so there is no conflict although they no
    // longer look alike. The base has 24 bits and holds 0x123456 exactly, so no pixel is inexact
    // either.
    EXPECT_TRUE(report.Empty());
    const Raster written = LoadRaster(tiles);
    EXPECT_TRUE(SameSquare(written, 4, 0, map, 0, 0, Tile));
    for (std::int32_t t : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_TRUE(SameSquare(written, t, 0, base, t, 0, Tile)) << "tile " << t;
    // The whole sequence of progress calls is fixed here. The maximum of 1 counts neither the 3
    // cells nor the 8 tiles, and the position goes back to 0 at the end.
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"max 1", "step 1", "+", "position 0"}));
}

// A conflict needs two edited cells with different pixels. The table gives cells (0, 0), (0, 1)
// and (1, 0) tile 1, and cell (1, 1) tile 0.
TEST_F(SaveOverBase, TwoDifferentEditsOfOneTileKeepTheLastAndReportBoth)
{
    // 2 x 2 cells name tiles 1, 1, 1, 0: cells (0, 0) and (1, 0) are painted differently, (0, 1) is not.
    const TGameInfo game = GameProfile({.TileSize = Tile,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 2,
                                        .TilesHeight = 1,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const std::string tiles = dir.File("tiles.bmp");
    SaveRaster(TilesetRaster(8, 2, 1, Tile), tiles);
    const std::string index = Index({1, 1, 1, 0});
    Raster map = MapOf(game, tiles, index);
    PaintCell(map, 0, 0, 0xFF0000);
    PaintCell(map, 1, 0, 0x00FF00);

    // Saves into another file, so that tiles.bmp still holds the base for the comparison of tile 0
    // at the end.
    const SaveReport report = Save(game, &map, dir.File("out.bmp"), RequiredTileset(game, tiles), index);
    ASSERT_EQ(report.Conflicts.size(), 1u);
    EXPECT_EQ(report.Conflicts[0].Tile, 1);
    // Cell (0, 1) also names tile 1 and lies between these two in cell order, but it matches the
    // base and so is not listed.
    EXPECT_EQ(report.Conflicts[0].Cells, (std::vector<CellAt>{{0, 0}, {1, 0}}));
    EXPECT_EQ(report.InexactPixels, 0);  // the table holds both colours
    EXPECT_EQ(ReportMessage(report), "1 tile was painted differently in different map cells; the last painted cell "
                                     "was kept: tile 1 at cells (0, 0) and (1, 0).\r\nThe last painted cell is the "
                                     "last in cell order: column by column from the left, each column from top to "
                                     "bottom.");
    const Raster written = LoadRaster(dir.File("out.bmp"));
    // Cell (1, 0) comes after (0, 0) in cell order, so tile 1 is the green one.
    EXPECT_TRUE(SameSquare(written, 1, 0, map, 1, 0, Tile));
    EXPECT_TRUE(SameSquare(written, 0, 0, LoadRaster(tiles), 0, 0, Tile));
}

// A picture smaller than the profile's map must not count as edits of what it leaves out. Three
// sizes are tried: no picture, one whole cell, and a cell cut through the middle.
TEST_F(SaveOverBase, CellsOutsideTheMapPictureAreNeverEdited)
{
    const TGameInfo game = GameProfile({.TileSize = Tile,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 3,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const std::string tiles = dir.File("tiles.bmp");
    SaveRaster(TilesetRaster(8, 3, 2, Tile), tiles);
    const std::vector<std::uint8_t> before = test::ReadBytes(tiles);
    const std::string index = Index({0, 1, 2, 3});

    // No map shown: the file stays as it was.
    EXPECT_TRUE(Save(game, nullptr, tiles, ExistingTileset(game, tiles), index).Empty());
    EXPECT_EQ(test::ReadBytes(tiles), before);

    // A map picture of one edited cell: tiles 1 to 3, named by cells it does not reach, keep the base.
    Raster small = NewRaster(Tile, Tile, 24);
    PaintCell(small, 0, 0, 0xABCDEF);
    // The base is loaded from the file while the arguments are built, before the save replaces
    // that same file.
    Save(game, &small, tiles, ExistingTileset(game, tiles), index);
    const Raster written = LoadRaster(dir.File("tiles.bmp"));
    const Raster base = test::TilesetRaster(8, 3, 2, Tile);
    for (std::int32_t t = 1; t < 6; ++t)
        EXPECT_TRUE(SameSquare(written, t % 3, t / 3, base, t % 3, t / 3, Tile)) << "tile " << t;
    // Checks only that tile 0 changed: the base has 8 bits, and its table need not hold 0xABCDEF
    // exactly.
    EXPECT_FALSE(SameSquare(written, 0, 0, base, 0, 0, Tile));

    // A map picture that ends inside cell (1, 0): only the part it shows is compared and taken.
    SaveRaster(base, tiles);
    // 6 x 4 pixels: cell (0, 0) whole and x 4 and 5 of cell (1, 0), which would reach to x 7.
    Raster partial = NewRaster(Tile + 2, Tile, 8);
    // With the same table as the base, an index means the same colour in both, so the copied
    // squares count as unchanged.
    partial.ColorTable = base.ColorTable;
    CopyRect(base, Rect{0, 0, Tile, Tile}, partial, 0, 0);                    // cell (0, 0): tile 0, unchanged
    CopyRect(base, Rect{2 * Tile, 0, 2 * Tile + 2, Tile}, partial, Tile, 0);  // cell (1, 0): tile 2's left half
    const SaveReport unchanged = Save(game, &partial, tiles, ExistingTileset(game, tiles), index);
    EXPECT_TRUE(unchanged.Empty());
    EXPECT_EQ(test::ReadBytes(tiles), before);
    // Pixel (5, 1) of the picture is pixel (1, 1) of cell (1, 0), which names tile 2; in the
    // tileset that is pixel (9, 1).
    partial.Row(1)[Tile + 1] = 99;
    Save(game, &partial, tiles, ExistingTileset(game, tiles), index);
    const Raster halfEdited = LoadRaster(tiles);
    // Tile 2 starts at x 8. Its columns 2 and 3 lie beyond the picture and must keep the base's
    // pixels even though the tile was edited.
    for (std::int32_t y = 0; y < Tile; ++y)
        for (std::int32_t x = 0; x < Tile; ++x)
            EXPECT_EQ(halfEdited.Row(y)[2 * Tile + x], x == 1 && y == 1 ? 99 : base.Row(y)[2 * Tile + x])
                << x << ", " << y;
    for (std::int32_t t : {0, 1, 3, 4, 5})
        EXPECT_TRUE(SameSquare(halfEdited, t % 3, t / 3, base, t % 3, t / 3, Tile)) << "tile " << t;
}

// The base decides the format of the result: the 24-bit map is brought down to the base's 8 bits,
// and its table is kept, not extended with the new colours.
TEST_F(SaveOverBase, ATrueColourMapOverAnIndexedBaseTakesTheNearestColoursAndCountsThem)
{
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "sequential");
        const TGameInfo game =
            indexed ? GameProfile({.TileSize = Tile,
                                   .MapWidth = 1,
                                   .MapHeight = 2,
                                   .TilesWidth = 2,
                                   .TilesHeight = 1,
                                   .IndexTable = true,
                                   .IndexSize = 1})
                    : GameProfile({.TileSize = Tile, .MapWidth = 1, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 1});
        const std::string tiles = dir.File("tiles.bmp");
        const Raster base = TilesetRaster(8, 2, 1, Tile);
        SaveRaster(base, tiles);
        // Needed by the indexed case alone; the sequential one never reads it and gives cell (0,
        // 1) tile 1 by its order.
        const std::string index = Index({0, 1});
        Raster map = To24Bits(MapOf(game, tiles, index));
        // Cell (0, 1): three pixels the table does not hold, one it does (entry 200).
        const RgbQuad held = base.ColorTable[200];
        // Pixels are stored blue, green, red: the bytes 1, 2, 3 are the colour 0x030201 and 7,
        // 200, 9 are 0x09C807, as in the lookups below.
        const std::uint8_t painted[] = {1, 2, 3, 250, 250, 250, 7, 200, 9, held.Blue, held.Green, held.Red};
        // Row 4 is the top row of cell (0, 1). The 12 bytes are four pixels, the full width of
        // this map.
        std::memcpy(map.Row(Tile), painted, sizeof painted);

        const SaveReport report = Save(game, &map, dir.File("out.bmp"), RequiredTileset(game, tiles), index);
        EXPECT_TRUE(report.Conflicts.empty());
        // The fourth painted pixel is an edit too, but its colour is in the table, so it is not
        // counted.
        EXPECT_EQ(report.InexactPixels, 3);
        EXPECT_EQ(ReportMessage(report), "3 pixels had colours that the tileset's colour table does not hold; the "
                                         "nearest colours were used.\r\nThey are in tile 1.");
        const Raster written = LoadRaster(dir.File("out.bmp"));
        EXPECT_EQ(written.BitsPerPixel, 8);
        EXPECT_EQ(written.ColorTable, base.ColorTable);
        const std::uint8_t* row = written.Row(0) + Tile;  // tile 1, first row
        EXPECT_EQ(row[0], NearestColorIndex(base.ColorTable, 0x030201));
        EXPECT_EQ(row[1], NearestColorIndex(base.ColorTable, 0xFAFAFA));
        EXPECT_EQ(row[2], NearestColorIndex(base.ColorTable, 0x09C807));
        EXPECT_EQ(row[3], 200);
        EXPECT_TRUE(SameSquare(written, 0, 0, base, 0, 0, Tile));
    }
}

// With no base there is nothing to tell an edited cell from an untouched one, so every cell counts
// as painted and the last one in cell order wins.
TEST_F(SaveOverBase, WithoutABaseTheTilesetIsCutAsBeforeAndConflictsAreReported)
{
    // 1 x 3 cells name tile 4 of 8: tiles no cell names stay zero; the last cell wins.
    const TGameInfo game = GameProfile({.TileSize = Tile,
                                        .MapWidth = 1,
                                        .MapHeight = 3,
                                        .TilesWidth = 8,
                                        .TilesHeight = 1,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    Raster map = TilesetRaster(24, 1, 3, Tile);
    const std::string index = Index({4, 4, 4});
    const SaveReport report = Save(game, &map, dir.File("new.bmp"), BaseTileset{}, index);
    const Raster written = LoadRaster(dir.File("new.bmp"));
    // The format now comes from the map, since no base sets it.
    EXPECT_EQ(written.BitsPerPixel, 24);
    EXPECT_TRUE(SameSquare(written, 4, 0, map, 0, 2, Tile));
    for (std::int32_t t : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_TRUE(ZeroSquare(written, t, 0, Tile)) << "tile " << t;
    ASSERT_EQ(report.Conflicts.size(), 1u);
    EXPECT_EQ(report.Conflicts[0].Tile, 4);
    // All three cells are listed, the kept one last.
    EXPECT_EQ(report.Conflicts[0].Cells, (std::vector<CellAt>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(report.InexactPixels, 0);

    // Cells that agree are no conflict; a file that is not a tileset of the profile's size is no base.
    map = TilesetRaster(24, 1, 1, Tile);
    // The same square three times, 4 x 12 pixels: the cells share tile 4 and agree.
    Raster same = NewRaster(Tile, 3 * Tile, 24);
    for (std::int32_t row = 0; row < 3; ++row)
        CopyRect(map, Rect{0, 0, Tile, Tile}, same, 0, row * Tile);
    // 8 x 4 pixels, where the profile asks for 32 x 4.
    SaveRaster(TilesetRaster(24, 2, 1, Tile), dir.File("small.bmp"));
    test::WriteText(dir.File("text.bmp"), "not a picture");
    // Wrong size, unreadable content and a missing file all give an empty picture, not an error,
    // so a save to a new or unrelated file can go on without a base.
    for (const char* name : {"small.bmp", "text.bmp", "missing.bmp"})
        EXPECT_TRUE(ExistingTileset(game, dir.File(name)).picture.Empty()) << name;
    // The file of the wrong size gives no base and is replaced by a tileset of all 8 tiles.
    EXPECT_TRUE(Save(game, &same, dir.File("small.bmp"), ExistingTileset(game, dir.File("small.bmp")), index).Empty());
    EXPECT_EQ(LoadRaster(dir.File("small.bmp")).Width, 8 * Tile);
    // The same file that ExistingTileset passes over is an error here, where the base was asked
    // for.
    EXPECT_THROW(RequiredTileset(game, dir.File("text.bmp")), Error);
    // Depends on the save above, which rewrote small.bmp at 32 x 4 pixels.
    try {
        RequiredTileset(game, dir.File("small.bmp"));
    } catch (const Error&) {
        ADD_FAILURE() << "small.bmp now has the profile's size";
    }
}

// Builds reports by hand to check their wording, plurals and shortening without any conversion.
TEST(SaveReportText, SentencesAndCsv)
{
    SaveReport report;
    EXPECT_TRUE(ReportSentences(report).empty());
    EXPECT_EQ(ReportMessage(report), "");
    // The header line is there even when no row follows.
    EXPECT_EQ(ReportCsv(report), "tile,column,row,kept\n");

    // No tiles are listed in InexactTiles, so the sentence that names them is left out.
    report.InexactPixels = 1;
    EXPECT_EQ(ReportMessage(report),
              "1 pixel had a colour that the tileset's colour table does not hold; the nearest colour was used.");
    report.TilesetHasColorTable = false;
    report.InexactPixels = 1204;
    EXPECT_EQ(ReportMessage(report), "1204 pixels had colours that the tileset's pixel format cannot hold exactly; "
                                     "the nearest colours were used.");

    // Starting afresh also sets TilesetHasColorTable back, which the wording of the third sentence
    // relies on.
    report = SaveReport{};
    report.Conflicts.push_back({5, {{3, 4}, {10, 2}}});
    // Of seven cells the first four and the last are named and the 2 between are counted. The last
    // must stay visible, as it is the one that was kept.
    report.Conflicts.push_back({6, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}});
    // Tiles 7 to 11 make seven conflicts in all: the sentence names the first five, 5 to 9, and
    // counts the other 2.
    for (std::int32_t t = 7; t < 12; ++t)
        report.Conflicts.push_back({t, {{1, 1}, {2, 2}, {3, 3}}});
    report.InexactPixels = 2;
    // Also one list longer than the text shows: five tiles are named, then "2 more".
    report.InexactTiles = {1, 2, 3, 4, 5, 6, 7};
    const std::vector<std::string> sentences = ReportSentences(report);
    ASSERT_EQ(sentences.size(), 4u);
    EXPECT_EQ(sentences[0], "7 tiles were painted differently in different map cells; the last painted cell of each "
                            "was kept: tile 5 at cells (3, 4) and (10, 2); tile 6 at cells (0, 0), (0, 1), (0, 2), "
                            "(0, 3), 2 more and (0, 6); tile 7 at cells (1, 1), (2, 2) and (3, 3); tile 8 at cells "
                            "(1, 1), (2, 2) and (3, 3); tile 9 at cells (1, 1), (2, 2) and (3, 3); and 2 more.");
    EXPECT_EQ(sentences[1], "The last painted cell is the last in cell order: column by column from the left, "
                            "each column from top to bottom.");
    EXPECT_EQ(sentences[2],
              "2 pixels had colours that the tileset's colour table does not hold; the nearest colours were used.");
    EXPECT_EQ(sentences[3], "They are in tiles 1, 2, 3, 4, 5, and 2 more.");
    EXPECT_EQ(ReportMessage(report),
              sentences[0] + "\r\n" + sentences[1] + "\r\n" + sentences[2] + "\r\n" + sentences[3]);
    report.InexactTiles = {4, 9};
    EXPECT_EQ(ReportSentences(report).back(), "They are in tiles 4 and 9.");
    const std::string csv = ReportCsv(report);
    // A row is tile, column, row and a flag that is 1 only for the last cell of its tile: tile 5
    // keeps cell (10, 2), not (3, 4).
    EXPECT_EQ(csv.substr(0, 48), "tile,column,row,kept\n5,3,4,0\n5,10,2,1\n6,0,0,0\n6,");
    // The CSV is not shortened as the sentences are: a header, 2 rows for tile 5, 7 for tile 6 and
    // 3 for each of the five others, 25 lines. Inexact pixels add no rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 2 + 7 + 5 * 3);
}

}  // namespace
}  // namespace tesselvar
