// Writing PNG files from rasters of every format and reading them back: our reader
// and Pillow both see the same pixels, and indexed pictures keep their palette,
// every entry in its order; rows written a few at a time give the same bytes as the
// whole raster. Damaged and oversized files are refused with their messages.
#include "Pillow.h"
#include "RasterExpect.h"

#include "platform/Errors.h"
#include "platform/Picture.h"
#include "platform/PixelRows.h"
#include "platform/Png.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>

namespace tesselvar {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// One raster format to write. tableSize also bounds the indices CaseRaster draws, and readBits
// differs from bits where PNG reading gives another format, as with 16 bits coming back as 24.
struct WriteCase {
    const char* name;
    int bits;
    std::size_t tableSize;                                  // formats up to 8 bits: entries of the colour table
    std::uint32_t redMask, greenMask, blueMask, alphaMask;  // 16 and 32 bits; 0: default masks
    int readBits;                                           // the format the file reads back in
};

// Other tests pick rows by position: [3] is the full 8-bit table and [7] the 24-bit one. New rows
// belong at the end, or those numbers must change too.
const WriteCase writeCases[] = {
    {"Indexed1Bit", 1, 2, 0, 0, 0, 0, 1},
    {"Indexed4BitFullTable", 4, 16, 0, 0, 0, 0, 4},
    {"Indexed4BitShortTable", 4, 5, 0, 0, 0, 0, 4},
    {"Indexed8BitFullTable", 8, 256, 0, 0, 0, 0, 8},
    {"Indexed8BitShortTable", 8, 17, 0, 0, 0, 0, 8},
    {"Rgb16Bit555", 16, 0, 0, 0, 0, 0, 24},
    {"Rgb16Bit565", 16, 0, 0xF800, 0x07E0, 0x001F, 0, 24},
    {"Rgb24Bit", 24, 0, 0, 0, 0, 0, 24},
    {"Rgb32BitNoAlpha", 32, 0, 0, 0, 0, 0, 24},
    {"Rgba32Bit", 32, 0, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32},
    {"Rgba32BitOtherOrder", 32, 0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32},
};

// 13 x 7 pixels whose bytes vary; tables in no sorted order, so that a reordered
// palette shows.
Raster CaseRaster(const WriteCase& c)
{
    Raster r = NewRaster(13, 7, c.bits);
    r.ColorTable.resize(c.tableSize);
    // The casts wrap modulo 256, which is what breaks the order: the first byte runs 5, 42, 79 and
    // so on up to 227 at entry 6, then 264 wraps to 8 at entry 7.
    for (std::size_t i = 0; i < r.ColorTable.size(); ++i)
        r.ColorTable[i] = RgbQuad{static_cast<std::uint8_t>(i * 37 + 5), static_cast<std::uint8_t>(250 - i * 11),
                                  static_cast<std::uint8_t>(i * 71), 0};
    // A zero red mask leaves the masks that NewRaster chose for the depth.
    if (c.redMask != 0) {
        r.RedMask = c.redMask;
        r.GreenMask = c.greenMask;
        r.BlueMask = c.blueMask;
        r.AlphaMask = c.alphaMask;
    }
    for (std::int32_t y = 0; y < r.Height; ++y)
        for (std::int32_t x = 0; x < r.Width; ++x) {
            // Pixel (12, 6) has 84 + 174 + 3 = 261. In a table of 5 that is index 1, so the
            // remainder keeps short tables from being indexed past their end. In direct formats
            // each byte grows at its own rate: value 10 gives 30, 90, 150, 210, so swapped
            // channels show.
            const int value = x * 7 + y * 29 + 3;
            if (c.bits <= 8)
                SetIndex(r.Row(y), x, c.bits, value % static_cast<int>(c.tableSize));
            else
                for (int k = 0; k < c.bits / 8; ++k)
                    r.Row(y)[x * (c.bits / 8) + k] = static_cast<std::uint8_t>(value * (k + 3) + k * 50);
        }
    return r;
}

// 0xAARRGGBB of every pixel, alpha 255 where the raster holds none.
std::vector<std::uint32_t> Argb(const Raster& r)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(r.Width) * r.Height);
    for (std::int32_t y = 0; y < r.Height; ++y)
        RowToArgb(r, y, 0, r.Width, pixels.data() + static_cast<std::size_t>(y) * r.Width);
    // RowToArgb supplies the colours, but the alpha is fetched from the raster itself. This takes
    // 4 bytes a pixel, so an alpha mask is expected only on 32-bit rasters.
    if (r.AlphaMask != 0)
        for (std::int32_t y = 0; y < r.Height; ++y)
            for (std::int32_t x = 0; x < r.Width; ++x) {
                std::uint32_t pixel = 0;
                // Copying avoids reading a byte row through a 32-bit pointer, which alignment and
                // aliasing rules forbid.
                std::memcpy(&pixel, r.Row(y) + 4 * x, 4);
                // The mask's trailing zeros give the shift: 0xFF000000 has 24, which brings the
                // alpha down to 0..255. A mask of 8 bits is assumed.
                const std::uint32_t alpha = (pixel & r.AlphaMask) >> std::countr_zero(r.AlphaMask);
                pixels[static_cast<std::size_t>(y) * r.Width + x] =
                    (alpha << 24) | (pixels[y * r.Width + x] & 0xFFFFFFu);
            }
    return pixels;
}

