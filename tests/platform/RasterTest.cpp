/*
 * Checks the raster helpers against bytes and colours worked out by hand, or against a plain
 * slower rule that must give the same answer. The usual path is to build a small picture, run one
 * operation on it and read it back through PixelColor or Row. The copy and drawing tests rely on
 * PixelColor, so look at its own test first when several fail together. Random bytes come from
 * fixed seeds, so a failure repeats on the next run.
 */
#include "platform/Raster.h"
#include "platform/Palette.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace tesselvar {
namespace {

// The same arguments give the same picture, padding bytes included, and another seed changes only
// the pixels. The copy test uses two seeds so that copied pixels differ from untouched ones.
Raster Patterned(std::int32_t width, std::int32_t height, int bits, unsigned seed)
{
    Raster r = NewRaster(width, height, bits);
    std::mt19937 random(seed);
    // Blue alone keeps the entries apart. Red wraps at 256: entry 40 has blue 40, green 215 and
    // red 280 - 256 = 24.
    for (std::size_t i = 0; i < r.ColorTable.size(); ++i)  // distinct entries
        r.ColorTable[i] = RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                  static_cast<std::uint8_t>(i * 7), 0};
    for (auto& byte : r.Pixels)
        byte = static_cast<std::uint8_t>(random());
    return r;
}

TEST(RowStride, PadsToFourBytes)
{
    // The bits of a row are rounded up to bytes and then to a multiple of four: 33 pixels of 1 bit
    // need 5 bytes and take 8, 5 pixels of 24 bits need 15 and take 16. A row that already fits,
    // such as 18944 * 3 = 56832, gets no padding.
    const struct {
        std::int32_t width;
        int bits;
        std::size_t stride;
    } cases[] = {
        {1, 1, 4},  {32, 1, 4}, {33, 1, 8},  {7, 4, 4},   {9, 4, 8},   {1, 8, 4},  {5, 8, 8},          {1, 16, 4},
        {3, 16, 8}, {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {3, 32, 12}, {0, 24, 0}, {18944, 24, 56832},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

TEST(NewRaster, ZeroFilledWithFormatDefaults)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const Raster r = NewRaster(13, 5, bits);
        EXPECT_EQ(r.Width, 13);
        EXPECT_EQ(r.Height, 5);
        EXPECT_EQ(r.Stride, RowStride(13, bits));
        EXPECT_EQ(r.Pixels.size(), r.Stride * 5);
        EXPECT_EQ(r.ColorTable.size(), bits <= 8 ? (1u << bits) : 0u);
        for (auto byte : r.Pixels)
            ASSERT_EQ(byte, 0);
    }
    const Raster r16 = NewRaster(1, 1, 16);
    EXPECT_EQ(r16.RedMask, 0x7C00u);
    EXPECT_EQ(r16.GreenMask, 0x03E0u);
    EXPECT_EQ(r16.BlueMask, 0x1Fu);
    const Raster r32 = NewRaster(1, 1, 32);
    EXPECT_EQ(r32.RedMask, 0xFF0000u);
    EXPECT_EQ(r32.AlphaMask, 0u);
}

TEST(NewCompatibleRaster, CopiesFormatTableAndMasksAndEmptyGivesOneBit)
{
    // The masks are changed from the default 5-5-5 to 5-6-5, so a copy that merely took the
    // defaults for 16 bits would be caught.
    Raster like = Patterned(3, 3, 16, 1);
    like.RedMask = 0xF800;
    like.GreenMask = 0x07E0;
    const Raster r = NewCompatibleRaster(like, 10, 4);
    EXPECT_EQ(r.BitsPerPixel, 16);
    EXPECT_EQ(r.RedMask, 0xF800u);
    EXPECT_EQ(r.GreenMask, 0x07E0u);
    EXPECT_EQ(r.Pixels.size(), RowStride(10, 16) * 4);

    const Raster pal = Patterned(3, 3, 8, 2);
    EXPECT_EQ(NewCompatibleRaster(pal, 2, 2).ColorTable, pal.ColorTable);

    const Raster fromEmpty = NewCompatibleRaster(Raster{}, 64, 32);
    EXPECT_EQ(fromEmpty.BitsPerPixel, 1);
    EXPECT_EQ(fromEmpty.Width, 64);
    EXPECT_EQ(fromEmpty.Pixels.size(), RowStride(64, 1) * 32);
}

// Same format: every pixel inside the clipped rectangle comes from the source,
// every other one stays as it was.
TEST(CopyRect, SameFormatClippedToBothRasters)
{
    // Some rectangles reach over the edges, lie outside the destination or have Right below Left.
    // In the last case Right - Left is 2^32 - 1, too much for a signed 32-bit number; sx comes out
    // as x, but sy stays near -2^31, so nothing may be copied.
    const struct {
        Rect source;
        std::int32_t dx, dy;
    } cases[] = {
        {{0, 0, 8, 8}, 0, 0},     {{3, 2, 11, 9}, 5, 1},
        {{-4, -3, 6, 5}, 2, 2},   {{10, 10, 30, 30}, 0, 0},
        {{0, 0, 20, 20}, -5, -7}, {{5, 5, 9, 9}, 17, 11},
        {{5, 5, 9, 9}, 40, 40},   {{5, 5, 3, 9}, 0, 0},
        {{1, 0, 18, 13}, 3, 0},   {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MIN, 0},
    };
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const Raster src = Patterned(19, 13, bits, 3);
        for (const auto& c : cases) {
            Raster dst = Patterned(21, 15, bits, 4);
            dst.ColorTable = src.ColorTable;
            const Raster before = dst;
            CopyRect(src, c.source, dst, c.dx, c.dy);
            for (std::int32_t y = 0; y < dst.Height; ++y)
                for (std::int32_t x = 0; x < dst.Width; ++x) {
                    // Works backwards from the destination pixel, in 64 bits so that the extreme
                    // rectangle does not overflow. With source (3,2)-(11,9) placed at (5,1),
                    // destination (5,1) reads (3,2) and (12,7) reads (10,8), the last pixel
                    // inside.
                    const std::int64_t sx = std::int64_t{c.source.Left} + (x - std::int64_t{c.dx});
                    const std::int64_t sy = std::int64_t{c.source.Top} + (y - std::int64_t{c.dy});
                    const bool inside = sx >= c.source.Left && sx < c.source.Right && sy >= c.source.Top &&
                                        sy < c.source.Bottom && sx >= 0 && sy >= 0 && sx < src.Width && sy < src.Height;
                    const Rgb expected =
                        inside ? PixelColor(src, static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy))
                               : PixelColor(before, x, y);
                    ASSERT_EQ(PixelColor(dst, x, y), expected)
                        << bits << " bits, case " << (&c - cases) << " at " << x << "," << y;
                }
        }
    }
}

