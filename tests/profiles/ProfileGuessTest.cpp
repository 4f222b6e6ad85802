/*
 * Checks that a game's profile can be worked out from its files: the size of the tileset picture,
 * the bytes of the index table, the size of the map picture and the colour seams between tiles.
 * The helpers build artificial games from a known profile, the tests put their measurements into a
 * GuessFiles and expect the true profile as the first guess. MeasureSeams has to fill its part
 * before GuessProfiles is called. Other tests hand over a folder, which is then searched for the
 * files.
 */
#include "profiles/ProfileGuess.h"
#include "platform/Bmp.h"
#include "platform/Raster.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace tesselvar {
namespace {

namespace fs = std::filesystem;

// The fields a guess fills (Name and Path stay empty).
bool SameProfile(const TGameInfo& a, const TGameInfo& b)
{
    // The entry size counts only where there is an index table. Without one it has no meaning, and
    // a difference in it must not fail a comparison.
    return a.TileSize == b.TileSize && a.MapWidth == b.MapWidth && a.MapHeight == b.MapHeight &&
           a.TilesWidth == b.TilesWidth && a.TilesHeight == b.TilesHeight && a.IndexTable == b.IndexTable &&
           (!a.IndexTable || a.IndexSize == b.IndexSize);
}

// Puts the true profile in the same wording as a guess, so a failure message shows both in one
// form.
std::string Describe(const TGameInfo& g) { return GuessText({g, "the true profile"}); }

// A map as a game draws one: rectangles of one tile each over a ground tile, every tile
// used; entries in cell order (column by column), little-endian of the profile's width.
std::vector<std::uint8_t> IndexTable(const TGameInfo& game, unsigned seed)
{
    // Widened before the multiplication, so the product is formed in 64 bits.
    const std::int64_t tiles = std::int64_t{game.TilesWidth} * game.TilesHeight;
    std::vector<std::int64_t> cells(static_cast<std::size_t>(game.MapWidth) * static_cast<std::size_t>(game.MapHeight),
                                    0);
    // The sequence of mt19937 is fixed by the standard and the numbers are taken with a plain
    // remainder instead of a library distribution, so a seed gives the same table on every
    // platform.
    std::mt19937 random(seed);
    // Cell order runs down each column: on a map 30 cells high, cell (2, 5) is entry 2 * 30 + 5 =
    // 65. Swapping x and y here would turn the map on its side and make the expected profile
    // wrong.
    const auto cell = [&](std::int32_t x, std::int32_t y) -> std::int64_t& {
        return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(game.MapHeight) +
                     static_cast<std::size_t>(y)];
    };
    // Goes through the tile numbers about three times. With 16 tiles it draws 47 rectangles,
    // numbered 1 to 15 and then twice 0 to 15.
    for (std::int64_t tile = 1; tile < tiles * 3; ++tile) {
        const std::int32_t w = 1 + static_cast<std::int32_t>(random() % 4),
                           h = 1 + static_cast<std::int32_t>(random() % 4);
        const std::int32_t x0 = static_cast<std::int32_t>(random() % static_cast<unsigned>(game.MapWidth));
        const std::int32_t y0 = static_cast<std::int32_t>(random() % static_cast<unsigned>(game.MapHeight));
        // A rectangle that starts near the right or lower edge is clipped to the map. Without
        // that, y would run on into the next column and x past the end of the cells.
        for (std::int32_t x = x0; x < std::min(x0 + w, game.MapWidth); ++x)
            for (std::int32_t y = y0; y < std::min(y0 + h, game.MapHeight); ++y)
                cell(x, y) = tile % tiles;
    }
    // Later rectangles may cover earlier ones, so the highest number is set by hand. The table
    // then reaches the full tile count of the tileset.
    cells.back() = tiles - 1;  // the last tile is used
    std::vector<std::uint8_t> bytes;
    // Lowest byte first: tile 319, the last of 320, is 0x013F and becomes 3F 01 in a 2-byte entry.
    for (const std::int64_t value : cells)
        for (int b = 0; b < game.IndexSize; ++b)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * b)));
    return bytes;
}

// An indexed profile of these sizes.
TGameInfo Profile(std::int32_t tileSize, std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t tilesWidth,
                  std::int32_t tilesHeight, std::int32_t indexSize)
{
    return test::GameProfile({tileSize, mapWidth, mapHeight, tilesWidth, tilesHeight, true, indexSize});
}

