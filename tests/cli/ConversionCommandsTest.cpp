// tiles-to-map and map-to-tiles run as a user runs them, on generated files.
#include "ConvertRun.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/IndexTable.h"
#include "conversion/TileGrid.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::test;

namespace {

// Side of a tile in pixels, shared by the profiles and the generated pictures: a tileset of 4 x 3
// tiles is 16 x 12 pixels.
constexpr std::int32_t Tile = 4;

// A folder with a settings file of the given profiles, in that order.
struct Workspace {
    // Must stay the first member: the initializer of settings calls dir.File, and members are
    // initialized in the order of their declaration.
    TempDir dir;
    std::string settings = dir.File("settings.ini");
    // The text Write last stored, against which tests compare the file to show that a run left it
    // alone.
    std::string settingsText;

    // Writes no settings file. Tests start this way when a profile needs a path inside the
    // workspace, which is known only once the folder exists; they call Write afterwards.
    Workspace() = default;
    explicit Workspace(const std::vector<TGameInfo>& games) { Write(games); }

    // The order of games matters to the tests, since a run without --game takes the first profile.
    void Write(const std::vector<TGameInfo>& games)
    {
        SettingsText text("\r\n", SettingsText::Keys::All);
        for (const TGameInfo& game : games)
            text.Game(game);
        settingsText = text.Text();
        WriteText(settings, settingsText);
    }
    std::string File(const std::string& name) const { return dir.File(name); }

    // Puts --settings in front of the given arguments, so a test can place its own options before
    // or after the command. args is a copy because it is extended here.
    ConvertRun Run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--settings", settings});
        return RunConvert(args);
    }

    // Lists regular files in the folder and its subfolders, as paths relative to it with forward
    // slashes on each platform. Comparing the whole set also catches a stray file that a test did
    // not think of.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file())
                names.insert(fs::relative(entry.path(), dir.Path()).generic_string());
        return names;
    }
};

// Only forms the path; WriteIndexTable creates the folder. A profile has to carry this same path
// for its run to find the index.
std::string GameFolder(const Workspace& w) { return (w.dir.Path() / "game").string(); }

// Stores the raw index bytes, so the caller lays out the entries to suit the profile's IndexSize:
// tile 5 is 5, 0 with two bytes and 5 with one.
void WriteIndexTable(const std::string& gameFolder, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(fs::path(gameFolder) / "map");
    WriteBytes((fs::path(gameFolder) / "map" / "index.tbl").string(), bytes);
}