TEST(CopyRect, EmptyRastersAreLeftAlone)
{
    Raster empty;
    Raster dst = Patterned(4, 4, 8, 5);
    const Raster before = dst;
    CopyRect(empty, Rect{0, 0, 4, 4}, dst, 0, 0);
    EXPECT_EQ(dst.Pixels, before.Pixels);
    CopyRect(before, Rect{0, 0, 4, 4}, empty, 0, 0);
    EXPECT_TRUE(empty.Pixels.empty());
}

TEST(CopyRect, BetweenFormatsTakesTheNearestColour)
{
    Raster src = NewRaster(4, 1, 24);
    const std::uint8_t colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {10, 20, 30}, {0, 0, 200}};  // B, G, R
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 3; ++k)
            src.Row(0)[x * 3 + k] = colours[x][k];
    Raster dst = NewRaster(4, 1, 4);
    dst.ColorTable.assign(16, RgbQuad{0, 0, 0, 0});
    dst.ColorTable[1] = RgbQuad{255, 255, 255, 0};
    dst.ColorTable[2] = RgbQuad{0, 0, 255, 0};  // red
    dst.ColorTable[3] = RgbQuad{0, 0, 255, 0};  // red again: the lower index wins
    dst.ColorTable[4] = RgbQuad{30, 20, 10, 0};
    CopyRect(src, Rect{0, 0, 4, 1}, dst, 0, 0);
    EXPECT_EQ(dst.Row(0)[0], 0x01);  // black -> 0, white -> 1
    // The left pixel is in the high half of the byte. The third colour is not in the table: by
    // summed squares it is 20*20 + 20*20 = 800 from entry 4 and 1400 from black.
    EXPECT_EQ(dst.Row(0)[1], 0x42);  // (30,20,10) -> 4, (0,0,200) -> 2
}