TEST(ProfileGuess, GeneratedGamesGetTheirTrueProfileFirst)
{
    // The shapes are chosen to differ in tile size, proportions and entry size. The length of a
    // table alone does not settle the shape: the first game has 48 * 30 * 2 = 2880 bytes, which 60
    // x 24 cells would fill as well.
    const TGameInfo games[] = {
        Profile(16, 48, 30, 8, 2, 2),                                     // the demo's shape
        Profile(32, 40, 25, 16, 20, 2),                                   // 320 tiles: 2 bytes
        Profile(8, 21, 64, 10, 10, 1),                                    // tall map, 100 tiles in 1 byte
        Profile(24, 90, 37, 12, 30, 4),                                   // 4-byte entries
        Profile(16, 33, 17, 15, 1, 1),                                    // a one-row tileset
        Profile(64, 12, 70, 4, 3, 2),   Profile(32, 100, 60, 256, 2, 4),  // 512 tiles, 4 bytes
    };
    unsigned seed = 1;
    for (const TGameInfo& game : games) {
        for (const bool withMapPicture : {false, true}) {
            SCOPED_TRACE(Describe(game) + (withMapPicture ? " with a map picture" : ""));
            GuessFiles files;
            files.TilesetWidth = game.TilesWidth * game.TileSize;
            files.TilesetHeight = game.TilesHeight * game.TileSize;
            // The seed moves on with every run, so the same game is tried on two different tables,
            // without and with the map picture.
            files.IndexTable = IndexTable(game, seed++);
            if (withMapPicture) {
                files.MapWidth = game.MapWidth * game.TileSize;
                files.MapHeight = game.MapHeight * game.TileSize;
            }
            const std::vector<ProfileGuess> guesses = GuessProfiles(files);
            // An assertion that ends the test, because front() on an empty vector is undefined.
            ASSERT_FALSE(guesses.empty());
            EXPECT_TRUE(SameProfile(guesses.front().Game, game)) << GuessText(guesses.front());
            // The list is meant to be short enough to choose from: ten guesses at most.
            EXPECT_LE(guesses.size(), 10u);
        }
    }
}

TEST(ProfileGuess, WithoutAnIndexTableTheTilesetIsTheMapInCellOrder)
{
    // With tiles of 16 pixels the tileset has 30 x 48 tiles and the map 48 x 30 cells, 1440 of
    // each. A map column of 30 cells is as long as a tileset row of 30 tiles, which is why the two
    // shapes are mirrored.
    GuessFiles files;
    files.TilesetWidth = 30 * 16;
    files.TilesetHeight = 48 * 16;
    files.MapWidth = 48 * 16;
    files.MapHeight = 30 * 16;
    const std::vector<ProfileGuess> guesses = GuessProfiles(files);
    ASSERT_FALSE(guesses.empty());
    // Every tile size that divides both pictures fits; the map picture gives the shape.
    for (const ProfileGuess& guess : guesses) {
        // Only products are compared, since the tile size may differ from guess to guess while the
        // picture sizes may not.
        EXPECT_FALSE(guess.Game.IndexTable);
        EXPECT_EQ(guess.Game.MapWidth * guess.Game.TileSize, 48 * 16);
        EXPECT_EQ(guess.Game.TilesWidth * guess.Game.TileSize, 30 * 16);
    }
}

// A tileset of tiles in cell order: each tile a colour of its own with a soft pattern inside.
Raster SequentialTileset(const TGameInfo& game, unsigned seed)
{
    Raster tileset = NewRaster(game.TilesWidth * game.TileSize, game.TilesHeight * game.TileSize, 24);
    std::mt19937 random(seed);
    for (std::int32_t ty = 0; ty < game.TilesHeight; ++ty)
        for (std::int32_t tx = 0; tx < game.TilesWidth; ++tx) {
            // Each part stays below 200 and the shade below 40, so a sum is at most 238 and cannot
            // wrap round in a byte. Values in braces are evaluated left to right, so red, green
            // and blue take their random numbers in a fixed order.
            const Rgb base{static_cast<std::uint8_t>(random() % 200), static_cast<std::uint8_t>(random() % 200),
                           static_cast<std::uint8_t>(random() % 200)};
            for (std::int32_t y = 0; y < game.TileSize; ++y) {
                // Grows slowly down the tile: in a tile of 16 pixels it runs from 0 to 37 in steps
                // of 2 or 3. Rows inside a tile thus differ a little, while the next tile starts
                // with an unrelated colour.
                const auto shade = static_cast<std::uint8_t>(y * 40 / game.TileSize);
                const Rgb color{static_cast<std::uint8_t>(base.Red + shade), base.Green,
                                static_cast<std::uint8_t>(base.Blue + shade)};
                // One row of pixels at a time. The right and bottom edges lie one past the last
                // pixel.
                FillRect(tileset,
                         Rect{tx * game.TileSize, ty * game.TileSize + y, (tx + 1) * game.TileSize,
                              ty * game.TileSize + y + 1},
                         color);
            }
        }
    return tileset;
}

