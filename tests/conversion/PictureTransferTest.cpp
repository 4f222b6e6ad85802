// Load Map and Save As Map a band of rows at a time give the picture and the file that
// loading and saving the picture whole give, in every row order and coding.
#include "conversion/PictureTransfer.h"
#include "conversion/ConversionFixtures.h"
#include "platform/Bmp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tesselvar::test {
namespace {

// Counts the steps a transfer makes.
class CountingProgress final : public ProgressDisplay {
public:
    void SetMax(std::int32_t value) override { max = value; }
    void SetStep(std::int32_t) override {}
    void StepIt() override { ++steps; }
    void SetPosition(std::int32_t value) override { position = value; }
    std::int32_t max = 0, steps = 0, position = -1;
};

std::vector<std::uint8_t> TopDown(const std::vector<std::uint8_t>& bottomUp, std::int32_t height, std::size_t stride)
{
    std::vector<std::uint8_t> bytes = bottomUp;
    const std::size_t offset = bytes[10] | bytes[11] << 8;
    const std::uint32_t negative = static_cast<std::uint32_t>(-height);
    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = static_cast<std::uint8_t>(negative >> (8 * i));
    for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(offset + (height - 1 - y) * stride), stride,
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + y * stride));
    return bytes;
}

TEST(PictureTransfer, BandsGiveThePictureAndTheFileThatTheWholePictureGives)
{
    TempDir dir;
    const Raster tall = TilesetRaster(24, 3, 50, 3);  // 9 x 150 pixels: two whole bands and a part
    SaveRaster(tall, dir.File("tall.bmp"));
    const Raster eight = TilesetRaster(8, 4, 16, 4);  // 16 x 64: one whole band
    SaveRaster(eight, dir.File("eight.bmp"));
    WriteBytes(dir.File("topdown.bmp"), TopDown(ReadBytes(dir.File("tall.bmp")), tall.Height, tall.Stride));
    Picture(std::make_shared<Raster>(eight)).SaveToFile(dir.File("eight.png"));  // PNG holds its rows top first
    for (const std::string name : {"tall.bmp", "eight.bmp", "topdown.bmp", "eight.png"}) {
        SCOPED_TRACE(name);
        const std::string extension = name.substr(name.size() - 4);
        Picture whole;
        whole.LoadFromFile(dir.File(name));
        CountingProgress loading;
        const Picture banded = LoadPictureInBands(dir.File(name), loading);
        ASSERT_FALSE(banded.Empty());
        EXPECT_EQ(banded.Bitmap()->Pixels, whole.Bitmap()->Pixels);
        EXPECT_EQ(banded.Bitmap()->ColorTable, whole.Bitmap()->ColorTable);
        EXPECT_EQ(loading.steps, (whole.Bitmap()->Height + 63) / 64);
        EXPECT_EQ(loading.max, loading.steps);
        EXPECT_EQ(loading.position, 0);
        // Saved back, both write the same bytes: the file's own, where its headers are kept.
        CountingProgress saving;
        SavePictureInBands(banded, dir.File("banded-out" + extension), saving);
        whole.SaveToFile(dir.File("whole-out" + extension));
        EXPECT_EQ(ReadBytes(dir.File("banded-out" + extension)), ReadBytes(dir.File("whole-out" + extension)));
        EXPECT_EQ(saving.steps, loading.steps);
        if (name != "topdown.bmp") {
            EXPECT_EQ(ReadBytes(dir.File("banded-out" + extension)),
                      ReadBytes(dir.File(name)));  // a bottom-up file comes back
        }
    }
}

TEST(PictureTransfer, ErrorsAreThoseOfThePictureAndAnEmptyPictureWritesNothing)
{
    TempDir dir;
    CountingProgress progress;
    for (const auto& [file, message] :
         {std::pair<std::string, std::string>{dir.File("none.bmp"), "Cannot open file " + dir.File("none.bmp")},
          {dir.File("map.gif"), "Unknown picture file extension (.gif)"}}) {
        try {
            LoadPictureInBands(file, progress);
            ADD_FAILURE() << file;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    SavePictureInBands(Picture(), dir.File("empty.bmp"), progress);
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.bmp")));
    EXPECT_EQ(progress.steps, 0);
}

}  // namespace
}  // namespace tesselvar::test
