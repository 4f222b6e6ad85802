// tesselvar-convert refuses what the window asks about: a save that would destroy a
// file of another kind (exit 1 unless --force) and a map of another size than the
// game's (exit 1 unless --any-size); tiles-to-map warns of what does not fit.
#include "ConvertRun.h"
#include "conversion/ConversionFixtures.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::test;

namespace {

// Side of a cell in pixels. The sizes in the expected messages follow from it: 3 x 2 cells make a
// 12 x 8 map, and 2 x 2 tiles an 8 x 8 tileset.
constexpr std::int32_t Tile = 4;

// An indexed game of 3 x 2 cells and 2 x 2 tiles, its tileset and a map built from it.
struct GuardedGame {
    // Must stay the first member: the initialisers below call dir.File, and members are
    // initialised in the order of declaration.
    TempDir dir;
    std::string settings = dir.File("settings.ini");
    std::string tiles = dir.File("tiles.bmp");
    std::string map = dir.File("map.bmp");
    std::string wide = dir.File("wide.bmp");
    std::string notes = dir.File("notes.txt");

    GuardedGame()
    {
        const std::string game = dir.File("game");
        WriteText(settings, SettingsText()
                                .Game(Named(GameProfile({.TileSize = Tile,
                                                         .MapWidth = 3,
                                                         .MapHeight = 2,
                                                         .TilesWidth = 2,
                                                         .TilesHeight = 2,
                                                         .IndexTable = true,
                                                         .IndexSize = 1}),
                                            "Demo", game))
                                .Text());
        // One byte for each of the six cells, as IndexSize is 1. The values stay within 0 to 3,
        // the numbers of the four tiles, so this table gives no warnings.
        Index({3, 0, 2, 1, 0, 3});
        SaveRaster(TilesetRaster(24, 2, 2, Tile), tiles);
        SaveRaster(NewRaster(3 * Tile, 2 * Tile, 24), map);
        // Twice the game's map in both directions, 24 x 16 pixels: a valid picture of the wrong
        // size.
        SaveRaster(NewRaster(6 * Tile, 4 * Tile, 24), wide);
        WriteText(notes, "not a picture");
    }
    // Replaces the whole table, so a test can call it again after construction to try a shorter or
    // faulty one. The folder is created only if it is not there yet.
    void Index(const std::vector<std::uint8_t>& bytes)
    {
        fs::create_directories(dir.Path() / "game" / "map");
        WriteBytes((dir.Path() / "game" / "map" / "index.tbl").string(), bytes);
    }
    ConvertRun Run(std::vector<std::string> args) const
    {
        // The option goes in front, so callers pass the command first and then its own arguments.
        args.insert(args.begin(), {"--settings", settings});
        return RunConvert(args);
    }
};

TEST(FileGuardCommands, RefusalsLeaveTheFileAsItWasAndTheirFlagsLetTheSaveThrough)
{
    // Each message is the complete standard error text of the refused run, compared for equality,
    // so a change of wording or an additional warning fails the case.
    const struct {
        const char* what;
        std::vector<std::string> args;  // the command, then files named without ".bmp" (notes: notes.txt)
        std::string flag;
        std::string message;
    } cases[] = {
        {"map over the game's tileset",
         {"tiles-to-map", "tiles", "tiles2"},
         "--force",
         "tiles2.bmp is a 8 \u00d7 8 tileset of Demo.\nNothing was written; add --force to replace it with the "
         "12 \u00d7 8 map\n"},
        {"tileset over a map",
         {"map-to-tiles", "map", "wide2"},
         "--force",
         "wide2.bmp is a 24 \u00d7 16 picture, not a 8 \u00d7 8 tileset of Demo.\nNothing was written; add --force to "
         "replace it with the 8 \u00d7 8 tileset\n"},
        {"tileset over a file that is no picture",
         {"map-to-tiles", "map", "notes"},
         "--force",
         "notes.txt is not a BMP picture.\nNothing was written; add --force to replace it with the 8 \u00d7 8 "
         "tileset\n"},
        {"map of another size",
         {"map-to-tiles", "wide", "fresh"},
         "--any-size",
         "The map picture is 24 \u00d7 16 pixels; a map of Demo is 12 \u00d7 8 (3 \u00d7 2 cells of 4 pixels), so "
         "its cells would not meet the tiles they belong to.\nNothing was written; add --any-size to cut it all the "
         "same\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, because the forced run at the end overwrites its target.
        GuardedGame g;
        SaveRaster(NewRaster(6 * Tile, 4 * Tile, 24), g.dir.File("wide2.bmp"));
        // The target is a copy under another name, so that tiles.bmp stays the source while
        // tiles2.bmp is the tileset in danger.
        fs::copy_file(g.tiles, g.dir.File("tiles2.bmp"));
        const auto file = [&g](const std::string& name) {
            return name == "notes" ? g.notes : g.dir.File(name + ".bmp");
        };
        std::vector<std::string> args = {c.args[0], file(c.args[1]), file(c.args[2])};
        const std::string target = args[2];
        // The "fresh" case has no target beforehand. There the refusal must not create one, while
        // in the other cases the file must keep its bytes.
        const bool existed = fs::exists(target);
        const std::vector<std::uint8_t> before = existed ? ReadBytes(target) : std::vector<std::uint8_t>{};
        const ConvertRun refused = g.Run(args);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, c.message);
        EXPECT_EQ(fs::exists(target), existed);
        if (existed) {
            EXPECT_EQ(ReadBytes(target), before);
        }
        // The second run differs from the first by the flag alone, so its success shows that the
        // flag is what lets the save through.
        args.push_back(c.flag);
        const ConvertRun forced = g.Run(args);
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_TRUE(fs::exists(target));
    }
}

TEST(FileGuardCommands, OrdinarySavesAreNotQuestioned)
{
    // The commands build on each other: the first overwrites the map from the tileset, the second
    // cuts that map back over the tileset, and the third writes to a name that does not exist yet.
    // None of them passes --force.
    GuardedGame g;
    EXPECT_EQ(g.Run({"tiles-to-map", g.tiles, g.map}).exitCode, 0);  // a map over a map
    EXPECT_EQ(g.Run({"map-to-tiles", g.map, g.tiles}).exitCode, 0);  // a tileset over a tileset
    EXPECT_EQ(g.Run({"tiles-to-map", g.tiles, g.dir.File("new.bmp")}).exitCode, 0);
}

TEST(FileGuardCommands, TilesToMapWarnsOfWhatDoesNotFitWithCounts)
{
    GuardedGame g;
    // Two entries for six cells. Tile 3 is the last one and fits, tile 9 lies past it, and the
    // other four cells have no entry at all, so each of the two warnings has its own cause.
    g.Index({3, 9});
    const ConvertRun run = g.Run({"tiles-to-map", g.tiles, g.dir.File("short.bmp")});
    // Warnings do not turn the run into a failure; the map is still made, with black cells.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "warning: The index table names tiles for 2 of 6 cells; the rest stay black.\n"
                       "warning: 1 of 6 cells name tiles past the tileset's last tile; it stays black.\n");
}

}  // namespace
