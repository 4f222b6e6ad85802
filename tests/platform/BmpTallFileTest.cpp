// Files of many rows: the reader takes the rows from a file in batches of scattered reads.
#include "BmpBuilder.h"
#include "platform/Bmp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tesselvar {
namespace {

constexpr std::int32_t Width = 3, Height = 2500;  // rows of 9 bytes padded to 12; more rows than one read takes

std::vector<std::uint8_t> RowBytes(std::int32_t y)
{
    std::vector<std::uint8_t> row(12, 0);
    for (int i = 0; i < 9; ++i)
        row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(y * 7 + i);
    return row;
}

TEST(BmpTallFile, RowsComeBackInPlaceFromBottomUpAndTopDownFiles)
{
    test::TempDir dir;
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        test::BmpParts parts;
        parts.Width = Width;
        parts.Height = topDown ? -Height : Height;
        parts.Bits = 24;
        for (std::int32_t i = 0; i < Height; ++i) {
            const auto row = RowBytes(topDown ? i : Height - 1 - i);
            parts.Pixels.insert(parts.Pixels.end(), row.begin(), row.end());
        }
        test::WriteBytes(dir.File("tall.bmp"), test::BuildBmp(parts));
        const Raster raster = ReadBmpFile(dir.File("tall.bmp"));
        ASSERT_EQ(raster.Height, Height);
        for (std::int32_t y = 0; y < Height; ++y)
            ASSERT_TRUE(std::equal(raster.Row(y), raster.Row(y) + 9, RowBytes(y).begin())) << "row " << y;
    }
}

}  // namespace
}  // namespace tesselvar