// Every case gets its own fixture object and so its own directory; files of the same name in
// different cases don't meet.
class PngWrite : public ::testing::TestWithParam<WriteCase> {
protected:
    test::TempDir dir;
};

TEST_P(PngWrite, ReadsBackTheSamePictureAndPalette)
{
    const WriteCase& c = GetParam();
    const Raster original = CaseRaster(c);
    // The upper-case extension makes SaveToFile choose PNG by name without regard to case;
    // ReadPngFile then has to accept the result.
    const std::string file = dir.File("map.PNG");
    Picture(std::make_shared<Raster>(original)).SaveToFile(file);
    const Raster back = ReadPngFile(file);
    // Direct formats may come back with another depth, so only their colours and alpha are
    // compared, through Argb. Indexed ones must match as stored, because equal colours could hide
    // reordered indices.
    EXPECT_EQ(back.BitsPerPixel, c.readBits);
    if (c.bits <= 8)
        test::ExpectSameRaster(back, original);  // indices, table and all
    EXPECT_EQ(Argb(back), Argb(original));
}

TEST_P(PngWrite, RowsInBandsGiveTheBytesOfTheWholeRaster)
{
    const Raster original = CaseRaster(GetParam());
    WritePngFile(original, dir.File("whole.png"));
    PngRowWriter writer(original, dir.File("bands.png"));
    // Seven rows in steps of 3 give bands at 0, 3 and 6 of 3, 3 and 1 rows; the min keeps the last
    // from running past the raster.
    for (std::int32_t top = 0; top < original.Height; top += 3)
        writer.WriteRows(original, top, std::min(3, original.Height - top));
    // Commit comes before the file is read back, since the comparison needs the finished file.
    writer.Commit();
    EXPECT_EQ(ReadBytes(dir.File("bands.png")), ReadBytes(dir.File("whole.png")));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PngWrite, ::testing::ValuesIn(writeCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(PngWritePillow, SeesOurPixelsAndPaletteInOrder)
{
    const std::string python = test::FindPillowPython();
    // A machine without Pillow skips the test, but once Pillow is found, a script that fails is a
    // test failure.
    if (python.empty())
        GTEST_SKIP() << "Python 3 with Pillow (python3-pil) not found";
    test::TempDir dir;
    std::vector<std::string> files;
    for (const WriteCase& c : writeCases) {
        files.push_back(dir.File(std::string(c.name) + ".png"));
        WritePngFile(CaseRaster(c), files.back());
    }
    // All files go through a single Python run, which is why they are written first. The 4 here
    // must agree with the RGBA script and with the step of 4 bytes below.
    const auto decoded = test::DecodeWithPillow(python, files, dir.Path(), "pil_rgba.py", 4);
    ASSERT_FALSE(decoded.empty()) << "running Pillow failed";
    const std::string script = std::string(TESSELVAR_SOURCE_DIR) + "/tests/platform/pil_palette.py";
    std::string command = python + " \"" + script + "\" \"" + dir.File("palettes.txt") + "\"";
    for (const std::string& f : files)
        command += " \"" + f + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream palettes(dir.File("palettes.txt"));
    // files, writeCases and the lines of palettes.txt run in parallel, one per case. An ASSERT
    // that fails leaves the whole test, so the lines can't drift out of step.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const WriteCase& c = writeCases[i];
        SCOPED_TRACE(c.name);
        const Raster r = CaseRaster(c);
        const test::Decoded& d = decoded.at(files[i]);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.width, r.Width);
        ASSERT_EQ(d.height, r.Height);
        const std::vector<std::uint32_t> ours = Argb(r);
        for (std::size_t p = 0; p < ours.size(); ++p) {
            const auto* theirs = reinterpret_cast<const std::uint8_t*>(d.rgb.data()) + 4 * p;
            // Pillow's bytes come as R, G, B, A and are packed into Argb's 0xAARRGGBB form.
            const std::uint32_t pillow = std::uint32_t{theirs[3]} << 24 | std::uint32_t{theirs[0]} << 16 |
                                         std::uint32_t{theirs[1]} << 8 | theirs[2];
            ASSERT_EQ(pillow, ours[p]) << "pixel " << p;
        }
        std::string mode, palette;
        // The mode is read up to the space and getline takes the rest with that space, which is
        // why the expected palette starts with " " and is " " alone for pictures without one.
        palettes >> mode;
        std::getline(palettes, palette);
        std::string expected;
        // Six hex digits and the closing zero need 7 bytes.
        char hex[8];
        for (const RgbQuad& q : r.ColorTable) {
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", q.Red, q.Green, q.Blue);
            expected += hex;
        }
        // Comparing the whole text also checks the palette's length: a table of 5 entries must
        // give exactly 30 digits, with no padding to 16 entries.
        EXPECT_EQ(mode, c.bits <= 8 ? "P" : c.alphaMask ? "RGBA" : "RGB");
        EXPECT_EQ(palette, c.bits <= 8 ? " " + expected : " ");
    }
}

