// Profiles whose settings file leaves out keys a conversion never reads: the missing
// key gives 0, and the conversion still runs.
#include "conversion/ConversionFixtures.h"
#include "conversion/ConversionPlan.h"
#include "conversion/Conversions.h"
#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace tesselvar {
namespace {

using test::GameProfile;
using test::MessageLog;
using test::ProgressLog;
using test::SameSquare;
using test::SaveRaster;
using test::TilesetRaster;

// Converts with profiles that hold a 0 in one field, and settles which direction tolerates it.
// Each test generates a tileset in the fixture's temporary directory, asks PlanConversion whether
// the profile will do, builds the map and then tries to cut that map back into a tileset. The
// indexed map is checked square by square against the tileset; the sequential one is checked by
// comparing the bytes of the tileset file that comes back.
constexpr std::int32_t Tile = 4;

class ProfileFields : public ::testing::Test {
protected:
    test::TempDir dir;
    ProgressLog progress;
    MessageLog messages;
    // GoogleTest makes a new fixture object for each test, so no map is carried from one test to
    // the next.
    RasterHandle MapHandle;
};

TEST_F(ProfileFields, IndexedProfileWithoutTilesHeightBuildsTheMap)
{
    // 2 x 1 cells name tiles 3 and 0 of a 2 x 2 tileset; the profile has TilesHeight 0.
    TGameInfo game = GameProfile({.TileSize = Tile,
                                  .MapWidth = 2,
                                  .MapHeight = 1,
                                  .TilesWidth = 2,
                                  .TilesHeight = 0,
                                  .IndexTable = true,
                                  .IndexSize = 1});
    // IndexTablePath works from the profile, so Path must be set before that call.
    game.Path = dir.Path().string();
    const Raster tiles = TilesetRaster(24, 2, 2, Tile);
    SaveRaster(tiles, dir.File("tiles.bmp"));
    std::filesystem::create_directory(dir.Path() / "map");
    const std::string index = IndexTablePath(game);
    // IndexSize is 1, so each byte is an entry. Cell (0,0) names tile 3, which lies at column 3 %
    // 2 = 1 and row 3 / 2 = 1 of the tileset; cell (1,0) names tile 0.
    test::WriteBytes(index, {3, 0});
    // The window and the command line look the same way before they convert.
    const std::optional<ConversionPlan> plan = PlanConversion(game, Direction::TilesToMap);
    ASSERT_TRUE(plan && plan->Indexed());
    ASSERT_EQ(plan->IndexFile(), index);
    const Picture map = TilesToMapIndexed(game, dir.File("tiles.bmp"), index, MapHandle, progress);
    ASSERT_TRUE(map.Bitmap());
    EXPECT_TRUE(SameSquare(*map.Bitmap(), 0, 0, tiles, 1, 1, Tile));
    EXPECT_TRUE(SameSquare(*map.Bitmap(), 1, 0, tiles, 0, 0, Tile));

    // Cutting a tileset does read TilesHeight: the tileset it makes would have no rows.
    EXPECT_THROW(PlanConversion(game, Direction::MapToTiles), Error);
    // Called without a plan, so the cut must refuse the profile by itself, and must do so without
    // leaving an output file.
    EXPECT_THROW(MapToTilesIndexed(game, map, dir.File("back.bmp"), index, progress), Error);
    EXPECT_FALSE(std::filesystem::exists(dir.File("back.bmp")));
}

TEST_F(ProfileFields, SequentialProfileWithIndexSizeZeroConvertsBothWays)
{
    const TGameInfo game = GameProfile({.TileSize = Tile,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 2,
                                        .TilesHeight = 2,
                                        .IndexTable = false,
                                        .IndexSize = 0});
    const Raster tiles = TilesetRaster(8, 2, 2, Tile);
    SaveRaster(tiles, dir.File("tiles.bmp"));
    for (const Direction direction : {Direction::TilesToMap, Direction::MapToTiles}) {
        const std::optional<ConversionPlan> plan = PlanConversion(game, direction);
        ASSERT_TRUE(plan);
        EXPECT_FALSE(plan->Indexed());
        EXPECT_EQ(plan->IndexFile(), "");
    }
    // Four cells for four tiles: each tile has a cell of its own, so nothing is lost on the way
    // and the cut gives back the same file bytes without a message.
    const Picture map = TilesToMapSequential(game, dir.File("tiles.bmp"), MapHandle, progress, messages);
    ASSERT_TRUE(map.Bitmap());
    MapToTilesSequential(game, map, dir.File("back.bmp"), progress, messages);
    EXPECT_EQ(test::ReadBytes(dir.File("back.bmp")), test::ReadBytes(dir.File("tiles.bmp")));
    EXPECT_TRUE(messages.Texts.empty());
}

}  // namespace
}  // namespace tesselvar
