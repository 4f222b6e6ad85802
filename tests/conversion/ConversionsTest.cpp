/*
 * Runs the conversions between a tileset and a map in both directions, taking tiles in order or as
 * an index table names them. Each test builds small patterned rasters, saves the source or wraps
 * it in a picture, runs a conversion, and compares squares of the result with squares of the
 * source. Tileset to map leaves its raster in a handle, while map to tileset writes a bitmap that
 * is loaded back. Both walks go down each map column before moving to the next. Recorders keep the
 * progress calls and messages, which add up within a test until they are cleared.
 */
#include "conversion/Conversions.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/StreamedConversions.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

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
using Calls = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the folder, the logs and the handle start out
// empty every time.
class Conversions : public ::testing::Test {
protected:
    test::TempDir dir;
    ProgressLog progress;
    MessageLog messages;
    RasterHandle MapHandle;

    // Returns the path it saved to, so that a call can stand directly in a conversion's argument
    // list.
    std::string Tileset(const Raster& tiles, const std::string& name = "tiles.bmp")
    {
        SaveRaster(tiles, dir.File(name));
        return dir.File(name);
    }
    // Every call uses the same path, so a test has one index table at a time.
    std::string Index(const std::vector<std::uint8_t>& bytes)
    {
        test::WriteBytes(dir.File("index.tbl"), bytes);
        return dir.File("index.tbl");
    }
    // Wraps a copy, so the test's own raster stays as it was for the comparison afterwards.
    Picture Shown(const Raster& map) { return Picture(std::make_shared<Raster>(map)); }
};

TEST_F(Conversions, SequentialTilesetToMapTakesTilesInOrder)
{
    const TGameInfo game =
        GameProfile({.TileSize = 32, .MapWidth = 1, .MapHeight = 4, .TilesWidth = 2, .TilesHeight = 2});
    const Raster tiles = TilesetRaster(8, 2, 2, 32);
    const Picture map = TilesToMapSequential(game, Tileset(tiles), MapHandle, progress, messages);
    ASSERT_TRUE(map.Bitmap());
    // The picture and the handle name the same raster, not two equal ones.
    EXPECT_EQ(map.Bitmap(), MapHandle);
    EXPECT_EQ(MapHandle->Width, 32);
    EXPECT_EQ(MapHandle->Height, 128);
    EXPECT_TRUE(SameSquare(*MapHandle, 0, 0, tiles, 0, 0, 32));
    EXPECT_TRUE(SameSquare(*MapHandle, 0, 1, tiles, 1, 0, 32));
    // The tileset is two tiles wide, so tile 2 is at column 0, row 1.
    EXPECT_TRUE(SameSquare(*MapHandle, 0, 2, tiles, 0, 1, 32));
    EXPECT_TRUE(SameSquare(*MapHandle, 0, 3, tiles, 1, 1, 32));
    EXPECT_TRUE(messages.Texts.empty());
    // Progress counts map columns, not cells: four cells in one column make a single step.
    EXPECT_EQ(progress.Calls, (Calls{"max 1", "step 1", "+", "position 0"}));
}

// The position set back to 0 and then the end told (Finished), in every conversion that
// ends; none told of a conversion that fails.
class EndLog final : public ProgressDisplay {
public:
    Calls calls;
    // Left empty so that the log holds nothing but the calls that mark the end of a conversion.
    void SetMax(std::int32_t) override {}
    void SetStep(std::int32_t) override {}
    void StepIt() override {}
    void SetPosition(std::int32_t position) override { calls.push_back("position " + std::to_string(position)); }
    void Finished() override { calls.push_back("finished"); }
};

