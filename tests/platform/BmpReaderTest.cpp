/*
 * Feeds BMP files assembled in memory to ReadBmp and checks the raster that comes out: its size,
 * colour table, masks, stored indices and resolved colours. Most cases start from one small valid
 * picture and change a field or cut the bytes, so that a failure points at a single cause. Rows
 * gives the stored bytes from the top row down without padding, while PixelColor goes through the
 * table or the masks, so the two catch different mistakes. Malformed input goes through LoadError,
 * which turns the exception into text to compare. The last test goes through Picture and real
 * files, to check that a failed load leaves the earlier picture alone.
 */
#include "BmpBuilder.h"

#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Picture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace tesselvar {
namespace {

using test::BmpParts;
using test::BuildBmp;

// Written low byte first, so 0xFF0000 is stored as 00 00 FF 00, in the order blue, green, red,
// unused. Index 1 is red, 2 green and 3 blue.
const std::vector<std::uint32_t> fourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// 3 x 2 pixels at 8 bits: top row 3 2 1, bottom row 0 1 2.
BmpParts ThreeByTwo()
{
    BmpParts p;
    p.Width = 3;
    p.Height = 2;
    p.ColorsUsed = 4;
    p.Table = fourColours;
    // Rows are stored bottom-up and padded to 4 bytes, so the bottom row 0 1 2 comes first.
    p.Pixels = {0, 1, 2, 0, 3, 2, 1, 0};
    return p;
}

// Joins the rows from the top down, leaving out the stride padding, whose content the tests do not
// fix. The bit count is rounded up to whole bytes: 5 pixels at 4 bits are 20 bits, so 3 bytes are
// taken. Unused bits in the last byte are still compared.
std::vector<std::uint8_t> Rows(const Raster& r)
{
    std::vector<std::uint8_t> out;
    const std::size_t used = (static_cast<std::size_t>(r.Width) * r.BitsPerPixel + 7) / 8;
    for (std::int32_t y = 0; y < r.Height; ++y)
        out.insert(out.end(), r.Row(y), r.Row(y) + used);
    return out;
}

// Catches Error alone; an exception of another type escapes and fails the calling test.
std::string LoadError(const std::vector<std::uint8_t>& bytes)
{
    try {
        ReadBmp(bytes.data(), bytes.size());
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(BmpReader, EveryHeaderSizeAndRowOrder)
{
    for (std::uint32_t headerSize : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE("header " + std::to_string(headerSize) + (topDown ? " top-down" : ""));
            BmpParts p = ThreeByTwo();
            p.HeaderSize = headerSize;
            if (topDown) {
                // The 12-byte header stores the height in 2 bytes, where -2 would become 65534, so
                // it has no top-down form.
                if (headerSize == 12)
                    continue;
                p.Height = -2;
                // A negative height means the rows are stored in picture order. The pixels are
                // reordered to match, so both row orders must give the same raster.
                p.Pixels = {3, 2, 1, 0, 0, 1, 2, 0};
            }
            const auto bytes = BuildBmp(p);
            const Raster r = ReadBmp(bytes.data(), bytes.size());
            EXPECT_EQ(r.Width, 3);
            EXPECT_EQ(r.Height, 2);
            EXPECT_EQ(r.BitsPerPixel, 8);
            ASSERT_EQ(r.ColorTable.size(), 4u);  // the small headers: as many as fit before the pixels
            // RgbQuad lists blue first, Rgb lists red first: this entry and the pixel checked
            // below are the same red.
            EXPECT_EQ(r.ColorTable[1], (RgbQuad{0, 0, 0xFF, 0}));
            EXPECT_EQ(Rows(r), (std::vector<std::uint8_t>{3, 2, 1, 0, 1, 2}));
            EXPECT_EQ(PixelColor(r, 2, 0), (Rgb{0xFF, 0, 0}));
        }
}

TEST(BmpReader, TableAndPixelPlacement)
{
    BmpParts gap = ThreeByTwo();
    // Moves the pixels from byte 70 to byte 107, so the reader has to follow the offset field
    // rather than assume they come straight after the table.
    gap.Gap = 37;
    const auto gapBytes = BuildBmp(gap);
    EXPECT_EQ(Rows(ReadBmp(gapBytes.data(), gapBytes.size())), (std::vector<std::uint8_t>{3, 2, 1, 0, 1, 2}));

    BmpParts shortTable = ThreeByTwo();
    shortTable.ColorsUsed = 2;
    shortTable.Table.resize(2);
    const auto shortBytes = BuildBmp(shortTable);
    const Raster r = ReadBmp(shortBytes.data(), shortBytes.size());
    EXPECT_EQ(r.ColorTable.size(), 2u);
    // An index without a table entry resolves to black instead of reading past the table; the
    // index itself stays in the raster.
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{0, 0, 0}));  // index 3 lies beyond the table

    BmpParts noLastPadding = ThreeByTwo();
    // Leaves 7 pixel bytes, 4 + 3, which is enough: the last row may lack its padding. Cutting one
    // byte more would lose a pixel, as the "last row cut" case below does.
    noLastPadding.Pixels.pop_back();
    const auto unpadded = BuildBmp(noLastPadding);
    EXPECT_EQ(Rows(ReadBmp(unpadded.data(), unpadded.size())), (std::vector<std::uint8_t>{3, 2, 1, 0, 1, 2}));

    BmpParts oversize = ThreeByTwo();  // more entries than 8 bits can name: the first 256 count
    oversize.ColorsUsed = 300;
    oversize.Table.resize(300, 0x123456);
    const auto oversizeBytes = BuildBmp(oversize);
    EXPECT_EQ(ReadBmp(oversizeBytes.data(), oversizeBytes.size()).ColorTable.size(), 256u);
}

TEST(BmpReader, LowBitDepths)
{
    BmpParts one;
    one.Bits = 1;
    one.Width = 10;
    one.Height = 1;
    one.Table = {0x000000, 0xFFFFFF};
    // The leftmost pixel is the highest bit. Ten pixels take two bytes, so pixel 9 is the second
    // highest bit of the second byte.
    one.Pixels = {0b10110000, 0b01000000, 0, 0};
    auto bytes = BuildBmp(one);
    Raster r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelColor(r, 1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelColor(r, 9, 0), (Rgb{255, 255, 255}));

    BmpParts four;
    four.Bits = 4;
    four.Width = 3;
    four.Height = 1;
    four.ColorsUsed = 4;
    four.Table = fourColours;
    // The high half of a byte is the left pixel: 0x12 0x30 gives the indices 1, 2, 3 and then an
    // unused half.
    four.Pixels = {0x12, 0x30, 0, 0};
    bytes = BuildBmp(four);
    r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelColor(r, 1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelColor(r, 2, 0), (Rgb{0, 0, 255}));
}

TEST(BmpReader, BitFields)
{
    BmpParts p565;
    p565.Bits = 16;
    p565.Width = 2;
    p565.Compression = 3;
    p565.Masks = {0xF800, 0x07E0, 0x001F};
    // Little-endian words 0xF800 and 0x07E0: all five red bits, then all six green bits. Both must
    // scale to a full 255 although the fields differ in width.
    p565.Pixels = {0x00, 0xF8, 0xE0, 0x07};
    auto bytes = BuildBmp(p565);
    Raster r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.RedMask, 0xF800u);
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelColor(r, 1, 0), (Rgb{0, 255, 0}));

    BmpParts alpha;  // alpha bit fields after a 40-byte header
    alpha.Bits = 32;
    alpha.Compression = 6;
    alpha.Masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    // Read as the word 0x10203080. The masks are in an unusual order on purpose: red takes 0x30
    // from the second byte, green 0x20, blue 0x10, and 0x80 is alpha. A reader that assumed the
    // usual order would give other colours.
    alpha.Pixels = {0x80, 0x30, 0x20, 0x10};
    bytes = BuildBmp(alpha);
    r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.AlphaMask, 0xFFu);
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{0x30, 0x20, 0x10}));

    BmpParts v5 = alpha;  // masks inside a 124-byte header
    v5.HeaderSize = 124;
    v5.Compression = 3;
    bytes = BuildBmp(v5);
    r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.BlueMask, 0xFF000000u);
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{0x30, 0x20, 0x10}));

    BmpParts v5rgb = v5;  // masks in the header of an uncompressed file do not count
    // The same word now uses the standard layout, red 0xFF0000, green 0xFF00 and blue 0xFF, which
    // gives 0x20, 0x30, 0x80.
    v5rgb.Compression = 0;
    bytes = BuildBmp(v5rgb);
    r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.RedMask, 0xFF0000u);
    EXPECT_EQ(PixelColor(r, 0, 0), (Rgb{0x20, 0x30, 0x80}));
}

