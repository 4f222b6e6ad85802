/*
 * Writes generated rasters with the BMP writer and checks that they read back unchanged, that
 * header fields have the expected values and that Pillow decodes the same pixels, then checks how
 * Picture loads and saves files. The format table drives this: Sample turns one entry and a size
 * into a raster, which goes to the writer and is later compared with what a reader returns. Some
 * tests pick entries by index, so the order of the table matters. Tests that touch files do so in
 * a temporary directory of their own.
 */
#include "Pillow.h"
#include "RasterExpect.h"

#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Picture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace tesselvar {
namespace {

using test::ExpectSameRaster;

// One pixel layout. A non-zero table size also makes Sample keep pixel indices below it.
struct Format {
    const char* name;
    int bits;
    std::size_t tableSize;                  // 0: the full table
    std::uint32_t red, green, blue, alpha;  // all 0: the default masks
    int pillowTolerance;                    // -1: Pillow does not read this layout
};

// Tests below address entries by position: 3 is plain 8 bits, 5 and 6 are 5-5-5 and 5-6-5, 8 is 24
// bits, 9 and 10 are 32 bits with default and custom masks. Inserting a layout before these shifts
// what they test.
const Format formats[] = {
    {"1 bit", 1, 0, 0, 0, 0, 0, 0},
    {"4 bits, short table", 4, 12, 0, 0, 0, 0, 0},
    {"4 bits", 4, 0, 0, 0, 0, 0, 0},
    {"8 bits", 8, 0, 0, 0, 0, 0, 0},
    {"8 bits, short table", 8, 5, 0, 0, 0, 0, 0},
    {"16 bits 5-5-5", 16, 0, 0, 0, 0, 0, 1},
    {"16 bits 5-6-5", 16, 0, 0xF800, 0x07E0, 0x001F, 0, 1},
    {"16 bits 4-4-4-4", 16, 0, 0x0F00, 0x00F0, 0x000F, 0xF000, -1},
    {"24 bits", 24, 0, 0, 0, 0, 0, 0},
    {"32 bits", 32, 0, 0, 0, 0, 0, 0},
    {"32 bits, blue first", 32, 0, 0x0000FF00, 0x00FF0000, 0xFF000000, 0, -1},
    {"32 bits with alpha", 32, 0, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0},
};

Raster Sample(const Format& f, std::int32_t width, std::int32_t height)
{
    Raster r = NewRaster(width, height, f.bits);
    // A fixed seed makes a failure repeat on the next run; 33 pixels of 24 bits give 33 * 31 + 24
    // = 1047.
    std::mt19937 random(static_cast<unsigned>(width * 31 + f.bits));
    if (f.bits <= 8) {
        if (f.tableSize)
            r.ColorTable.resize(f.tableSize);
        for (auto& q : r.ColorTable)
            q = RgbQuad{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                        static_cast<std::uint8_t>(random()), 0};
    }
    // One non-zero colour mask is enough to replace all four, alpha included even when it is 0.
    // Otherwise the masks from NewRaster stay.
    if (f.red | f.green | f.blue) {
        r.RedMask = f.red;
        r.GreenMask = f.green;
        r.BlueMask = f.blue;
        r.AlphaMask = f.alpha;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = r.Row(y);
        // Bytes holding pixels, a partial last byte rounded up: 33 pixels of 1 bit give (33 + 7) /
        // 8 = 5. Row padding beyond them is left as NewRaster made it.
        const std::size_t used = (static_cast<std::size_t>(width) * f.bits + 7) / 8;
        for (std::size_t i = 0; i < used; ++i)
            row[i] = static_cast<std::uint8_t>(random());
        if (f.tableSize == 0)
            continue;
        // With 4 bits the two nibbles are reduced separately: for 12 entries 0xDF becomes 0x13, as
        // 13 % 12 = 1 and 15 % 12 = 3.
        for (std::size_t i = 0; i < used; ++i)  // keep indices inside a short table
            row[i] =
                f.bits == 8
                    ? static_cast<std::uint8_t>(row[i] % f.tableSize)
                    : static_cast<std::uint8_t>(((row[i] >> 4) % f.tableSize) << 4 | ((row[i] & 15) % f.tableSize));
    }
    return r;
}

TEST(BmpRoundTrip, EveryFormatReadsBackAsWritten)
{
    test::TempDir dir;
    // The sizes cover partial bytes and padding: 7 pixels of 24 bits take 21 bytes of a 24-byte
    // row.
    for (const Format& f : formats)
        for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{33, 5}}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            const Raster written = Sample(f, width, height);
            const std::string file = dir.File("round.bmp");
            WriteBmpFile(written, file);
            const auto bytes = test::ReadBytes(file);
            // A 14-byte file header plus the 40-byte info header; stopping here keeps the access
            // to bytes[14] in range.
            ASSERT_GE(bytes.size(), 54u);
            const bool alpha = f.alpha != 0;
            // Low byte of the info header's little-endian size. An alpha mask needs the 108-byte
            // header, which has a field for it.
            EXPECT_EQ(bytes[14], alpha ? 108 : 40) << "info header size";
            ExpectSameRaster(ReadBmpFile(file), written);
            ExpectSameRaster(ReadBmp(bytes.data(), bytes.size()), written);
        }
}

