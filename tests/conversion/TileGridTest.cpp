/*
 * Checks how TileRect turns a cell's column and row into a pixel rectangle, inside the map, left
 * of it and at the numeric limits.
 */
#include "conversion/TileGrid.h"
#include "support/GameProfiles.h"

#include <gtest/gtest.h>

#include <limits>

namespace tesselvar {
namespace {

// The indexed profile the geometry, index table and check tests share.
TGameInfo Profile(std::int32_t tileSize = 32) { return test::VictoriaProfile(tileSize); }

TEST(TileRect, CoversOneSquareRightAndBottomExclusive)
{
    const TGameInfo game = Profile();
    EXPECT_EQ(TileRect(game, 0, 0), (Rect{0, 0, 32, 32}));
    EXPECT_EQ(TileRect(game, 1, 2), (Rect{32, 64, 64, 96}));
    EXPECT_EQ(TileRect(game, -1, 0), (Rect{-32, 0, 0, 32}));
}

TEST(TileRect, CoordinatesPastThe32BitRangeStayOutsideEveryRaster)
{
    const TGameInfo game = Profile();
    // 2^31 - 1 times 32 does not fit 32 bits, so both edges of an axis stop at the same limit and
    // the rectangle has no width or height.
    const Rect far = TileRect(game, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(far.Left, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(far.Right, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(far.Top, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(far.Bottom, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace tesselvar