TEST(BmpReader, Rle8)
{
    BmpParts p;
    p.Width = 6;
    p.Height = 3;
    p.Compression = 1;
    p.Table = fourColours;
    // A pair with a nonzero count is a run, and a pair starting with 0 is an escape. The delta 0 2
    // 2 1 moves 2 right and 1 up from the start of the middle row, so that row and the first two
    // pixels of the top row are never written and stay 0. The run of nine 9s has room for two and
    // must not spill into another row.
    p.Pixels = {3, 5, 0, 3, 1, 2, 3, 0, 0, 0,  // bottom row: run, absolute (padded), end of line
                0, 2, 2, 1, 2, 7, 9, 9,        // delta to x 2 of the top row, runs beyond the width
                0, 1};
    const auto bytes = BuildBmp(p);
    const Raster r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.BitsPerPixel, 8);
    // ColorsUsed is 0 here, yet the table has the 4 entries that fit before the pixels. The
    // indices 5, 7 and 9 lie beyond it and are still kept as stored.
    EXPECT_EQ(r.ColorTable.size(), 4u);
    EXPECT_EQ(Rows(r), (std::vector<std::uint8_t>{0, 0, 7, 7, 9, 9, 0, 0, 0, 0, 0, 0, 5, 5, 5, 1, 2, 3}));
}