TEST(BmpRoundTrip, BitFieldsOnlyForMasksThatAreNotTheDefault)
{
    // Offset 30 is the low byte of the compression field: 0 means plain RGB, 3 means that masks
    // are given.
    const auto compressionOf = [](const Raster& r) {
        const std::string h = BmpHeaders(r);
        return static_cast<int>(static_cast<unsigned char>(h[30]));
    };
    EXPECT_EQ(compressionOf(Sample(formats[5], 2, 2)), 0);
    EXPECT_EQ(compressionOf(Sample(formats[6], 2, 2)), 3);
    EXPECT_EQ(compressionOf(Sample(formats[9], 2, 2)), 0);
    EXPECT_EQ(compressionOf(Sample(formats[10], 2, 2)), 3);
    EXPECT_EQ(compressionOf(Sample(formats[8], 2, 2)), 0);
}

TEST(BmpRoundTrip, WrittenFilesOpenWithTheSamePixelsInPillow)
{
    const std::string python = test::FindPillowPython();
    if (python.empty())
        GTEST_SKIP() << "Python 3 with Pillow (python3-pil) not found";
    test::TempDir dir;
    std::vector<std::string> files;
    std::vector<Raster> written;
    for (const Format& f : formats) {
        if (f.pillowTolerance < 0)
            continue;
        // Both vectors grow together, so one index names the file and the raster it was written
        // from.
        files.push_back(dir.File("pillow" + std::to_string(files.size()) + ".bmp"));
        written.push_back(Sample(f, 33, 5));
        WriteBmpFile(written.back(), files.back());
    }
    const auto decoded = test::DecodeWithPillow(python, files, dir.Path());
    ASSERT_EQ(decoded.size(), files.size()) << "running Pillow failed";
    std::size_t i = 0;
    for (const Format& f : formats) {
        // Must skip the same entries as the loop above, or i would pair a format with another
        // one's file.
        if (f.pillowTolerance < 0)
            continue;
        const int difference = test::MaxDifference(written[i], decoded.at(files[i]), false);
        // A negative result means no decoded picture. It needs its own check because it would pass
        // the upper bound below.
        EXPECT_GE(difference, 0) << f.name << ": Pillow could not read it";
        EXPECT_LE(difference, f.pillowTolerance) << f.name;
        ++i;
    }
}

TEST(PictureFiles, ExtensionChoosesTheReader)
{
    test::TempDir dir;
    const Raster r = Sample(formats[3], 4, 4);
    // The upper-case name shows that the extension is matched without regard to case.
    WriteBmpFile(r, dir.File("TILES.BMP"));
    Picture picture;
    picture.LoadFromFile(dir.File("TILES.BMP"));
    ASSERT_FALSE(picture.Empty());
    ExpectSameRaster(*picture.Bitmap(), r);

    // None of these files exists, so the messages must come from the name alone. The extension is
    // quoted as typed, and a dot in a folder name does not count as one.
    const struct {
        std::string name;
        std::string message;
    } failures[] = {
        {"map.gif", "Unknown picture file extension (.gif)"},
        {"map.Jpeg", "Unknown picture file extension (.Jpeg)"},
        {"map", "Unknown picture file extension (.)"},
        {"dir.bmp/map", "Unknown picture file extension (.)"},
        {"icon.ICO", Messages::UnsupportedPictureFormat("Icon")},
        {"a.wmf", Messages::UnsupportedPictureFormat("Windows metafile")},
        {"a.emf", Messages::UnsupportedPictureFormat("Enhanced metafile")},
    };
    for (const auto& f : failures) {
        // Taken before each attempt, so the check afterwards compares the handle itself rather
        // than pixels.
        const RasterHandle held = picture.Bitmap();
        try {
            picture.LoadFromFile(dir.File(f.name));
            ADD_FAILURE() << f.name << " loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), f.message);
        }
        EXPECT_EQ(picture.Bitmap(), held) << "a failed load keeps the picture";
    }
    const std::string missing = dir.File("missing.bmp");
    try {
        picture.LoadFromFile(missing);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "Cannot open file " + missing);
    }
    try {
        picture.LoadFromFile(dir.Path().string() + "/");
        ADD_FAILURE();
    } catch (const Error& e) {
        // rfind from position 0 tests for a prefix; the rest of the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Unknown picture file extension", 0), 0u) << e.what();
    }
}

TEST(PictureFiles, SavingAnEmptyPictureWritesNothing)
{
    test::TempDir dir;
    Picture().SaveToFile(dir.File("none.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.bmp")));
    // The second kind of empty: a raster is there, but it has no size.
    Picture(std::make_shared<Raster>()).SaveToFile(dir.File("none.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.bmp")));
}

TEST(PictureFiles, AFailedSaveLeavesTheOldFile)
{
    test::TempDir dir;
    const std::string target = dir.File("keep.bmp");
    test::WriteText(target, "old content");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    try {
        Picture(std::make_shared<Raster>(NewRaster(8, 8, 24))).SaveToFile(target);
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "Cannot create file " + target);
    }
    EXPECT_EQ(test::ReadText(target), "old content");
    // The target is the one entry, so the failed save left no partial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    const std::string nowhere = dir.File("no/such/folder/map.bmp");
    try {
        Picture(std::make_shared<Raster>(NewRaster(8, 8, 24))).SaveToFile(nowhere);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "Cannot create file " + nowhere);
    }
}

TEST(PictureFiles, SavingReplacesAnExistingFile)
{
    test::TempDir dir;
    const std::string target = dir.File("map.dat");  // another extension still gets BMP content
    // Far longer than the new file, which takes 54 bytes of headers and five rows of 16 bytes, 134
    // in all.
    test::WriteText(target, std::string(100000, 'x'));
    const Raster r = Sample(formats[8], 5, 5);
    Picture(std::make_shared<Raster>(r)).SaveToFile(target);
    ExpectSameRaster(ReadBmpFile(target), r);
}

}  // namespace
}  // namespace tesselvar