TEST(NearestColorIndex, ExactDistanceWithTiesToTheLowestIndex)
{
    const std::vector<RgbQuad> table = {{0, 0, 0, 0}, {100, 100, 100, 0}, {255, 255, 255, 0}, {100, 100, 100, 0}};
    // 50 is equally far from 0 and 100, so the lower index wins; 51 is 51 from one and 49 from the
    // other, which tips it to index 1.
    EXPECT_EQ(NearestColorIndex(table, 0x323232), 0);  // 50 grey: black and 100 grey are equally far
    EXPECT_EQ(NearestColorIndex(table, 0x333333), 1);
    EXPECT_EQ(NearestColorIndex(table, 0x646464), 1);
    EXPECT_EQ(NearestColorIndex(table, 0xFFFFFF), 2);
    EXPECT_EQ(NearestColorIndex({}, 0x123456), 0);
}

TEST(PaletteMatcher, CachedAnswersEqualTheExactSearch)
{
    const auto& table = GeneralPurposePalette();
    // One matcher serves all the lookups, so later answers may come from what earlier ones stored.
    // A cache that mixed up near colours would fail close to the border between two entries.
    PaletteMatcher matcher(table);
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t rgb = random() & 0xFFFFFF;
        ASSERT_EQ(matcher.Nearest(rgb), NearestColorIndex(table, rgb)) << std::hex << rgb;
    }
}

TEST(GeneralPurposePalette, CubeThenGreysAllDistinct)
{
    const auto& table = GeneralPurposePalette();
    // The size must hold before entries are read by number. The cube has six steps a channel, at
    // index 36 * red + 6 * green + blue, so white is 5 * 43 = 215 and 40 greys fill the rest.
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0], (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(table[215], (RgbQuad{255, 255, 255, 0}));
    EXPECT_EQ(table[36 * 5], (RgbQuad{0, 0, 255, 0}));  // pure red
    EXPECT_EQ(table[5], (RgbQuad{255, 0, 0, 0}));       // pure blue
    std::set<std::uint32_t> distinct;
    for (const auto& q : table)
        distinct.insert(q.Red << 16 | q.Green << 8 | q.Blue);
    EXPECT_EQ(distinct.size(), 256u);
}

TEST(ChangeTo8Bits, MapsToTheGeneralPurposeTableAndKeepsEightBitRasters)
{
    Raster r = NewRaster(3, 2, 24);
    r.Row(0)[2] = 255;                              // (0,0) red
    r.Row(1)[3] = r.Row(1)[4] = r.Row(1)[5] = 255;  // (1,1) white
    ChangeTo8Bits(r);
    EXPECT_EQ(r.BitsPerPixel, 8);
    EXPECT_EQ(r.ColorTable, GeneralPurposePalette());
    EXPECT_EQ(r.Stride, RowStride(3, 8));
    EXPECT_EQ(r.Row(0)[0], 180);
    EXPECT_EQ(r.Row(0)[1], 0);
    EXPECT_EQ(r.Row(1)[1], 215);

    Raster one = NewRaster(9, 2, 1);  // a new 1-bit raster: black everywhere
    ChangeTo8Bits(one);
    EXPECT_EQ(one.BitsPerPixel, 8);
    EXPECT_EQ(one.Pixels, std::vector<std::uint8_t>(RowStride(9, 8) * 2, 0));

    Raster eight = Patterned(5, 5, 8, 9);
    const Raster before = eight;
    ChangeTo8Bits(eight);
    EXPECT_EQ(eight.ColorTable, before.ColorTable);
    EXPECT_EQ(eight.Pixels, before.Pixels);
}

