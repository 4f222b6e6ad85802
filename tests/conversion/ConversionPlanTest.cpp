// The plan both edges make before a conversion: the profile's own choice of walk,
// its index table's path, the checks made once, and nothing when the table is missing.
#include "conversion/ConversionPlan.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace tesselvar {
namespace {

TEST(PlanConversion, TakesTheIndexTableOfAnIndexedProfileWhenItIsThere)
{
    test::TempDir dir;
    TGameInfo game = test::GameProfile({.TileSize = 4,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 2,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    game.Path = dir.Path().string();
    // The table does not exist yet, and that gives an empty result instead of an exception.
    EXPECT_FALSE(PlanConversion(game, Direction::TilesToMap));  // the caller shows MissingIndexMessage
    // The table's path lies in this subfolder of the profile's path, so the folder has to exist
    // before the file is written.
    std::filesystem::create_directory(dir.Path() / "map");
    // One byte for each of the 2 x 2 cells, as IndexSize 1 asks.
    test::WriteBytes(IndexTablePath(game), {0, 1, 2, 3});
    for (const Direction direction : {Direction::TilesToMap, Direction::MapToTiles}) {
        const std::optional<ConversionPlan> plan = PlanConversion(game, direction);
        // An assertion that stops the test, since the lines below dereference the plan.
        ASSERT_TRUE(plan);
        EXPECT_TRUE(plan->Indexed());
        EXPECT_EQ(plan->IndexFile(), IndexTablePath(game));
        EXPECT_EQ(plan->Way(), direction);
    }
}

TEST(PlanConversion, RefusesAProfileBeforeLookingForItsTable)
{
    TGameInfo game = test::GameProfile({.TileSize = 0,
                                        .MapWidth = 2,
                                        .MapHeight = 2,
                                        .TilesWidth = 2,
                                        .TilesHeight = 2,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    // No table can be found here either. Looking for it first would give an empty result, as in
    // the test above, so the exception shows that the profile is checked earlier.
    game.Path = "no such folder";
    EXPECT_THROW(PlanConversion(game, Direction::TilesToMap), Error);
    // The same profile is refused when no index file is named at all.
    EXPECT_THROW(ConversionPlan::Checked(game, Direction::MapToTiles, std::nullopt), Error);
}

TEST(ConversionPlan, HoldsACopyOfTheProfile)
{
    TGameInfo game =
        test::GameProfile({.TileSize = 4, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2});
    const ConversionPlan plan = ConversionPlan::Checked(game, Direction::TilesToMap, std::nullopt);
    // Changing the caller's profile afterwards must not reach the plan, whose checks were made on
    // the old values.
    game.MapWidth = 99;
    EXPECT_EQ(plan.Profile().MapWidth, 2);
    EXPECT_FALSE(plan.Indexed());
}

TEST(ConversionPlan, AConversionRefusesAPlanOfTheOtherDirection)
{
    test::TempDir dir;
    const TGameInfo game =
        test::GameProfile({.TileSize = 4, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2});
    NoProgress progress;
    NoMessages messages;
    RasterHandle handle;
    // The tileset file does not exist, so a conversion that loaded it before comparing directions
    // would report a file error instead of std::invalid_argument.
    EXPECT_THROW(
        TilesToMap(test::PlanOf(game, Direction::MapToTiles), dir.File("tiles.bmp"), handle, progress, messages),
        std::invalid_argument);
    EXPECT_THROW(MapToTiles(test::PlanOf(game, Direction::TilesToMap), Picture(), dir.File("tiles.bmp"), BaseTileset{},
                            progress, messages),
                 std::invalid_argument);
    // The second call names this file as its output, so its absence shows that the refusal came
    // before any writing.
    EXPECT_FALSE(std::filesystem::exists(dir.File("tiles.bmp")));
}

}  // namespace
}  // namespace tesselvar