TEST_F(Conversions, EachConversionTellsItsEndAfterThePositionGoesBackToZero)
{
    const TGameInfo game =
        GameProfile({.TileSize = 4, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2});
    const std::string tiles = Tileset(TilesetRaster(8, 2, 2, 4));
    // The order matters: the third conversion writes map.bmp and the fourth reads it.
    const std::vector<std::function<void(ProgressDisplay&)>> conversions = {
        [&](ProgressDisplay& p) { TilesToMapSequential(game, tiles, MapHandle, p, messages); },
        [&](ProgressDisplay& p) {
            MapToTilesSequential(game, Shown(TilesetRaster(8, 2, 2, 4)), dir.File("a.bmp"), p, messages);
        },
        [&](ProgressDisplay& p) {
            StreamTilesToMap(test::PlanOf(game, Direction::TilesToMap), tiles, dir.File("map.bmp"), p, messages);
        },
        [&](ProgressDisplay& p) {
            StreamMapToTiles(test::PlanOf(game, Direction::MapToTiles), dir.File("map.bmp"), dir.File("b.bmp"),
                             BaseTileset{}, p, messages);
        },
    };
    for (std::size_t i = 0; i < conversions.size(); ++i) {
        EndLog log;
        conversions[i](log);
        EXPECT_EQ(log.calls, (Calls{"position 0", "finished"})) << "conversion " << i;
    }
    // The source does not exist, so the conversion throws and neither the reset nor the end may be
    // told.
    EndLog failed;
    EXPECT_THROW(TilesToMapSequential(game, dir.File("none.bmp"), MapHandle, failed, messages), Error);
    EXPECT_TRUE(failed.calls.empty());
}

TEST_F(Conversions, SequentialMapToTilesetFillsTilesInOrder)
{
    const TGameInfo game =
        GameProfile({.TileSize = 32, .MapWidth = 1, .MapHeight = 4, .TilesWidth = 2, .TilesHeight = 2});
    // The tileset builder serves for maps too: here 1 x 4 cells, each with its own pattern.
    Raster map = TilesetRaster(8, 1, 4, 32);
    // An entry that differs from the standard test table shows that the written colours come from
    // this map. It has to be set before Shown takes its copy.
    map.ColorTable[7] = RgbQuad{1, 2, 3, 0};
    MapToTilesSequential(game, Shown(map), dir.File("out.bmp"), progress, messages);
    const Raster tiles = LoadRaster(dir.File("out.bmp"));
    EXPECT_EQ(tiles.Width, 64);
    EXPECT_EQ(tiles.Height, 64);
    EXPECT_EQ(tiles.BitsPerPixel, 8);
    EXPECT_EQ(tiles.ColorTable, map.ColorTable);
    EXPECT_TRUE(SameSquare(tiles, 0, 0, map, 0, 0, 32));
    EXPECT_TRUE(SameSquare(tiles, 1, 0, map, 0, 1, 32));
    EXPECT_TRUE(SameSquare(tiles, 0, 1, map, 0, 2, 32));
    EXPECT_TRUE(SameSquare(tiles, 1, 1, map, 0, 3, 32));
    EXPECT_TRUE(messages.Texts.empty());
    EXPECT_EQ(progress.Calls, (Calls{"max 1", "step 1", "+", "position 0"}));
}