TEST(BmpReader, Rle4)
{
    BmpParts p;
    p.Bits = 4;
    p.Width = 5;
    p.Height = 2;
    p.Compression = 2;
    p.Table = fourColours;
    // The run 5, 0x12 alternates the two halves: 1 2 1 2 1. The absolute run holds the three
    // indices 3 4 5 in two bytes; that is already an even length, so no padding follows. The last
    // two pixels of the top row stay 0.
    p.Pixels = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
    const auto bytes = BuildBmp(p);
    const Raster r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.BitsPerPixel, 4);
    EXPECT_EQ(Rows(r), (std::vector<std::uint8_t>{0x34, 0x50, 0x00, 0x12, 0x12, 0x10}));
}

TEST(BmpReader, RleDataThatEndsEarlyLeavesIndexZero)
{
    BmpParts p;
    p.Width = 4;
    p.Height = 2;
    p.Compression = 1;
    p.Table = fourColours;
    // The absolute run promises 4 indices and the data holds 2. Those two are kept and the rest
    // stays 0, whereas uncompressed pixels that end early are a read error.
    p.Pixels = {2, 3, 0, 4, 1, 2};  // an absolute run cut short, no end of bitmap
    const auto bytes = BuildBmp(p);
    const Raster r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(Rows(r), (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 3, 1, 2}));
}