TEST(ConversionCommands, SequentialRoundTripGivesTheTilesetBack)
{
    // 3 x 4 cells, 4 x 3 tiles: every tile is used once; the map as BMP and as PNG.
    const TGameInfo game =
        Named(GameProfile({.TileSize = Tile, .MapWidth = 3, .MapHeight = 4, .TilesWidth = 4, .TilesHeight = 3}),
              "Plain", "unused");
    // The upper-case extension checks that the format is chosen without regard to case.
    for (const std::string mapName : {"map.bmp", "map.PNG"}) {
        SCOPED_TRACE(mapName);
        Workspace w({game});
        const std::string tiles = w.File("tiles.bmp");
        SaveRaster(TilesetRaster(8, 4, 3, Tile), tiles);

        auto run = w.Run({"tiles-to-map", tiles, w.File(mapName)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");  // no terminal: no progress bar
        // The second byte tells the formats apart: a BMP file starts with BM, a PNG file has P
        // after its first byte.
        EXPECT_EQ(ReadBytes(w.File(mapName))[1], mapName == "map.bmp" ? 'M' : 'P');
        const Raster map = LoadRaster(w.File(mapName));
        EXPECT_EQ(map.Width, 3 * Tile);
        EXPECT_EQ(map.Height, 4 * Tile);
        const Raster source = LoadRaster(tiles);
        EXPECT_EQ(map.ColorTable, source.ColorTable);
        // Cells are numbered down the columns of the map, tiles along the rows of the tileset. For
        // k = 6 the cell is column 6 / 4 = 1, row 6 % 4 = 2, while the tile is column 2, row 1.
        // The first 4 is the map's height and the second the tileset's width.
        for (std::int32_t k = 0; k < 12; ++k)
            EXPECT_TRUE(SameSquare(map, k / 4, k % 4, source, k % 4, k / 4, Tile)) << "cell " << k;

        // back.bmp does not exist yet, so its pixels can come from the map alone.
        run = w.Run({"map-to-tiles", w.File(mapName), w.File("back.bmp")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Equal bytes, and not just equal pixels, are possible because the 12 cells use up the 12
        // tiles and leave none blank.
        EXPECT_EQ(ReadBytes(w.File("back.bmp")), ReadBytes(tiles));
        EXPECT_EQ(ReadText(w.settings), w.settingsText);
        // Neither run may leave a temporary or extra file behind.
        EXPECT_EQ(w.Files(), (std::set<std::string>{"settings.ini", "tiles.bmp", mapName, "back.bmp"}));
    }
}

TEST(ConversionCommands, IndexedRoundTripGivesBackEveryNamedTile)
{
    // 3 x 2 cells name tiles 5, 0, 2, 5, 7, 0 of a 4 x 2 tileset; 1, 3, 4 and 6 are not named.
    const std::vector<std::uint8_t> index = {5, 0, 0, 0, 2, 0, 5, 0, 7, 0, 0, 0};
    // The values in index without their repeats; the tiles outside this set are expected blank
    // after the way back.
    const std::set<std::int32_t> named = {0, 2, 5, 7};
    // Covers a picture with a palette and one with direct colours, as the depth has to survive
    // both commands.
    for (const int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        Workspace ws;
        const TGameInfo game = GameProfile({.TileSize = Tile,
                                            .MapWidth = 3,
                                            .MapHeight = 2,
                                            .TilesWidth = 4,
                                            .TilesHeight = 2,
                                            .IndexTable = true,
                                            .IndexSize = 2});
        // The wanted profile is second, so a run that ignored --game would take Other and its
        // folder "elsewhere". The names given to --game below differ from this one in case.
        ws.Write({Named(game, "Other", "elsewhere"), Named(game, "Indexed Game", GameFolder(ws))});
        WriteIndexTable(GameFolder(ws), index);
        const std::string tiles = ws.File("tiles.bmp");
        const Raster source = TilesetRaster(bits, 4, 2, Tile);
        SaveRaster(source, tiles);

        auto run = ws.Run({"--game", "INDEXED game", "tiles-to-map", tiles, ws.File("map.bmp")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Raster map = LoadRaster(ws.File("map.bmp"));
        EXPECT_EQ(map.BitsPerPixel, bits);
        EXPECT_EQ(map.Width, 3 * Tile);
        // Tile 5 in a tileset 4 wide is column 5 % 4 = 1, row 5 / 4 = 1. It is the first index
        // entry and so belongs to cell (0, 0).
        EXPECT_TRUE(SameSquare(map, 0, 0, source, 1, 1, Tile));  // tile 5
        // Tile 7 is the fifth entry, number 4 counting from 0. With a map 2 high that is column 4
        // / 2 = 2, row 0.
        EXPECT_TRUE(SameSquare(map, 2, 0, source, 3, 1, Tile));  // tile 7

        // Here --game follows the file names, while the first run has it before the command; both
        // places must work.
        run = ws.Run({"map-to-tiles", ws.File("map.bmp"), ws.File("back.bmp"), "--game", "indexed GAME"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Raster back = LoadRaster(ws.File("back.bmp"));
        EXPECT_EQ(back.BitsPerPixel, bits);
        EXPECT_EQ(back.Width, source.Width);
        EXPECT_EQ(back.Height, source.Height);
        for (std::int32_t k = 0; k < 8; ++k) {
            // A named tile comes back from a cell that shows it. No cell holds the pixels of the
            // others, and with no tileset at back.bmp beforehand they stay zero.
            if (named.count(k))
                EXPECT_TRUE(SameSquare(back, k % 4, k / 4, source, k % 4, k / 4, Tile)) << "tile " << k;
            else
                EXPECT_TRUE(ZeroSquare(back, k % 4, k / 4, Tile)) << "tile " << k;
        }
        EXPECT_EQ(ReadText(ws.settings), ws.settingsText);
    }
}

TEST(ConversionCommands, WithoutGameTheFirstProfileIsUsed)
{
    // The two profiles differ in map size alone, so the size of the written map shows which was
    // used: 4 x 8 pixels for First, 20 x 20 for Second.
    Workspace w(
        {Named(GameProfile({.TileSize = Tile, .MapWidth = 1, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 1}),
               "First", "x"),
         Named(GameProfile({.TileSize = Tile, .MapWidth = 5, .MapHeight = 5, .TilesWidth = 2, .TilesHeight = 1}),
               "Second", "y")});
    SaveRaster(TilesetRaster(8, 2, 1, Tile), w.File("tiles.bmp"));
    const auto run = w.Run({"tiles-to-map", w.File("tiles.bmp"), w.File("map.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Raster map = LoadRaster(w.File("map.bmp"));
    EXPECT_EQ(map.Width, 1 * Tile);
    EXPECT_EQ(map.Height, 2 * Tile);
}

TEST(ConversionCommands, RunningOutOfTilesIsToldOnceAndTheOutputIsWritten)
{
    // 2 x 2 tiles for 3 x 4 cells: the walk says "Error!" four times; 8 cells have no tile.
    Workspace w(
        {Named(GameProfile({.TileSize = Tile, .MapWidth = 3, .MapHeight = 4, .TilesWidth = 2, .TilesHeight = 2}),
               "Short", "x")});
    SaveRaster(TilesetRaster(8, 2, 2, Tile), w.File("tiles.bmp"));
    // 3 x 4 = 12 cells less 2 x 2 = 4 tiles leaves 8 without a tile. The line counts cells, not
    // the walk's messages.
    const std::string line = "Error! 8 map cells went past the last tile of the tileset\n";

    auto run = w.Run({"tiles-to-map", w.File("tiles.bmp"), w.File("map.bmp")});
    // Running short is a warning: the exit code stays 0 and the text goes to standard error.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, line);
    EXPECT_EQ(run.out, "");
    // The map keeps its full height although the tiles run out.
    EXPECT_EQ(LoadRaster(w.File("map.bmp")).Height, 4 * Tile);

    // The way back passes the same 8 cells beyond the tileset, so it gives the same line.
    run = w.Run({"map-to-tiles", w.File("map.bmp"), w.File("back.bmp")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, line);
    EXPECT_EQ(LoadRaster(w.File("back.bmp")).Width, 2 * Tile);
}

TEST(ConversionCommands, FailuresPrintTheirMessageAndExitWithOne)
{
    Workspace ws;
    // Its folder is never created, so loading the index fails in both directions.
    const TGameInfo indexed = Named(GameProfile({.TileSize = Tile,
                                                 .MapWidth = 2,
                                                 .MapHeight = 2,
                                                 .TilesWidth = 2,
                                                 .TilesHeight = 2,
                                                 .IndexTable = true,
                                                 .IndexSize = 1}),
                                    "Indexed", ws.File("no game"));
    // Plain comes first and serves the cases without --game; the other two profiles are there to
    // fail when named.
    ws.Write({Named(GameProfile({.TileSize = Tile, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2}),
                    "Plain", "x"),
              indexed,
              Named(GameProfile({.TileSize = 0, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2}),
                    "Broken", "x")});
    SaveRaster(TilesetRaster(8, 2, 2, Tile), ws.File("tiles.bmp"));
    // 8 x 8 pixels, the size of Plain's 2 x 2 cells, so the cases that read it fail for the reason
    // they are meant to.
    SaveRaster(NewRaster(2 * Tile, 2 * Tile, 24), ws.File("map.bmp"));
    WriteText(ws.File("empty.bmp"), "");
    // A PNG name over text that begins like a BMP file: the expected message shows that the name
    // decides which reader is used.
    WriteText(ws.File("not.png"), "BM, not a PNG");
    // The path comes from IndexTablePath, so the expected text follows the same rule for building
    // it as the profile does.
    const std::string indexMessage = "Unable to load index file " + IndexTablePath(indexed) + "\n" +
                                     "Please check that you have set the path to Indexed correctly in the Settings!\n";

    // args go after --settings; err is the complete standard error, compared exactly.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--game", "indexed", "tiles-to-map", ws.File("tiles.bmp"), ws.File("out.bmp")}, indexMessage},
        {{"--game", "indexed", "map-to-tiles", ws.File("map.bmp"), ws.File("out.bmp")}, indexMessage},
        {{"--game", "nope", "tiles-to-map", ws.File("tiles.bmp"), ws.File("out.bmp")},
         "No game named \"nope\" in " + ws.settings + ".\n"},
        {{"--game", "broken", "map-to-tiles", ws.File("map.bmp"), ws.File("out.bmp")},
         "The game profile \"Broken\" has TileSize 0; it must be at least 1.\n"},
        {{"tiles-to-map", ws.File("absent.bmp"), ws.File("out.bmp")},
         "Cannot open file " + ws.File("absent.bmp") + ".\nthe file does not exist\n"},
        {{"map-to-tiles", ws.File("empty.bmp"), ws.File("out.bmp")},
         "Stream read error in file " + ws.File("empty.bmp") +
             ".\nThe file ends early inside its file header (the file has 0 bytes)\n"},
        {{"tiles-to-map", ws.File("tiles.gif"), ws.File("out.bmp")}, "Unknown picture file extension (.gif)\n"},
        {{"map-to-tiles", ws.File("map.bmp"), ws.File("out.png")},
         std::string(Messages::TilesetNotPng) + ".\n" + ws.File("out.png") +
             ": give the tileset a name ending in .bmp\n"},
        {{"map-to-tiles", ws.File("not.png"), ws.File("out.bmp")},
         std::string(Messages::PngNotValid) + ".\n" + ws.File("not.png") + ": not a PNG file\n"},
        {{"map-to-tiles", ws.File("map.bmp"), ws.File("no folder/out.bmp")},
         "Cannot create file " + ws.File("no folder/out.bmp") + ".\nthe folder does not exist\n"},
        {{"tiles-to-map", ws.File("tiles.bmp"), ws.File("no folder/map.png")},
         "Cannot create file " + ws.File("no folder/map.png") + ".\nthe folder does not exist\n"},
    };
    // The cases share one workspace and mostly the same output name, so the checks for leftover
    // files have to follow each run.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto run = ws.Run(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        // A failed command must not leave an empty or partial picture under the requested name.
        EXPECT_FALSE(fs::exists(ws.File("out.bmp")));
        EXPECT_FALSE(fs::exists(ws.File("out.png")));
    }
    EXPECT_EQ(ReadText(ws.settings), ws.settingsText);
}

TEST(ConversionCommands, SettingsWithoutProfilesIsAFailure)
{
    Workspace w;
    // The file exists but names no game, which is a different failure from a game that is not
    // found.
    w.Write({});
    SaveRaster(TilesetRaster(8, 2, 2, Tile), w.File("tiles.bmp"));
    const auto run = w.Run({"tiles-to-map", w.File("tiles.bmp"), w.File("map.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "The settings file " + w.settings + " lists no game.\n");
    EXPECT_FALSE(fs::exists(w.File("map.bmp")));
}

// Settings files that read otherwise than they look: UTF-16 is read as Windows reads
// it; the rest say what is wrong, on the error's second line.
TEST(ConversionCommands, OddSettingsFilesAreReadOrExplained)
{
    Workspace w;
    SaveRaster(TilesetRaster(8, 2, 2, Tile), w.File("tiles.bmp"));
    // A valid profile that the UTF-16 and CR cases rewrite. Its TileSize=4 has to agree with Tile,
    // or tiles.bmp would no longer fit.
    const std::string plain = "[Games]\r\nPlain=x\r\n[Plain]\r\nTileSize=4\r\nMapWidth=2\r\nMapHeight=2\r\n"
                              "TilesWidth=2\r\nTilesHeight=2\r\nIndexTable=0\r\n";
    // The byte order mark of little-endian UTF-16. Adding a zero byte after each character is a
    // correct encoding only while plain stays pure ASCII.
    std::string utf16 = "\xFF\xFE";
    for (const char c : plain)
        utf16 += std::string{c, '\0'};
    std::string many = "[Games]\r\n";
    // Adding 10000 and dropping the first digit pads the number: i = 7 gives 10007 and then G0007.
    // G9999 is thus the last of the 10000 names, far behind those that are read.
    for (int i = 0; i < 10000; ++i)
        many += "G" + std::to_string(10000 + i).substr(1) + "=x\r\n";
    // Four one-byte entries, one for each of the 2 x 2 cells, matching the IndexSize=1 of the Zero
    // profile below.
    WriteIndexTable(GameFolder(w), {1, 0, 1, 0});
    const std::string zero = "[Games]\r\nZero=" + GameFolder(w) +
                             "\r\n[Zero]\r\nTileSize=4\r\nMapWidth=2\r\nMapHeight=2\r\nTilesWidth=0\r\nIndexSize=1\r\n";
    std::string cr = plain;
    // Turns each CR LF into two CRs; the next step joins neighbouring CRs into one. plain has no
    // blank lines, so no line is lost by that.
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    cr.erase(std::unique(cr.begin(), cr.end(), [](char a, char b) { return a == '\r' && b == '\r'; }), cr.end());
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> args;
        int exitCode;
        std::string err;  // the error on standard error (after any warning)
        std::string why;  // and what it says further on
    } const cases[] = {
        {"UTF-16", utf16, {}, 0, "", ""},
        {"CR line ends", cr, {}, 1, "The settings file " + w.settings + " lists no game.\n", "end with CR alone"},
        {"past the listing",
         many,
         {"--game", "G9999"},
         1,
         "No game named \"G9999\" in " + w.settings + ".\n",
         "only the first 1365 are read"},
        {"TilesWidth 0", zero, {}, 1, "Division by zero.\n", "\"Zero\" has TilesWidth 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written directly and not through Workspace::Write, so settingsText stays empty and the
        // check at the end of the loop compares with c.settings.
        WriteText(w.settings, c.settings);
        std::vector<std::string> args = c.args;
        // The case's options come before the command, as --game does for the past-the-listing
        // case.
        args.insert(args.end(), {"tiles-to-map", w.File("tiles.bmp"), w.File("map.bmp")});
        const auto run = w.Run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Looks for the text inside the output, because a warning may stand before the error and
        // an explanation after it.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_EQ(fs::exists(w.File("map.bmp")), c.exitCode == 0);
        // Clears the map for the next case, which would otherwise find the file of a successful
        // run. Removing a file that is not there is no error.
        fs::remove(w.File("map.bmp"));
        EXPECT_EQ(ReadText(w.settings), c.settings);
    }
}

TEST(ConversionCommands, UsageErrorsExitWithTwo)
{
    // Settings and tileset are valid, so what remains to go wrong is the command line itself.
    Workspace w(
        {Named(GameProfile({.TileSize = Tile, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2}),
               "Plain", "x")});
    SaveRaster(TilesetRaster(8, 2, 2, Tile), w.File("tiles.bmp"));
    // In order: no files, one file, three files, an option without its value, and two commands at
    // once.
    const std::vector<std::vector<std::string>> cases = {
        {"tiles-to-map"},
        {"tiles-to-map", w.File("tiles.bmp")},
        {"map-to-tiles", w.File("tiles.bmp"), w.File("a.bmp"), w.File("b.bmp")},
        {"tiles-to-map", w.File("tiles.bmp"), w.File("a.bmp"), "--game"},
        {"tiles-to-map", "map-to-tiles", w.File("tiles.bmp"), w.File("a.bmp")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto run = w.Run(args);
        // 2 sets a wrong command line apart from a command that was understood and failed, which
        // gives 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.err.empty());
    }
    // The arguments have to be rejected before an output is created: neither a.bmp nor b.bmp may
    // appear.
    EXPECT_EQ(w.Files(), (std::set<std::string>{"settings.ini", "tiles.bmp"}));
}

TEST(ConversionCommands, MapToTilesKeepsWhatTheMapLeavesUnchanged)
{
    // 3 x 2 cells name tiles 5, 0, 2, 5, 7, 0 of a 4 x 2 tileset; 1, 3, 4 and 6 are named by no cell.
    Workspace ws;
    const TGameInfo game = Named(GameProfile({.TileSize = Tile,
                                              .MapWidth = 3,
                                              .MapHeight = 2,
                                              .TilesWidth = 4,
                                              .TilesHeight = 2,
                                              .IndexTable = true,
                                              .IndexSize = 2}),
                                 "Indexed", GameFolder(ws));
    ws.Write({game});
    // Two bytes per entry, the low byte first, running down the columns: entry 3 is column 3 / 2 =
    // 1, row 3 % 2 = 1 and names tile 5, as entry 0 does.
    WriteIndexTable(GameFolder(ws), {5, 0, 0, 0, 2, 0, 5, 0, 7, 0, 0, 0});
    const std::string tiles = ws.File("tiles.bmp");
    const Raster source = TilesetRaster(8, 4, 2, Tile);
    SaveRaster(source, tiles);
    // The file's bytes, taken before a command writes over it, serve as the reference for the
    // checks below.
    const std::vector<std::uint8_t> before = ReadBytes(tiles);
    ASSERT_EQ(ws.Run({"tiles-to-map", tiles, ws.File("map.bmp")}).exitCode, 0);

    // Back over the tileset itself: nothing changed, nothing to report.
    auto run = ws.Run({"map-to-tiles", ws.File("map.bmp"), tiles});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Tiles 1, 3, 4 and 6 appear in no cell, so equal bytes show that they were kept from the file
    // being replaced and not blanked.
    EXPECT_EQ(ReadBytes(tiles), before);

    // Cells (0, 0) and (1, 1) both show tile 5: painted differently, the later one is kept.
    Raster map = LoadRaster(ws.File("map.bmp"));
    // Cell (0, 0) turns red and cell (1, 1), whose pixels run from 4 to 8 both ways, turns blue.
    // The other cells stay as converted.
    FillRect(map, Rect{0, 0, Tile, Tile}, Rgb{255, 0, 0});
    FillRect(map, Rect{Tile, Tile, 2 * Tile, 2 * Tile}, Rgb{0, 0, 255});
    SaveRaster(map, ws.File("edited.bmp"));
    run = ws.Run({"map-to-tiles", ws.File("edited.bmp"), ws.File("new.bmp"), "--base", tiles, "--report",
                  ws.File("report.csv")});
    // A conflict is reported but is no failure, so the exit code is still 0.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "1 tile was painted differently in different map cells; the last painted cell was kept: "
                       "tile 5 at cells (0, 0) and (1, 1).\nThe last painted cell is the last in cell order: column "
                       "by column from the left, each column from top to bottom.\n");
    // One line per cell in cell order, with kept 1 for the cell whose pixels went into the
    // tileset: (0, 0) lost and (1, 1) won.
    EXPECT_EQ(ReadText(ws.File("report.csv")), "tile,column,row,kept\n5,0,0,0\n5,1,1,1\n");
    const Raster written = LoadRaster(ws.File("new.bmp"));
    // The two (1, 1) mean different things: tile 5 is column 1, row 1 of the tileset, and the kept
    // cell is column 1, row 1 of the map.
    EXPECT_TRUE(SameSquare(written, 1, 1, map, 1, 1, Tile));
    // Tiles 0, 2 and 7 come back unedited from the map. Tiles 1, 3, 4 and 6 can only come from the
    // --base file, as new.bmp did not exist before.
    for (std::int32_t t : {0, 1, 2, 3, 4, 6, 7})
        EXPECT_TRUE(SameSquare(written, t % 4, t / 4, source, t % 4, t / 4, Tile)) << "tile " << t;
    // The base tileset is read and must not be written.
    EXPECT_EQ(ReadBytes(tiles), before);

    // --no-base over the old tileset: cut anew, tiles no cell names are blank; the conflict is still told.
    run = ws.Run(
        {"map-to-tiles", ws.File("edited.bmp"), ws.File("new.bmp"), "--no-base", "--report", ws.File("report.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("tile 5 at cells (0, 0) and (1, 1)."), std::string::npos) << run.err;
    const Raster fresh = LoadRaster(ws.File("new.bmp"));
    EXPECT_TRUE(SameSquare(fresh, 1, 1, map, 1, 1, Tile));
    // The same four tiles that the run with --base filled; here new.bmp already holds them, so
    // finding zeros proves that the old file was not used.
    for (std::int32_t t : {1, 3, 4, 6})
        EXPECT_TRUE(ZeroSquare(fresh, t % 4, t / 4, Tile)) << "tile " << t;

    // An unedited map with a report file: the file holds the header alone.
    run = ws.Run({"map-to-tiles", ws.File("map.bmp"), tiles, "--report", ws.File("report.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The report of the earlier run held two data lines, so the header alone also shows that the
    // file is replaced and not added to.
    EXPECT_EQ(ReadText(ws.File("report.csv")), "tile,column,row,kept\n");
}

TEST(ConversionCommands, BaseOptionsAreChecked)
{
    Workspace ws(
        {Named(GameProfile({.TileSize = Tile, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2}),
               "Plain", "x")});
    // Drawn as a tileset but used as a map: 2 x 2 tiles and 2 x 2 cells are both 8 x 8 pixels.
    SaveRaster(TilesetRaster(8, 2, 2, Tile), ws.File("map.bmp"));
    SaveRaster(TilesetRaster(8, 3, 2, Tile), ws.File("wide.bmp"));
    auto run = ws.Run({"map-to-tiles", ws.File("map.bmp"), ws.File("out.bmp"), "--base", ws.File("wide.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    // 3 x 2 tiles of 4 pixels make 12 x 8, while the profile's 2 x 2 tiles make 8 x 8.
    EXPECT_EQ(run.err, "The base tileset " + ws.File("wide.bmp") +
                           " is 12 x 8 pixels; the game profile \"Plain\" needs 8 x 8.\n");
    run = ws.Run({"map-to-tiles", ws.File("map.bmp"), ws.File("out.bmp"), "--base", ws.File("absent.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot open file " + ws.File("absent.bmp") + ".\nthe file does not exist\n");
    run = ws.Run({"map-to-tiles", ws.File("map.bmp"), ws.File("out.bmp"), "--base", ws.File("wide.bmp"), "--no-base"});
    // Two options that contradict each other count as a usage error, so the code is 2 although
    // wide.bmp would also fail by its size.
    EXPECT_EQ(run.exitCode, 2);
    // One check covers the three runs, since they all name out.bmp as their output.
    EXPECT_FALSE(fs::exists(ws.File("out.bmp")));
}

#ifndef _WIN32
TEST(ConversionCommands, ProgressBarOnATerminal)
{
    // The other tests capture output without a terminal and so see no progress bar; this one needs
    // the tool to provide a terminal and is skipped where it is absent.
    if (!fs::exists("/usr/bin/script"))
        GTEST_SKIP() << "script(1) is needed to give the program a terminal";
    Workspace w(
        {Named(GameProfile({.TileSize = Tile, .MapWidth = 3, .MapHeight = 2, .TilesWidth = 3, .TilesHeight = 2}),
               "Plain", "x")});
    SaveRaster(TilesetRaster(8, 3, 2, Tile), w.File("tiles.bmp"));
    const std::string command = std::string(TESSELVAR_CONVERT_EXE) + " --settings " + w.settings + " tiles-to-map " +
                                w.File("tiles.bmp") + " " + w.File("map.bmp");
    // With -e script returns the exit status of the command, so 0 below means that the conversion
    // itself succeeded. -q leaves out script's own messages, its record goes to /dev/null, and
    // tty.txt receives what the terminal showed.
    const std::string shell = "/usr/bin/script -qec '" + command + "' /dev/null </dev/null >" + w.File("tty.txt");
    ASSERT_EQ(std::system(shell.c_str()), 0);
    const std::string screen = ReadText(w.File("tty.txt"));
    // Both the empty start and the full end must have been drawn; the total is 2 because the map
    // has two rows.
    EXPECT_NE(screen.find("] 0/2 rows"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[########################################] 2/2 rows"), std::string::npos) << screen;
    // The finished conversion ends the line on the full bar; its position reset is not drawn.
    const std::size_t last = screen.rfind(" rows");
    ASSERT_NE(last, std::string::npos);
    // last is the blank before "rows", so three characters back begins "2/2". The comparison runs
    // to the end of the output, so nothing may be drawn after it; the terminal turns the final
    // newline into CR LF.
    EXPECT_EQ(screen.substr(last - 3), "2/2 rows\r\n") << screen;
    EXPECT_TRUE(fs::exists(w.File("map.bmp")));
}
#endif

}  // namespace
