// The limits a hostile input meets, each lowered in a test instead of building an
// input as large as the real limit: past the limit the input is refused as it would
// be past the real one; the limits that only bound the work in one step (buffers,
// rows per call) change nothing that is read.
#include "platform/Limits.h"
#include "platform/Bmp.h"
#include "platform/BmpBuilder.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tesselvar {
namespace {

using test::ErrorOf;

// A 64 x 64 RLE8 picture in a few hundred bytes: rows of runs, each row's own value.
std::vector<std::uint8_t> SmallRle8()
{
    test::BmpParts p;
    p.Width = 64;
    p.Height = 64;
    p.Compression = 1;
    p.Table.assign(16, 0x00102030);
    for (int row = 0; row < 64; ++row)
        p.Pixels.insert(p.Pixels.end(), {64, static_cast<std::uint8_t>(row % 16), 0, 0});
    p.Pixels.insert(p.Pixels.end(), {0, 1});
    return test::BuildBmp(p);
}

TEST(InputLimits, ASettingsFilePastTheLimitIsRefusedUnreadAndOneAtItIsRead)
{
    test::TempDir dir;
    const std::string ini = dir.File("small.ini");
    InputLimits limits;
    limits.settingsFileBytes = 64;
    const ScopedLimits scoped(limits);
    test::WriteText(ini, "[Games]\nVictoria=C:\\Games\\Victoria\n" + std::string(64 - 35, ';'));
    ASSERT_EQ(std::filesystem::file_size(ini), 64u);
    EXPECT_EQ(IniFile(ini).ReadString("Games", "Victoria", ""), "C:\\Games\\Victoria");
    test::WriteText(ini, test::ReadText(ini) + ";");
    const std::string message = ErrorOf([&] { IniFile{ini}; });
    EXPECT_NE(message.find("is 65 bytes long; settings files of more than 64 bytes"), std::string::npos) << message;
}

TEST(InputLimits, AnRlePictureClaimingMoreRasterThanTheLimitAllowsIsNotValid)
{
    const std::vector<std::uint8_t> file = SmallRle8();
    ASSERT_LT(file.size(), std::size_t{64 * 64});
    EXPECT_EQ(ReadBmp(file.data(), file.size()).Width, 64);
    InputLimits limits;
    limits.rleRasterFloor = 0;
    limits.rleBytesPerFileByte = 1;  // a raster no larger than its file
    const ScopedLimits scoped(limits);
    EXPECT_EQ(ErrorOf([&] { ReadBmp(file.data(), file.size()); }), "Bitmap image is not valid");
}

TEST(InputLimits, SmallerReadChunksAndBatchesReadTheSamePicture)
{
    const std::vector<std::uint8_t> file = SmallRle8();
    const Raster expected = ReadBmp(file.data(), file.size());
    test::TempDir dir;
    test::BmpParts plain;
    plain.Width = 5;
    plain.Height = 9;
    plain.Bits = 24;
    for (std::size_t i = 0; i < 16 * 9; ++i)
        plain.Pixels.push_back(static_cast<std::uint8_t>(i * 7));
    test::WriteBytes(dir.File("plain.bmp"), test::BuildBmp(plain));
    const Raster plainExpected = ReadBmpFile(dir.File("plain.bmp"));
    InputLimits limits;
    limits.rleChunkBytes = 1;   // still at least one whole command
    limits.bmpRowsPerRead = 2;  // rows of a plain picture two at a time
    const ScopedLimits scoped(limits);
    EXPECT_EQ(ReadBmp(file.data(), file.size()).Pixels, expected.Pixels);
    EXPECT_EQ(ReadBmpFile(dir.File("plain.bmp")).Pixels, plainExpected.Pixels);
}

TEST(InputLimits, FewerRowsPerWriteWriteTheSameFile)
{
    test::TempDir dir;
    Raster picture = NewRaster(9, 21, 24);
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i)
        picture.Pixels[i] = static_cast<std::uint8_t>(i * 7);
    WriteBmpFile(picture, dir.File("whole.bmp"));
    for (const std::size_t rows : {std::size_t{1}, std::size_t{4}}) {
        InputLimits limits;
        limits.bmpRowsPerWrite = rows;
        const ScopedLimits scoped(limits);
        WriteBmpFile(picture, dir.File("rows.bmp"));
        EXPECT_EQ(test::ReadBytes(dir.File("rows.bmp")), test::ReadBytes(dir.File("whole.bmp"))) << rows;
    }
}

}  // namespace
}  // namespace tesselvar