TEST(ProfileGuess, WithoutAnIndexTableTheTileEdgesInThePixelsGiveTheTileSize)
{
    // The map is the tileset's tiles in cell order: 48 x 30 cells as 30 x 48 tiles.
    const TGameInfo games[] = {
        test::GameProfile({16, 48, 30, 30, 48}),
        test::GameProfile({24, 10, 8, 8, 10}),
        test::GameProfile({8, 64, 32, 32, 64}),
        test::GameProfile({32, 12, 20, 20, 12}),
    };
    unsigned seed = 100;
    for (const TGameInfo& game : games) {
        SCOPED_TRACE(Describe(game));
        GuessFiles files;
        files.TilesetWidth = game.TilesWidth * game.TileSize;
        files.TilesetHeight = game.TilesHeight * game.TileSize;
        // Neither a map picture nor an index table is given, so the seams are all that tells the
        // true tile size from others that divide the tileset evenly.
        MeasureSeams(SequentialTileset(game, seed++), files);
        const std::vector<ProfileGuess> guesses = GuessProfiles(files);
        ASSERT_FALSE(guesses.empty());
        EXPECT_TRUE(SameProfile(guesses.front().Game, game)) << GuessText(guesses.front());
    }
}

TEST(ProfileGuess, TheDemoSequentialTilesetGivesItsProfile)
{
    const Raster tileset = ReadBmpFile((fs::path(TESSELVAR_SOURCE_DIR) / "demo" / "tiles_sequential.bmp").string());
    GuessFiles files;
    files.TilesetWidth = tileset.Width;
    files.TilesetHeight = tileset.Height;
    MeasureSeams(tileset, files);
    const std::vector<ProfileGuess> guesses = GuessProfiles(files);
    ASSERT_FALSE(guesses.empty());
    EXPECT_TRUE(SameProfile(guesses.front().Game, test::GameProfile({16, 48, 30, 30, 48})))
        << GuessText(guesses.front());
}

TEST(ProfileGuess, NothingFitsNothingIsGuessed)
{
    // The second check has no measurements at all, and the third an empty folder. All of them give
    // an empty list and no error.
    GuessFiles odd;
    odd.TilesetWidth = 7;  // no common tile size divides it
    odd.TilesetHeight = 7;
    EXPECT_TRUE(GuessProfiles(odd).empty());
    EXPECT_TRUE(GuessProfiles(GuessFiles{}).empty());
    test::TempDir dir;
    EXPECT_TRUE(GuessProfiles(dir.Path().string()).empty());  // no tileset
}

TEST(ProfileGuess, TheDemoFolderGivesTheDemoProfile)
{
    // The same folder holds tiles_sequential.bmp too, so the guess has to settle on the tileset of
    // 8 x 2 tiles that belongs to the index table. Its entries are 2 bytes wide although 16 tiles
    // would fit in one.
    const fs::path demo = fs::path(TESSELVAR_SOURCE_DIR) / "demo";
    const std::vector<ProfileGuess> guesses = GuessProfiles(demo.string());
    ASSERT_FALSE(guesses.empty());
    EXPECT_TRUE(SameProfile(guesses.front().Game, Profile(16, 48, 30, 8, 2, 2))) << GuessText(guesses.front());
}

TEST(ProfileGuess, AFolderIsReadForItsTilesetMapPictureAndIndexTable)
{
    const TGameInfo game = Profile(8, 12, 5, 4, 2, 1);
    test::TempDir dir;
    // The index table lies in a subfolder, which has to exist before the file is written, so the
    // search must look below the top folder.
    fs::create_directories(dir.Path() / "map");
    test::WriteBytes((dir.Path() / "map" / "index.tbl").string(), IndexTable(game, 7));
    // 4 x 2 tiles of 8 pixels, as in the profile above. The picture's contents do not matter here,
    // only its size.
    WriteBmpFile(NewRaster(32, 16, 8), dir.File("Tiles_2.bmp"));
    WriteBmpFile(NewRaster(12 * 8, 5 * 8, 24), dir.File("map.bmp"));
    test::WriteText(dir.File("notes.txt"), "not a picture");
    const std::vector<ProfileGuess> guesses = GuessProfiles(dir.Path().string());
    ASSERT_FALSE(guesses.empty());
    EXPECT_TRUE(SameProfile(guesses.front().Game, game)) << GuessText(guesses.front());
    // The section can be pasted into a settings file: the guess and the line for [Games] come as
    // comments, followed by all seven keys.
    EXPECT_EQ(GuessSection(guesses.front(), "Small", "/games/small"),
              "; " + GuessText(guesses.front()) +
                  "\n; in [Games]: Small=/games/small\n[Small]\nTileSize=8\nMapWidth=12\nMapHeight=5\nTilesWidth=4\n"
                  "TilesHeight=2\nIndexTable=1\nIndexSize=1\n");
}

}  // namespace
}  // namespace tesselvar
