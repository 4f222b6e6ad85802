// The conversions gather their copies in batches and make them in their own order:
// the pixels must come out as copying in the walk's order gives them.
#include "conversion/CopyBatch.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "conversion/SquareCopy.h"
#include "conversion/Walks.h"
#include "platform/Limits.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace tesselvar {
namespace {

// Map 300 x 250 cells of 2 x 2 pixels: more pairs than one batch holds.
constexpr std::int32_t Size = 2, MapWidth = 300, MapHeight = 250, TilesWidth = 7, TilesHeight = 3;

// Each pixel its own value, so that any copy from the wrong cell or in the wrong order shows.
Raster Numbered(std::int32_t width, std::int32_t height)
{
    Raster raster = NewRaster(width, height, 24);
    std::uint32_t value = 1;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x, ++value)
            std::memcpy(raster.Row(y) + 3 * static_cast<std::size_t>(x), &value, 3);
    return raster;
}

// Tile numbers that repeat all over the map, with now and then one outside the tileset.
std::vector<std::uint8_t> IndexTable(std::int32_t entries)
{
    std::mt19937 random(4242);
    std::vector<std::uint8_t> table;
    for (std::int32_t k = 0; k < entries; ++k) {
        const std::int32_t n = k % 97 == 0 ? -3 : std::uniform_int_distribution<std::int32_t>(0, 22)(random);
        for (int b = 0; b < 4; ++b)
            table.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) >> (8 * b)));
    }
    return table;
}

void ExpectIndexedConversionsGiveTheWalkOrderResult()
{
    EXPECT_GT(std::size_t{MapWidth * MapHeight}, CurrentLimits().copyBatchPairs);
    test::TempDir dir;
    NoProgress progress;
    const TGameInfo game = test::GameProfile({.TileSize = Size,
                                              .MapWidth = MapWidth,
                                              .MapHeight = MapHeight,
                                              .TilesWidth = TilesWidth,
                                              .TilesHeight = TilesHeight,
                                              .IndexTable = true,
                                              .IndexSize = 4});
    // A few entries past the map's last column too.
    const std::vector<std::uint8_t> table = IndexTable(MapWidth * MapHeight + 5);
    test::WriteBytes(dir.File("index.tbl"), table);

    // Map to tiles, from a shown map one pixel narrower and lower than the profile's:
    // the cells of the last column and row are copied in part.
    const Raster shown = Numbered(MapWidth * Size - 1, MapHeight * Size - 1);
    MapToTilesIndexed(game, Picture(std::make_shared<Raster>(shown)), dir.File("tiles.bmp"), dir.File("index.tbl"),
                      progress);
    Raster expected = NewCompatibleRaster(shown, TilesWidth * Size, TilesHeight * Size);
    IndexedWalk(
        game, table.data(), table.size(),
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            CopySquare(game, shown, mx, my, expected, tx, ty);
        },
        [] {});
    EXPECT_EQ(test::LoadRaster(dir.File("tiles.bmp")).Pixels, expected.Pixels);

    // Tiles to map, from a tileset one pixel short of the profile's.
    const Raster tiles = Numbered(TilesWidth * Size - 1, TilesHeight * Size);
    test::SaveRaster(tiles, dir.File("tileset.bmp"));
    RasterHandle handle;
    const Picture map = TilesToMapIndexed(game, dir.File("tileset.bmp"), dir.File("index.tbl"), handle, progress);
    expected = NewCompatibleRaster(tiles, MapWidth * Size, MapHeight * Size);
    IndexedWalk(
        game, table.data(), table.size(),
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            CopySquare(game, tiles, tx, ty, expected, mx, my);
        },
        [] {});
    EXPECT_EQ(map.Bitmap()->Pixels, expected.Pixels);
}

TEST(CopyBatch, IndexedConversionsGiveTheWalkOrderResult)
{
    // The batch of the program, and one so small that batches end all over the map.
    for (const std::size_t batch : {InputLimits{}.copyBatchPairs, std::size_t{5}}) {
        SCOPED_TRACE("batches of " + std::to_string(batch));
        InputLimits limits;
        limits.copyBatchPairs = batch;
        const ScopedLimits scoped(limits);
        ExpectIndexedConversionsGiveTheWalkOrderResult();
    }
}

TEST(CopyBatch, SequentialConversionsGiveTheWalkOrderResult)
{
    test::TempDir dir;
    NoProgress progress;
    test::MessageLog messages;
    // Fewer tiles than cells: the walk runs past the tileset, and says so.
    const TGameInfo game = test::GameProfile(
        {.TileSize = Size, .MapWidth = MapWidth, .MapHeight = MapHeight, .TilesWidth = 200, .TilesHeight = 300});
    const Raster tiles = Numbered(200 * Size, 310 * Size);
    test::SaveRaster(tiles, dir.File("tileset.bmp"));
    RasterHandle handle;
    const Picture map = TilesToMapSequential(game, dir.File("tileset.bmp"), handle, progress, messages);
    Raster expected = NewCompatibleRaster(tiles, MapWidth * Size, MapHeight * Size);
    SequentialWalk(
        game,
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
            CopySquare(game, tiles, tx, ty, expected, mx, my);
        },
        [] {}, [] {});
    EXPECT_EQ(map.Bitmap()->Pixels, expected.Pixels);
    EXPECT_EQ(messages.Texts.size(), 75u);  // 75000 cells / 200 - 300
}

}  // namespace
}  // namespace tesselvar
