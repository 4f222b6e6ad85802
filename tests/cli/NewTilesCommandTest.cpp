// map-to-tiles --new-tiles as a user runs it: the map streamed from its file, the
// tileset and the index table written, the report on standard error and in CSV.
#include "ConvertRun.h"
#include "conversion/NewTilesFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::test;

namespace {

// A settings file naming the generated game, its folder with the index table, the
// tileset, and the map they make with some cells painted.
struct GameFiles {
    // Comes first because the paths below are built from it during initialisation.
    TempDir dir;
    std::string settings = dir.File("settings.ini");
    std::string folder = dir.File("game");
    std::string index = (fs::path(folder) / "map" / "index.tbl").string();
    // Four by two tiles, so the numbers run from 0 to 7.
    Raster base = TilesetRaster(8, 4, 2, Size);
    Raster original;
    Raster painted;

    // Without the table the index file is missing on disk, but its folder exists and the original
    // map is still built from the same table in memory.
    explicit GameFiles(TGameInfo game, bool withTable = true)
    {
        // The name and folder must be set before the settings are written, since the program finds
        // the game and its index table through them.
        game = Named(game, "Painted", folder);
        WriteText(settings, SettingsText("\r\n").Game(game).Text());
        fs::create_directories(fs::path(folder) / "map");
        if (withTable)
            WriteBytes(index, NewTilesTable());
        SaveRaster(base, dir.File("tiles.bmp"));
        original = BuildMap(game, base, NewTilesTable());
        // Tests paint on this copy and save it themselves; the original stays as the reference for
        // cells that keep their old look.
        painted = original;
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    ConvertRun Run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--settings", settings});
        return RunConvert(args);
    }
};

TEST(NewTilesCommand, PaintedCellsComeBackThroughTheNewTilesetAndIndexTable)
{
    for (const std::string mapName : {"map.bmp", "map.png"}) {
        SCOPED_TRACE(mapName);
        // Built anew for each picture format, because the run rewrites the tileset and the index
        // table.
        GameFiles g(NewTilesGame());
        // Tile 3's cells all painted, two alike: they keep the tile, changed in place, and
        // (0, 0), painted like them, reuses it; then more paints than free slots.
        for (const Paint& p :
             std::vector<Paint>{{0, 0, 1}, {1, 0, 2}, {1, 2, 1}, {2, 0, 3}, {3, 1, 1}, {2, 2, 5}, {3, 0, 4}})
            Apply(g.painted, g.base, p);
        SaveRaster(g.painted, g.File(mapName));

        ConvertRun run = g.Run(
            {"map-to-tiles", "--new-tiles", g.File(mapName), g.File("tiles.bmp"), "--report", g.File("report.csv")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Rows go column by column, and free tiles are handed out in that order. The table names
        // tiles 0, 1, 2, 3 and 5, leaving 4, 6 and 7: cell (1, 0) gets 4, (2, 0) gets 6, (2, 2)
        // gets 7, and nothing remains for (3, 0).
        EXPECT_EQ(ReadText(g.File("report.csv")), "column,row,old_tile,new_tile,outcome\n"
                                                  "0,0,0,3,reused\n"
                                                  "1,0,0,4,new\n"
                                                  "1,2,3,3,in-place\n"
                                                  "2,0,3,6,new\n"
                                                  "2,2,5,7,new\n"
                                                  "3,0,5,5,left-out\n"
                                                  "3,1,3,3,in-place\n");
        EXPECT_NE(run.err.find("3 painted cells were given 3 new tiles: 4, 6 and 7."), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("1 painted cell was left out for want of a free tile and shows its old tile: (3, 0). "
                               "Tiles: 5 named, 3 free, 8 in all."),
                  std::string::npos)
            << run.err;

        // Rebuilds the map from the tileset and index table just written, so the two files are
        // checked against each other and not only against the report.
        run = g.Run({"tiles-to-map", g.File("tiles.bmp"), g.File("again.bmp")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Raster again = LoadRaster(g.File("again.bmp"));
        for (std::int32_t c = 0; c < 4; ++c)
            for (std::int32_t r = 0; r < 3; ++r) {
                // Cell (3, 0) found no free tile, so it must look as it did before painting; each
                // other cell must show the painted picture.
                const bool leftOut = c == 3 && r == 0;
                EXPECT_TRUE(SameSquare(again, c, r, leftOut ? g.original : g.painted, c, r, Size)) << c << "," << r;
            }
        // The entry past the map and the lone last byte stay.
        const std::vector<std::uint8_t> table = ReadBytes(g.index);
        // Twelve cells of two bytes take offsets 0 to 23, the additional entry 24 and 25, and the
        // single byte 26. Rewriting the table must not cut it to the size of the map.
        ASSERT_EQ(table.size(), 27u);
        EXPECT_EQ(table[24], 2);
        EXPECT_EQ(table[26], 0x7E);
    }
}

TEST(NewTilesCommand, IndexOutLeavesTheGamesTableAlone)
{
    GameFiles g(NewTilesGame());
    Apply(g.painted, g.base, {0, 0, 1});
    SaveRaster(g.painted, g.File("map.bmp"));
    // The new tileset goes to out.bmp, so --base has to name the existing one that the map is
    // compared with.
    const ConvertRun run = g.Run({"map-to-tiles", "--new-tiles", "--index-out", g.File("new.tbl"), g.File("map.bmp"),
                                  g.File("out.bmp"), "--base", g.File("tiles.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(g.index), NewTilesTable());
    std::vector<std::uint8_t> expected = NewTilesTable();
    // Cell (0, 0) is the first entry, low byte first. Its old tile 0 is still shown by the
    // unpainted cell (1, 0) and cannot be changed in place, so the cell moves to tile 4, the first
    // free one.
    expected[0] = 4;
    EXPECT_EQ(ReadBytes(g.File("new.tbl")), expected);
    // In a tileset four tiles wide, tile 4 is at column 0, row 1.
    EXPECT_TRUE(SameSquare(LoadRaster(g.File("out.bmp")), 0, 1, g.painted, 0, 0, Size));
}

TEST(NewTilesCommand, AMapFromScratchBecomesATilesetAndAnIndexTable)
{
    GameFiles g(NewTilesGame(), false);
    Raster map = NewRaster(4 * Size, 3 * Size, 8);
    map.ColorTable = DistinctColorTable();
    // The paint number runs from 0 to 4; at cell (3, 2) the sum 5 wraps round to 0. Twelve cells
    // thus share five numbers, which fit into the eight tiles of the game.
    for (std::int32_t c = 0; c < 4; ++c)
        for (std::int32_t r = 0; r < 3; ++r)
            Apply(map, g.base, {c, r, (c + r) % 5});
    SaveRaster(map, g.File("map.bmp"));
    ConvertRun run = g.Run({"map-to-tiles", "--no-base", "--new-tiles", g.File("map.bmp"), g.File("new.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Exactly twelve entries of two bytes: with no earlier table there is nothing past the map to
    // keep.
    EXPECT_EQ(ReadBytes(g.index).size(), 24u);
    run = g.Run({"tiles-to-map", g.File("new.bmp"), g.File("again.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With enough tiles for all cells the round trip loses nothing, so the pixels must match
    // exactly.
    EXPECT_EQ(LoadRaster(g.File("again.bmp")).Pixels, map.Pixels);
}

TEST(NewTilesCommand, UsageErrors)
{
    TGameInfo sequential = NewTilesGame();
    sequential.IndexTable = false;
    // The index file is written here all the same; it is the profile's setting, not the file on
    // disk, that rules out --new-tiles.
    GameFiles g(sequential);
    SaveRaster(g.painted, g.File("map.bmp"));
    ConvertRun run = g.Run({"map-to-tiles", "--new-tiles", g.File("map.bmp"), g.File("tiles.bmp")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--new-tiles: the game profile \"Painted\" has no index table"), std::string::npos)
        << run.err;
    // --index-out without --new-tiles is refused as well, before anything is written to the path
    // it names.
    run = g.Run({"map-to-tiles", "--index-out", g.File("x.tbl"), g.File("map.bmp"), g.File("tiles.bmp")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(fs::exists(g.File("x.tbl")));
}

TEST(NewTilesCommand, AFailedIndexTableIsReportedAfterTheTileset)
{
    GameFiles g(NewTilesGame());
    Apply(g.painted, g.base, {0, 0, 1});
    SaveRaster(g.painted, g.File("map.bmp"));
    // The folder is never created, so the table cannot be written there, while the tileset's own
    // path is good.
    const std::string out = g.File("no folder/new.tbl");
    const ConvertRun run =
        g.Run({"map-to-tiles", "--new-tiles", "--index-out", out, g.File("map.bmp"), g.File("tiles.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    // The tileset is saved first, so it has already changed when the table fails. The message must
    // name both files, so the user knows that they no longer belong together.
    EXPECT_NE(run.err.find("The tileset " + g.File("tiles.bmp") + " was written; the index table " + out + " was not"),
              std::string::npos)
        << run.err;
}

}  // namespace