// Malformed and hostile files, each kept as the smallest case that shows it.
TEST(BmpReader, MalformedFilesFailWithTheirMessage)
{
    const std::string notValid = Messages::BitmapNotValid;
    const std::string readError = Messages::StreamRead;
    const auto make = [](auto change) {
        BmpParts p = ThreeByTwo();
        change(p);
        return BuildBmp(p);
    };
    // Shortens the bytes but leaves the header fields as they were. The valid file is 78 bytes:
    // headers to byte 54, table to 70, then two rows of 4.
    const auto truncated = [](std::vector<std::uint8_t> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const auto good = BuildBmp(ThreeByTwo());
    std::vector<std::uint8_t> wrongSignature = good;
    wrongSignature[1] = 'A';
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"empty file", {}, readError},
        {"signature only", {'B', 'M'}, readError},
        {"wrong signature", wrongSignature, notValid},
        {"file header only", truncated(good, 14), readError},
        {"info header cut", truncated(good, 30), readError},
        {"colour table cut", truncated(good, 60), readError},
        {"last row cut", truncated(good, good.size() - 2), readError},
        {"a row missing", truncated(good, good.size() - 4), readError},
        {"header size 66", make([](BmpParts& p) { p.HeaderSize = 66; }), notValid},
        {"header size 0", make([](BmpParts& p) { p.HeaderSize = 0; }), notValid},
        {"two planes", make([](BmpParts& p) { p.Planes = 2; }), notValid},
        {"2 bits", make([](BmpParts& p) { p.Bits = 2; }), notValid},
        {"64 bits", make([](BmpParts& p) { p.Bits = 64; }), notValid},
        {"65535 bits", make([](BmpParts& p) { p.Bits = 65535; }), notValid},
        {"JPEG", make([](BmpParts& p) { p.Compression = 4; }), notValid},
        {"PNG", make([](BmpParts& p) { p.Compression = 5; }), notValid},
        {"compression 99", make([](BmpParts& p) { p.Compression = 99; }), notValid},
        {"RLE8 at 4 bits", make([](BmpParts& p) {
             p.Compression = 1;
             p.Bits = 4;
         }),
         notValid},
        {"RLE4 at 8 bits", make([](BmpParts& p) { p.Compression = 2; }), notValid},
        {"RLE top-down", make([](BmpParts& p) {
             p.Compression = 1;
             p.Height = -2;
         }),
         notValid},
        {"bit fields at 8 bits", make([](BmpParts& p) {
             p.Compression = 3;
             p.Masks = {1, 2, 4};
         }),
         notValid},
        {"bit fields all zero", make([](BmpParts& p) {
             p.Bits = 16;
             p.Compression = 3;
             p.Masks = {0, 0, 0};
         }),
         notValid},
        {"16-bit mask too wide", make([](BmpParts& p) {
             p.Bits = 16;
             p.Compression = 3;
             // The red mask needs bits 16 to 20, which a 16-bit pixel does not have; the other two
             // masks are valid.
             p.Masks = {0x1F0000, 0x3E0, 0x1F};
         }),
         notValid},
        {"bit fields cut",
         truncated(make([](BmpParts& p) {
                       p.Bits = 16;
                       p.Compression = 3;
                       // The three masks would end at byte 66, so a cut at 60 falls inside the
                       // second one.
                       p.Masks = {0xF800, 0x7E0, 0x1F};
                   }),
                   60),
         readError},
        {"OS/2 Huffman", make([](BmpParts& p) {
             // Compression numbers depend on the header: in a 64-byte header 3 is Huffman coding
             // and not bit fields, and 4 in the next case is RLE24 and not JPEG.
             p.HeaderSize = 64;
             p.Bits = 1;
             p.Compression = 3;
         }),
         notValid},
        {"OS/2 RLE24", make([](BmpParts& p) {
             p.HeaderSize = 64;
             p.Bits = 24;
             p.Compression = 4;
         }),
         notValid},
        {"width 0", make([](BmpParts& p) { p.Width = 0; }), notValid},
        {"negative width", make([](BmpParts& p) { p.Width = -3; }), notValid},
        {"height 0", make([](BmpParts& p) { p.Height = 0; }), notValid},
        {"height INT_MIN", make([](BmpParts& p) { p.Height = INT_MIN; }), notValid},
        {"absurd colour count", make([](BmpParts& p) { p.ColorsUsed = 0x7FFFFFFF; }), notValid},
        {"pixels inside the headers", make([](BmpParts& p) { p.PixelOffset = 20; }), notValid},
        {"pixels beyond the end", make([](BmpParts& p) { p.PixelOffset = 0x7FFFFFFF; }), readError},
        {"100000 x 100000 in a small file", make([](BmpParts& p) {
             // The pixels would need 30,000,000,000 bytes, more than 32 bits can count; a size
             // that wrapped round could seem to fit the file.
             p.Width = p.Height = 100000;
             p.Bits = 24;
         }),
         readError},
        {"2^31-1 wide at 32 bits", make([](BmpParts& p) {
             // Rows of 8,589,934,588 bytes times INT_MAX rows come to just under 2^64 bytes, past
             // the range of a signed 64-bit number.
             p.Width = INT_MAX;
             p.Height = INT_MAX;
             p.Bits = 32;
         }),
         readError},
        {"RLE beyond the pixel limit", make([](BmpParts& p) {
             // RLE data may stop early, so a short file does not disprove a size of 3.6 billion
             // pixels. A limit on the pixels has to refuse it, which is why the message is
             // notValid and not readError.
             p.Compression = 1;
             p.Width = p.Height = 60000;
         }),
         notValid},
    };
    for (const auto& c : cases) {
        const std::string message = LoadError(c.bytes);
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST(BmpReader, FailedLoadKeepsThePicture)
{
    test::TempDir dir;
    const auto good = BuildBmp(ThreeByTwo());
    test::WriteBytes(dir.File("good.bmp"), good);
    // The first 40 bytes end inside the info header, so this load fails with a read error.
    test::WriteBytes(dir.File("bad.bmp"), std::vector<std::uint8_t>(good.begin(), good.begin() + 40));
    Picture picture;
    picture.LoadFromFile(dir.File("good.bmp"));
    const RasterHandle held = picture.Bitmap();
    // A copy, because comparing the held raster with itself would not show that the failed load
    // had written into it.
    const std::vector<std::uint8_t> pixels = held->Pixels;
    try {
        picture.LoadFromFile(dir.File("bad.bmp"));
        ADD_FAILURE();
    } catch (const Error& e) {
        // The picture names the file it was reading.
        EXPECT_EQ(e.what(), "Stream read error in file " + dir.File("bad.bmp"));
    }
    // The same handle shows that the picture was not replaced; the next check shows that its
    // pixels were not changed in place.
    EXPECT_EQ(picture.Bitmap(), held);
    EXPECT_EQ(held->Pixels, pixels);
}

}  // namespace
}  // namespace tesselvar
