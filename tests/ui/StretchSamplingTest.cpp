/*
 * Checks StretchToArgb pixel by pixel against a plain calculation of which source pixel belongs in
 * each place. Pattern builds a raster in which neighbouring pixels differ in colour, and Expected
 * converts one of its pixels with RowToArgb, so both sides of a comparison are ARGB values. One
 * test covers several scales and partial areas, the other an area larger than the view and an
 * empty raster.
 */
#include "ui/StretchSampling.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesselvar {
namespace {

// An 8-bit raster whose pixel (x, y) holds table entry (x + 3y) mod 256.
Raster Pattern(int width, int height)
{
    Raster raster = NewRaster(width, height, 8);
    // Every entry gets its own colour, so a sample taken one column or one row off changes the
    // result.
    for (int i = 0; i < 256; ++i)
        raster.ColorTable[i] = RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster.Row(y)[x] = static_cast<std::uint8_t>(x + 3 * y);
    return raster;
}

std::uint32_t Expected(const Raster& raster, int x, int y)
{
    std::uint32_t pixel = 0;
    RowToArgb(raster, y, x, 1, &pixel);
    return pixel;
}

TEST(StretchToArgb, SamplesTheNearestSourcePixelOfEveryShownPixel)
{
    const Raster raster = Pattern(300, 40);
    const struct {
        int destWidth, destHeight;
        Rect area;
    } cases[] = {
        {300, 40, {0, 0, 300, 40}},    // 1:1, whole
        {300, 40, {17, 5, 120, 33}},   // 1:1, part
        {100, 13, {3, 2, 90, 13}},     // 1:3
        {4, 1, {0, 0, 4, 1}},          // far out
        {600, 80, {10, 10, 500, 70}},  // enlarged
    };
    for (const auto& c : cases) {
        const int w = c.area.Right - c.area.Left, h = c.area.Bottom - c.area.Top;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h), 0);
        // The last argument is the row length of the output in pixels; here it equals the area's
        // width, so rows follow each other without gaps.
        StretchToArgb(raster, c.destWidth, c.destHeight, c.area, out.data(), static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Area coordinates are view coordinates, scaled down to the source and rounded
                // down. In the 1:3 case the first pixel is view (3, 2), giving 3 * 300 / 100 = 9
                // and 2 * 40 / 13 = 6. The 300 and 40 must match the size given to Pattern.
                const int sx = static_cast<int>(static_cast<long long>(c.area.Left + x) * 300 / c.destWidth);
                const int sy = static_cast<int>(static_cast<long long>(c.area.Top + y) * 40 / c.destHeight);
                ASSERT_EQ(out[static_cast<std::size_t>(y * w + x)], Expected(raster, sx, sy))
                    << c.destWidth << " at " << x << "," << y;
            }
    }
}

TEST(StretchToArgb, AreaBeyondTheViewIsLeftAlone)
{
    const Raster raster = Pattern(10, 10);
    std::vector<std::uint32_t> out(20 * 20, 0xDEADBEEF);
    // The area starts 5 pixels before the view, so view pixel (0, 0) lands at output column 5, row
    // 5, and (9, 9) at 14, 14. Output (15, 15) is the first one past the far corner.
    StretchToArgb(raster, 10, 10, Rect{-5, -5, 15, 15}, out.data(), 20);
    EXPECT_EQ(out[0], 0xDEADBEEF);
    EXPECT_EQ(out[5 * 20 + 5], Expected(raster, 0, 0));
    EXPECT_EQ(out[14 * 20 + 14], Expected(raster, 9, 9));
    EXPECT_EQ(out[15 * 20 + 15], 0xDEADBEEF);
    StretchToArgb(Raster{}, 10, 10, Rect{0, 0, 10, 10}, out.data(), 20);  // empty raster: nothing
    // This still holds the fill value from before the first call, so a write by either call would
    // show.
    EXPECT_EQ(out[0], 0xDEADBEEF);
}

}  // namespace
}  // namespace tesselvar