TEST_F(Conversions, IndexedTilesetToMapPlacesTheNamedTiles)
{
    const TGameInfo game = GameProfile({.TileSize = 8,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 3,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const Raster tiles = TilesetRaster(8, 3, 2, 8);
    // Entries run down the columns: the first two fill column 0, the next two column 1. Tile 5 in
    // a tileset three wide is at column 5 % 3 = 2, row 5 / 3 = 1.
    const Picture map = TilesToMapIndexed(game, Tileset(tiles), Index({0x05, 0x00, 0x02, 0x01}), MapHandle, progress);
    ASSERT_EQ(map.Bitmap(), MapHandle);
    EXPECT_TRUE(SameSquare(*MapHandle, 0, 0, tiles, 2, 1, 8));
    EXPECT_TRUE(SameSquare(*MapHandle, 0, 1, tiles, 0, 0, 8));
    EXPECT_TRUE(SameSquare(*MapHandle, 1, 0, tiles, 2, 0, 8));
    EXPECT_TRUE(SameSquare(*MapHandle, 1, 1, tiles, 1, 0, 8));
    EXPECT_EQ(progress.Calls, (Calls{"max 2", "step 1", "+", "+", "position 0"}));
}

TEST_F(Conversions, EmptyIndexTableGivesAFullSizeMapWithNothingCopied)
{
    const TGameInfo game = GameProfile({.TileSize = 8,
                                        .MapWidth = 3,
                                        .MapHeight = 2,
                                        .TilesWidth = 3,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 2});
    // The map's size comes from the profile, 3 x 8 by 2 x 8 pixels, and not from the number of
    // entries.
    const Picture map = TilesToMapIndexed(game, Tileset(TilesetRaster(24, 3, 2, 8)), Index({}), MapHandle, progress);
    ASSERT_TRUE(MapHandle);
    EXPECT_EQ(MapHandle->Width, 24);
    EXPECT_EQ(MapHandle->Height, 16);
    for (std::int32_t c = 0; c < 3; ++c)
        for (std::int32_t r = 0; r < 2; ++r)
            EXPECT_TRUE(ZeroSquare(*MapHandle, c, r, 8));
    // The maximum is still the profile's three columns, though with no entries there is no step.
    EXPECT_EQ(progress.Calls, (Calls{"max 3", "step 1", "position 0"}));
}

TEST_F(Conversions, MapKeepsTheTilesetFormatAndColorTable)
{
    for (int bits : {8, 24}) {
        const TGameInfo game = GameProfile(
            {.TileSize = 4, .MapWidth = 2, .MapHeight = 1, .TilesWidth = 2, .TilesHeight = 1, .IndexTable = false});
        const Raster tiles = TilesetRaster(bits, 2, 1, 4);
        // A new handle for each depth, so the second pass cannot succeed on the first pass's
        // raster.
        RasterHandle handle;
        TilesToMapSequential(game, Tileset(tiles), handle, progress, messages);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->BitsPerPixel, bits);
        EXPECT_EQ(handle->ColorTable, tiles.ColorTable);
        EXPECT_TRUE(SameSquare(*handle, 1, 0, tiles, 1, 0, 4)) << bits << " bits";
    }
}

TEST_F(Conversions, MapToTilesetFormats)
{
    struct Case {
        bool indexed;
        int mapBits;
        int tilesBits;
        bool mapTable;  // else the general-purpose table, or none at 24 bits
    };
    // The last case is the one that changes depth: a 24-bit map taken in order is written with 8
    // bits, while the indexed walk keeps 24.
    const Case cases[] = {{true, 8, 8, true}, {true, 24, 24, false}, {false, 8, 8, true}, {false, 24, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.indexed ? "indexed" : "sequential") + ", map of " + std::to_string(c.mapBits) +
                     " bits");
        const TGameInfo game = GameProfile({.TileSize = 4,
                                            .MapWidth = 1,
                                            .MapHeight = 2,
                                            .TilesWidth = 2,
                                            .TilesHeight = 1,
                                            .IndexTable = c.indexed,
                                            .IndexSize = 1});
        const Raster map = TilesetRaster(c.mapBits, 1, 2, 4);
        // The indices 0, 1 name the tiles in their natural order, so both walks must give the same
        // layout.
        if (c.indexed)
            MapToTilesIndexed(game, Shown(map), dir.File("out.bmp"), Index({0, 1}), progress);
        else
            MapToTilesSequential(game, Shown(map), dir.File("out.bmp"), progress, messages);
        const Raster tiles = LoadRaster(dir.File("out.bmp"));
        EXPECT_EQ(tiles.BitsPerPixel, c.tilesBits);
        EXPECT_EQ(tiles.Width, 8);
        EXPECT_EQ(tiles.Height, 4);
        if (c.mapTable) {
            EXPECT_EQ(tiles.ColorTable, map.ColorTable);
        } else if (c.tilesBits == 8) {
            EXPECT_EQ(tiles.ColorTable, GeneralPurposePalette());
        }
        // Squares can be compared byte by byte only when both rasters have the same depth.
        if (c.mapBits == c.tilesBits) {
            EXPECT_TRUE(SameSquare(tiles, 1, 0, map, 0, 1, 4));
        }
    }
}

