// Random round trips, tileset -> map -> tileset, with a fixed seed so that a failure repeats.
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace tesselvar {
namespace {

// Draws random profiles and tilesets, builds a map from each and cuts the map back, once for
// sequential and once for indexed games. The sequential rounds keep as many cells as tiles, so the
// two files must agree byte for byte. The indexed rounds let the table repeat, omit or overshoot
// tiles, so the test records which tiles the map really shows and expects just those back. Each
// round overwrites the same files in one temporary directory.
TEST(RoundTrip, SequentialGivesTheSameTilesetBackWhenTheMapHasOneCellPerTile)
{
    // All rounds draw from this one generator, so an added or moved draw changes each later case.
    // The distributions may give other numbers under another standard library.
    std::mt19937 random(20261215);
    test::TempDir dir;
    NoProgress progress;
    test::MessageLog messages;
    for (int round = 0; round < 20; ++round) {
        const std::int32_t tileSize = std::uniform_int_distribution<std::int32_t>(1, 9)(random);
        const std::int32_t tilesWidth = std::uniform_int_distribution<std::int32_t>(1, 6)(random);
        const std::int32_t tilesHeight = std::uniform_int_distribution<std::int32_t>(1, 6)(random);
        // Any map shape with as many cells as tiles.
        std::vector<std::int32_t> widths;
        // Collects the divisors, so that the map height divides out exactly. With 4 x 3 tiles the
        // widths are 1, 2, 3, 4, 6 and 12, and a width of 6 gives a height of 2. The divisor 1
        // keeps the list from being empty.
        for (std::int32_t w = 1; w <= tilesWidth * tilesHeight; ++w)
            if (tilesWidth * tilesHeight % w == 0)
                widths.push_back(w);
        const std::int32_t mapWidth = widths[random() % widths.size()];
        const TGameInfo game = test::GameProfile({.TileSize = tileSize,
                                                  .MapWidth = mapWidth,
                                                  .MapHeight = tilesWidth * tilesHeight / mapWidth,
                                                  .TilesWidth = tilesWidth,
                                                  .TilesHeight = tilesHeight});
        SCOPED_TRACE("round " + std::to_string(round));
        test::SaveRaster(test::TilesetRaster(8, tilesWidth, tilesHeight, tileSize), dir.File("tiles.bmp"));
        RasterHandle handle;
        const Picture map = TilesToMapSequential(game, dir.File("tiles.bmp"), handle, progress, messages);
        MapToTilesSequential(game, map, dir.File("back.bmp"), progress, messages);
        EXPECT_EQ(test::ReadBytes(dir.File("back.bmp")), test::ReadBytes(dir.File("tiles.bmp")));
        EXPECT_TRUE(messages.Texts.empty());
    }
}

TEST(RoundTrip, IndexedGivesEveryNamedTileBack)
{
    std::mt19937 random(1215);
    test::TempDir dir;
    NoProgress progress;
    for (int round = 0; round < 20; ++round) {
        // Even rounds use a colour table, odd ones direct colour, so both pixel layouts are
        // covered.
        const int bits = round % 2 ? 24 : 8;
        const std::int32_t tileSize = std::uniform_int_distribution<std::int32_t>(1, 7)(random);
        const std::int32_t tilesWidth = std::uniform_int_distribution<std::int32_t>(1, 8)(random);
        const std::int32_t tilesHeight = std::uniform_int_distribution<std::int32_t>(1, 8)(random);
        const std::int32_t mapWidth = std::uniform_int_distribution<std::int32_t>(1, 6)(random);
        const std::int32_t mapHeight = std::uniform_int_distribution<std::int32_t>(1, 6)(random);
        const std::int32_t indexSize = std::uniform_int_distribution<std::int32_t>(1, 3)(random);
        const TGameInfo game = test::GameProfile({.TileSize = tileSize,
                                                  .MapWidth = mapWidth,
                                                  .MapHeight = mapHeight,
                                                  .TilesWidth = tilesWidth,
                                                  .TilesHeight = tilesHeight,
                                                  .IndexTable = true,
                                                  .IndexSize = indexSize});
        SCOPED_TRACE("round " + std::to_string(round));
        // Numbers within the tileset, now and then one outside it; sometimes more entries than cells.
        const std::int32_t cells = mapWidth * mapHeight + std::uniform_int_distribution<std::int32_t>(-2, 3)(random);
        std::vector<std::uint8_t> table;
        std::set<std::int32_t> named;
        // A 1 x 1 map with two entries fewer gives -1, which counts as an empty table here.
        for (std::int32_t k = 0; k < std::max(cells, 0); ++k) {
            // The upper bound is inclusive: with 6 tiles n runs from 0 to 7, and 6 and 7 name no
            // tile.
            std::int32_t n = std::uniform_int_distribution<std::int32_t>(0, tilesWidth * tilesHeight + 1)(random);
            if (indexSize == 1)
                n &= 0xFF;
            // Lowest byte first: with an indexSize of 2, tile 65 is written as 0x41, 0x00.
            for (std::int32_t b = 0; b < indexSize; ++b)
                table.push_back(static_cast<std::uint8_t>(n >> (8 * b)));
            // Only an entry that has a cell on the map and a tile in the tileset carries pixels
            // through the round trip. Entries past the last cell are left out of the set even when
            // their number is valid.
            if (k < mapWidth * mapHeight && n < tilesWidth * tilesHeight)
                named.insert(n);
        }
        test::WriteBytes(dir.File("index.tbl"), table);
        const Raster tiles = test::TilesetRaster(bits, tilesWidth, tilesHeight, tileSize);
        test::SaveRaster(tiles, dir.File("tiles.bmp"));
        RasterHandle handle;
        const Picture map = TilesToMapIndexed(game, dir.File("tiles.bmp"), dir.File("index.tbl"), handle, progress);
        MapToTilesIndexed(game, map, dir.File("back.bmp"), dir.File("index.tbl"), progress);
        const Raster back = test::LoadRaster(dir.File("back.bmp"));
        ASSERT_EQ(back.BitsPerPixel, bits);
        for (std::int32_t t = 0; t < tilesWidth * tilesHeight; ++t) {
            const std::int32_t c = t % tilesWidth;
            const std::int32_t r = t / tilesWidth;
            // A tile named by several cells gets the same pixels from each of them, so their order
            // does not matter. This cut is given no base tileset, so a tile that no cell shows
            // stays zero.
            if (named.count(t))
                EXPECT_TRUE(test::SameSquare(back, c, r, tiles, c, r, tileSize)) << "tile " << t;
            else
                EXPECT_TRUE(test::ZeroSquare(back, c, r, tileSize)) << "tile " << t;
        }
    }
}

}  // namespace
}  // namespace tesselvar