// The standard CRC of PNG chunks, for building damaged files.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores numbers with the high byte first: 100000 is written as 00 01 86 A0. The four bytes at
// the position must already exist, as nothing is appended.
void PutBig32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
}

// A message that ends in a space is completed with the file's path by the test, since the path is
// known only when it runs.
struct DamageCase {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
    std::string message;  // with " in file X" for a stream error
    const char* detail;   // after "FILE: "
};

// A written PNG: signature (8), IHDR at 8 (length, type, 13 bytes, CRC: 25 bytes), then IDAT at 33.
const DamageCase damageCases[] = {
    {"NotAPng",
     [](std::vector<std::uint8_t>& b) {
         b[0] = 'B';
         b[1] = 'M';
     },
     Messages::PngNotValid, "not a PNG file"},
    {"CutShort", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }, "Stream read error in file ",
     "the file ends before its PNG data does"},
    {"IdatCrc",
     [](std::vector<std::uint8_t>& b) {
         // The length of the chunk's data, high byte first. The CRC follows 4 bytes of length, 4
         // of type and the data: with a length of 100 it starts at 33 + 8 + 100 = 141. XOR with a
         // nonzero value is sure to change the byte.
         const std::size_t length =
             std::size_t{b[33]} << 24 | std::size_t{b[34]} << 16 | std::size_t{b[35]} << 8 | b[36];
         b[33 + 8 + length] ^= 0x55;  // the chunk's CRC
     },
     Messages::PngNotValid, "damaged PNG data (CRC)"},
    {"IdatData", [](std::vector<std::uint8_t>& b) { b[33 + 8 + 3] ^= 0x55; }, Messages::PngNotValid,
     "damaged PNG data (compressed pixels)"},
    {"HugeForItsFile",
     [](std::vector<std::uint8_t>& b) {
         PutBig32(b, 16, 100000);  // 100000 x 100000 pixels in a file of a few hundred bytes
         PutBig32(b, 20, 100000);
         // The CRC covers the type and the 13 data bytes, 17 from offset 12. It has to be made
         // right again, or the file would be refused for its CRC before its size is judged.
         PutBig32(b, 29, Crc(b.data() + 12, 17));
     },
     Messages::PngNotValid, "the picture is too large for its file"},
};

class PngDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PngDamage, IsRefusedWithItsMessage)
{
    const DamageCase& c = GetParam();
    test::TempDir dir;
    const std::string file = dir.File("map.png");
    WritePngFile(CaseRaster(writeCases[7]), file);
    std::vector<std::uint8_t> bytes = ReadBytes(file);
    c.damage(bytes);
    WriteBytes(file, bytes);
    // Reading by rows and loading the whole picture must refuse the file with the same message and
    // detail.
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        try {
            if (streamed) {
                // Opening is inside the try because damage may be reported here as well as at a
                // later row.
                const auto rows = OpenPictureRows(file);
                std::vector<std::uint8_t> row(rows->Format().Stride);
                WithFileName(file, [&] {
                    while (rows->NextRow() >= 0)
                        rows->ReadRow(row.data());
                });
            } else {
                Picture().LoadFromFile(file);
            }
            // ADD_FAILURE records without throwing, so it is reached only when the damaged file
            // was read to its end.
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            const std::string expected = c.message.back() == ' ' ? c.message + file : c.message;
            EXPECT_EQ(e.what(), expected);
            // rfind from position 0 equal to 0 means "starts with"; the detail may go on after the
            // listed text.
            EXPECT_EQ(e.Detail().rfind(file + ": " + c.detail, 0), 0u) << e.Detail();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngDamage, ::testing::ValuesIn(damageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(PngNames, ChooseTheFormatWithoutRegardToCaseAndTilesetsStayBmp)
{
    test::TempDir dir;
    const Raster r = CaseRaster(writeCases[3]);
    for (const char* name : {"a.png", "b.PNG", "c.Png"}) {
        Picture(std::make_shared<Raster>(r)).SaveToFile(dir.File(name));
        // A PNG signature has 'P' as its second byte, while a BMP has 'M' there.
        EXPECT_EQ(ReadBytes(dir.File(name))[1], 'P') << name;
        Picture back;
        back.LoadFromFile(dir.File(name));
        test::ExpectSameRaster(*back.Bitmap(), r);
    }
    Picture(std::make_shared<Raster>(r)).SaveToFile(dir.File("d.bmp"));
    EXPECT_EQ(ReadBytes(dir.File("d.bmp"))[0], 'B');
    // No tiles.bmp has been written: the check is expected to go by the name alone.
    EXPECT_NO_THROW(RequireTilesetFileName(dir.File("tiles.bmp")));
    try {
        RequireTilesetFileName(dir.File("tiles.Png"));
        ADD_FAILURE() << "a PNG tileset name was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), std::string(Messages::TilesetNotPng));
        EXPECT_EQ(e.Detail(), dir.File("tiles.Png") + ": give the tileset a name ending in .bmp");
    }
}

}  // namespace
}  // namespace tesselvar
