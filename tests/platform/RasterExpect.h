// The check that two rasters are the same picture: size, format, colour table,
// masks, row length and every byte.
#pragma once

#include "platform/Raster.h"

#include <gtest/gtest.h>

namespace tesselvar::test {

inline void ExpectSameRaster(const Raster& a, const Raster& b)
{
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.BitsPerPixel, b.BitsPerPixel);
    EXPECT_EQ(a.ColorTable, b.ColorTable);
    EXPECT_EQ(a.RedMask, b.RedMask);
    EXPECT_EQ(a.GreenMask, b.GreenMask);
    EXPECT_EQ(a.BlueMask, b.BlueMask);
    EXPECT_EQ(a.AlphaMask, b.AlphaMask);
    EXPECT_EQ(a.Stride, b.Stride);
    EXPECT_TRUE(a.Pixels == b.Pixels);
}

}  // namespace tesselvar::test