TEST(PixelColor, ScalesMaskChannelsToFullRange)
{
    Raster r16 = NewRaster(2, 1, 16);
    // The low byte comes first, so this is 0x7FFF. A channel of 31 must become 255, where a plain
    // shift left by 3 would stop at 248; the 6-bit green below goes from 63 to 255 in the same
    // way.
    r16.Row(0)[0] = 0xFF;
    r16.Row(0)[1] = 0x7F;  // 5-5-5 white
    r16.Row(0)[2] = 0x00;
    r16.Row(0)[3] = 0x7C;  // pure red
    EXPECT_EQ(PixelColor(r16, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelColor(r16, 1, 0), (Rgb{255, 0, 0}));
    r16.RedMask = 0xF800;
    r16.GreenMask = 0x07E0;
    r16.Row(0)[0] = 0xE0;
    r16.Row(0)[1] = 0x07;  // 5-6-5 green
    EXPECT_EQ(PixelColor(r16, 0, 0), (Rgb{0, 255, 0}));

    Raster r32 = NewRaster(1, 1, 32);
    r32.RedMask = 0xFF;
    r32.BlueMask = 0xFF0000;
    r32.Row(0)[0] = 0x11;
    r32.Row(0)[1] = 0x22;
    r32.Row(0)[2] = 0x33;
    EXPECT_EQ(PixelColor(r32, 0, 0), (Rgb{0x11, 0x22, 0x33}));

    Raster pal = NewRaster(2, 1, 8);
    pal.ColorTable.resize(1);
    pal.ColorTable[0] = RgbQuad{1, 2, 3, 0};
    pal.Row(0)[1] = 200;  // beyond the table: black
    EXPECT_EQ(PixelColor(pal, 0, 0), (Rgb{3, 2, 1}));
    EXPECT_EQ(PixelColor(pal, 1, 0), (Rgb{0, 0, 0}));
}

TEST(RowToArgb, ReadsAPartOfARow)
{
    Raster r = NewRaster(8, 1, 4);
    r.ColorTable[5] = RgbQuad{0x30, 0x20, 0x10, 0};
    // Byte 1 holds pixels 2 and 3, with 3 in the low half. A read of three pixels from 2 puts it
    // in out[1] and ends in the middle of byte 2.
    r.Row(0)[1] = 0x05;  // pixel 3
    std::uint32_t out[3] = {};
    RowToArgb(r, 0, 2, 3, out);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[1], 0xFF102030u);
    EXPECT_EQ(out[2], 0xFF000000u);
}

TEST(FillAndFrame, DrawInsideTheRectangleClipped)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Raster r = NewRaster(10, 8, bits);
        if (bits <= 8)
            r.ColorTable[1] = RgbQuad{255, 255, 255, 0};
        // Right and bottom lie outside the rectangle, so the frame shows on rows 1 and 5 and
        // column 4. Its left side is at x = -2 and must be cut off, not moved to x = 0.
        FrameRect(r, Rect{-2, 1, 5, 6}, Rgb{255, 255, 255});
        FillRect(r, Rect{7, -3, 20, 2}, Rgb{250, 250, 250});
        for (std::int32_t y = 0; y < r.Height; ++y)
            for (std::int32_t x = 0; x < r.Width; ++x) {
                const bool frame = (x < 5 && (y == 1 || y == 5)) || (x == 4 && y >= 1 && y <= 5);
                const bool fill = x >= 7 && y < 2;
                const Rgb c = PixelColor(r, x, y);
                if (frame || fill)
                    EXPECT_GE(c.Red, 240) << bits << " bits at " << x << "," << y;
                else
                    EXPECT_EQ(c, (Rgb{0, 0, 0})) << bits << " bits at " << x << "," << y;
            }
    }
}

TEST(DrawArgbImage, MapsEachPixelAndClips)
{
    Raster r = NewRaster(4, 3, 24);
    // Two of the three values in a row are drawn; the third makes the rows 3 apart. At (-1, 2) the
    // first column falls left of the raster and the second row below it.
    const std::uint32_t image[2 * 3] = {0xFF112233, 0xFF445566, 0, 0xFFAABBCC, 0xFFDDEEFF, 0};
    DrawArgbImage(r, -1, 2, image, 2, 2, 3);  // only the first row's second pixel lands, at (0, 2)
    EXPECT_EQ(PixelColor(r, 0, 2), (Rgb{0x44, 0x55, 0x66}));
    EXPECT_EQ(PixelColor(r, 1, 2), (Rgb{0, 0, 0}));
    Raster pal = NewRaster(4, 1, 8);
    pal.ColorTable[7] = RgbQuad{0x66, 0x55, 0x44, 0};
    DrawArgbImage(pal, 2, 0, image + 1, 1, 1, 3);
    EXPECT_EQ(pal.Row(0)[2], 7);
}

}  // namespace
}  // namespace tesselvar