TEST_F(Conversions, ColourReductionTakesTheNearestGeneralPurposeColour)
{
    Raster map = NewRaster(2, 1, 24);
    const std::uint8_t pixels[] = {0, 0, 255, 100, 10, 200};  // BGR: pure red, then near (204, 0, 102)
    std::memcpy(map.Row(0), pixels, sizeof pixels);
    // With tiles of one pixel, each pixel of the map becomes a tile of its own and can be looked
    // up directly.
    MapToTilesSequential(GameProfile({.TileSize = 1, .MapWidth = 2, .MapHeight = 1, .TilesWidth = 2, .TilesHeight = 1}),
                         Shown(map), dir.File("out.bmp"), progress, messages);
    const Raster tiles = LoadRaster(dir.File("out.bmp"));
    EXPECT_EQ(PixelColor(tiles, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelColor(tiles, 1, 0), (Rgb{204, 0, 102}));
}

TEST_F(Conversions, LatestEntryDecidesATileNamedSeveralTimes)
{
    const TGameInfo game = GameProfile({.TileSize = 4,
                                        .MapWidth = 1,
                                        .MapHeight = 3,
                                        .TilesWidth = 8,
                                        .TilesHeight = 1,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const Raster map = TilesetRaster(8, 1, 3, 4);
    // All three cells name tile 4, so each copy overwrites the one before and the cell in row 2
    // remains.
    MapToTilesIndexed(game, Shown(map), dir.File("out.bmp"), Index({0x04, 0x04, 0x04}), progress);
    const Raster tiles = LoadRaster(dir.File("out.bmp"));
    EXPECT_EQ(tiles.Width, 32);
    EXPECT_EQ(tiles.Height, 4);
    EXPECT_TRUE(SameSquare(tiles, 4, 0, map, 0, 2, 4));
    // Tiles that no entry names stay zero. This can be told apart because the test pattern never
    // contains a zero byte.
    for (std::int32_t t : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_TRUE(ZeroSquare(tiles, t, 0, 4)) << "tile " << t;
    EXPECT_EQ(progress.Calls, (Calls{"max 1", "step 1", "+", "position 0"}));
}

TEST_F(Conversions, NoMapShownWritesAnUntouchedTilesetOfTheProfileSize)
{
    const TGameInfo game = GameProfile({.TileSize = 8,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 3,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    // A picture without a bitmap is accepted. The table's entries then have no pixels to copy, and
    // the file is written all the same.
    MapToTilesIndexed(game, Picture(), dir.File("indexed.bmp"), Index({0, 1, 2, 3}), progress);
    MapToTilesSequential(game, Picture(), dir.File("sequential.bmp"), progress, messages);
    const Raster indexed = LoadRaster(dir.File("indexed.bmp"));
    const Raster sequential = LoadRaster(dir.File("sequential.bmp"));
    // Without a map to take a format from, the two walks differ: 1 bit when indexed, 8 bits with
    // the general-purpose table when sequential.
    EXPECT_EQ(indexed.BitsPerPixel, 1);
    EXPECT_EQ(sequential.BitsPerPixel, 8);
    for (const Raster* tiles : {&indexed, &sequential}) {
        EXPECT_EQ(tiles->Width, 24);
        EXPECT_EQ(tiles->Height, 16);
    }
    EXPECT_EQ(sequential.ColorTable, GeneralPurposePalette());
}

TEST_F(Conversions, RunningOutOfTilesSaysErrorAndGoesOn)
{
    // The file holds 2 x 8 tiles, the profile says 2 x 2: the walk past the profile still finds tiles to copy.
    const TGameInfo game =
        GameProfile({.TileSize = 4, .MapWidth = 3, .MapHeight = 4, .TilesWidth = 2, .TilesHeight = 2});
    const Raster tiles = TilesetRaster(8, 2, 8, 4);
    std::vector<int> filledAtMessage;
    // Runs in the middle of the walk and reads the map through the handle, so the handle must name
    // the new raster before the first message. Cell k is at column k / 4, row k % 4.
    messages.OnMessage = [&] {
        int filled = 0;
        for (std::int32_t k = 0; k < 12; ++k)
            filled += ZeroSquare(*MapHandle, k / 4, k % 4, 4) ? 0 : 1;
        filledAtMessage.push_back(filled);
    };
    TilesToMapSequential(game, Tileset(tiles), MapHandle, progress, messages);
    EXPECT_EQ(messages.Texts, (Calls{"Error!", "Error!", "Error!", "Error!"}));
    // A message follows each finished tile row beyond the profile's two. The first such row holds
    // tiles 4 and 5, so 6 cells are filled by then, and each further row adds 2.
    EXPECT_EQ(filledAtMessage, (std::vector<int>{6, 8, 10, 12}));
    for (std::int32_t k = 0; k < 12; ++k)
        EXPECT_TRUE(SameSquare(*MapHandle, k / 4, k % 4, tiles, k % 2, k / 2, 4)) << "cell " << k;
    EXPECT_EQ(progress.Calls, (Calls{"max 3", "step 1", "+", "+", "+", "position 0"}));

    // The log still holds the first conversion's messages, and the count below is for the second
    // alone.
    messages.Texts.clear();
    // The same 12-cell map goes back into room for four tiles: it gives as many messages, and the
    // file is still written.
    MapToTilesSequential(game, Picture(MapHandle), dir.File("out.bmp"), progress, messages);
    EXPECT_EQ(messages.Texts.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.bmp")));
}

TEST_F(Conversions, TileNumbersOutsideTheTilesetReachNoPixels)
{
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t small = std::numeric_limits<std::int32_t>::min();
    std::vector<std::uint8_t> table;
    // The valid numbers are 0 to 5, so 6 is the first one past the end. The valid 1 comes last to
    // show that the bad entries do not stop the walk.
    for (std::int32_t n : {-1, 6, big, small, 1}) {
        // Four bytes for each entry, lowest first, to match IndexSize 4.
        for (int b = 0; b < 4; ++b)
            table.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) >> (8 * b)));
    }
    const TGameInfo game = GameProfile({.TileSize = 4,
                                        .MapWidth = 5,
                                        .MapHeight = 1,
                                        .TilesWidth = 3,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 4});
    const Raster tiles = TilesetRaster(24, 3, 2, 4);
    TilesToMapIndexed(game, Tileset(tiles), Index(table), MapHandle, progress);
    for (std::int32_t c = 0; c < 4; ++c)
        EXPECT_TRUE(ZeroSquare(*MapHandle, c, 0, 4)) << "cell " << c;
    EXPECT_TRUE(SameSquare(*MapHandle, 4, 0, tiles, 1, 0, 4));

    const Raster map = TilesetRaster(24, 5, 1, 4);
    MapToTilesIndexed(game, Shown(map), dir.File("out.bmp"), Index(table), progress);
    const Raster written = LoadRaster(dir.File("out.bmp"));
    // Every tile except 1, the one valid number in the table.
    for (std::int32_t t : {0, 2, 3, 4, 5})
        EXPECT_TRUE(ZeroSquare(written, t % 3, t / 3, 4)) << "tile " << t;
    // The fifth entry belongs to cell 4, so that cell's pixels land in tile 1.
    EXPECT_TRUE(SameSquare(written, 1, 0, map, 4, 0, 4));
}

TEST_F(Conversions, IndexTableLongerThanTheMapWritesNothingOutsideIt)
{
    // Two more columns' worth of entries than the map has, and a tileset file smaller than the profile says.
    const TGameInfo game = GameProfile({.TileSize = 4,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 4,
                                        .TilesHeight = 4,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    // The file holds 2 x 1 tiles while the profile claims 4 x 4, so the entries used here stay
    // within tiles 0 and 1.
    const Raster tiles = TilesetRaster(8, 2, 1, 4);
    TilesToMapIndexed(game, Tileset(tiles), Index({0, 1, 1, 0, 1, 1, 0, 0}), MapHandle, progress);
    EXPECT_TRUE(SameSquare(*MapHandle, 1, 0, tiles, 1, 0, 4));
    // Steps follow the columns of the table: eight entries at two per column give four, although
    // the maximum is 2.
    EXPECT_EQ(progress.Calls, (Calls{"max 2", "step 1", "+", "+", "+", "+", "position 0"}));

    const Raster map = TilesetRaster(8, 1, 2, 4);  // smaller than the profile's map
    // Tiles 5 and 6 take the two cells the map has. Tiles 7 and 8 belong to map column 1, which
    // this picture lacks, so they stay zero.
    MapToTilesIndexed(game, Shown(map), dir.File("out.bmp"), Index({5, 6, 7, 8}), progress);
    const Raster written = LoadRaster(dir.File("out.bmp"));
    EXPECT_TRUE(SameSquare(written, 1, 1, map, 0, 0, 4));
    EXPECT_TRUE(SameSquare(written, 2, 1, map, 0, 1, 4));
    EXPECT_TRUE(ZeroSquare(written, 3, 1, 4));
    EXPECT_TRUE(ZeroSquare(written, 0, 2, 4));
}

TEST_F(Conversions, IndexTableFailuresStopBeforeAnythingIsMadeOrWritten)
{
    // 8 x 8 cells: more entries than the short file below delivers.
    const TGameInfo game = GameProfile({.TileSize = 4,
                                        .MapWidth = 8,
                                        .MapHeight = 8,
                                        .TilesWidth = 2,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const std::string tiles = Tileset(TilesetRaster(8, 2, 2, 4));
    struct Case {
        std::string indexFile;
        std::string message;
    };
    std::vector<Case> cases = {{dir.File("missing.tbl"), "File not found"}};
    std::error_code ec;
    const std::string shortFile = "/sys/devices/system/cpu/online";  // sysfs: size one page, far fewer bytes
    // On failure file_size returns the largest value, which would pass the comparison, so the
    // error code is needed too. Where the file is absent or too small, this case is left out.
    if (std::filesystem::file_size(shortFile, ec) > 64 && !ec)
        cases.push_back({shortFile, "Read beyond end of file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indexFile);
        try {
            TilesToMapIndexed(game, tiles, c.indexFile, MapHandle, progress);
            // Reached only if the conversion returned normally. It records a failure without
            // throwing, so the handler below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // One handle serves all the cases, so it must still be empty after each of them.
        EXPECT_FALSE(MapHandle);
        try {
            MapToTilesIndexed(game, Shown(TilesetRaster(8, 2, 2, 4)), dir.File("out.bmp"), c.indexFile, progress);
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.bmp")));
        // Not even the maximum was set: the table is read before progress starts.
        EXPECT_TRUE(progress.Calls.empty());
    }
}

TEST_F(Conversions, FailedSaveLeavesTheExistingFileAsItWas)
{
    const std::string target = dir.File("out.bmp");
    test::WriteText(target, "old tileset");
    // Taking away write permission is what makes the save fail while the old content can still be
    // read.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    const TGameInfo game = GameProfile({.TileSize = 4,
                                        .MapWidth = 1,
                                        .MapHeight = 2,
                                        .TilesWidth = 2,
                                        .TilesHeight = 1,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    for (bool indexed : {true, false}) {
        // Both passes share the log, and each must show its own walk alone.
        progress.Calls.clear();
        EXPECT_EQ(test::ErrorOf([&] {
                      if (indexed)
                          MapToTilesIndexed(game, Shown(TilesetRaster(8, 1, 2, 4)), target, Index({1, 0}), progress);
                      else
                          MapToTilesSequential(game, Shown(TilesetRaster(8, 1, 2, 4)), target, progress, messages);
                  }),
                  Messages::CannotCreateFile(target));
        EXPECT_EQ(test::ReadText(target), "old tileset");
        // The position goes back to 0 only after a successful save, so a failed one ends with the
        // last step.
        EXPECT_EQ(progress.Calls, (Calls{"max 1", "step 1", "+"}));  // left where the walk ended
    }
}

TEST_F(Conversions, TilesetLoadFailuresLeaveTheHandleAlone)
{
    const TGameInfo game = GameProfile(
        {.TileSize = 4, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2, .IndexTable = false});
    EXPECT_THROW(TilesToMapSequential(game, dir.File("tiles.png"), MapHandle, progress, messages), Error);
    // The name has the right extension here, so what fails is the file's absence.
    EXPECT_THROW(TilesToMapSequential(game, dir.File("none.bmp"), MapHandle, progress, messages), Error);
    EXPECT_FALSE(MapHandle);
    EXPECT_TRUE(progress.Calls.empty());
    // The extension is accepted in upper case as well.
    const std::string upper = Tileset(TilesetRaster(8, 2, 2, 4), "TILES.BMP");
    EXPECT_NO_THROW(TilesToMapSequential(game, upper, MapHandle, progress, messages));
    EXPECT_TRUE(MapHandle);
}

TEST_F(Conversions, ProfilesOutOfRangeAreRefusedBeforeAnythingIsRead)
{
    TGameInfo game = GameProfile({.TileSize = 0,
                                  .MapWidth = 2,
                                  .MapHeight = 2,
                                  .TilesWidth = 2,
                                  .TilesHeight = 2,
                                  .IndexTable = true,
                                  .IndexSize = 1});
    const std::string missing = dir.File("missing.bmp");
    // The inner handler looks at the message and throws again, so the outer check still sees the
    // exception. Both files are missing, so a message about TileSize shows that the profile was
    // judged before either was opened.
    EXPECT_THROW(
        {
            try {
                TilesToMapIndexed(game, missing, dir.File("missing.tbl"), MapHandle, progress);
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("TileSize 0"), std::string::npos) << e.what();
                throw;
            }
        },
        Error);
    game = GameProfile({.TileSize = 4,
                        .MapWidth = 2,
                        .MapHeight = 2,
                        .TilesWidth = 0,
                        .TilesHeight = 2,
                        .IndexTable = false});  // no tile columns to take in order
    EXPECT_THROW(TilesToMapSequential(game, missing, MapHandle, progress, messages), Error);
    // An empty picture is no error in itself, as shown earlier, so the refusal comes from the
    // profile.
    EXPECT_THROW(MapToTilesSequential(game, Picture(), dir.File("out.bmp"), progress, messages), Error);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bmp")));
    EXPECT_TRUE(progress.Calls.empty());
}

TEST_F(Conversions, ZeroTilesWidthIndexedFailsAtTheFirstEntryAfterTheMapIsMade)
{
    // With an index table a tileset width of 0 passes the profile checks, unlike in the sequential
    // walk, and fails only when a tile number is divided by it.
    const TGameInfo game = GameProfile({.TileSize = 4,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 0,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    const std::string tiles = Tileset(TilesetRaster(8, 2, 2, 4));
    // A single entry is enough to reach the division.
    EXPECT_EQ(test::ErrorOf([&] { TilesToMapIndexed(game, tiles, Index({1}), MapHandle, progress); }),
              "Division by zero");
    EXPECT_TRUE(MapHandle);  // the handle names the new raster already
    // The walk had started, so the maximum and the step size are set, but no column was finished
    // and the position is not reset.
    EXPECT_EQ(progress.Calls, (Calls{"max 2", "step 1"}));
}

}  // namespace
}  // namespace tesselvar
