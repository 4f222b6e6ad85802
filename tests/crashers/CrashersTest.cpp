// Every input that once broke a reader or cost more than its limit, each with the
// clean error or the bounded result it gives now. The small ones are files of this
// folder (README.md lists them); the large ones (a 1 GiB index table, a 512 MiB
// settings file) are made sparse at run time, and the special files (a FIFO, a
// socket) are made at run time too.
#include "conversion/BoundBoxes.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "conversion/IndexTable.h"
#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Limits.h"
#include "platform/Png.h"
#include "profiles/Profiles.h"
#include "support/Counters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tesselvar {
namespace {

using test::ErrorOf;

namespace fs = std::filesystem;

std::string Crasher(const std::string& name) { return std::string(TESSELVAR_SOURCE_DIR) + "/tests/crashers/" + name; }

// A sparse file of the given length: its bytes are zeros that take no room on disk.
void MakeSparse(const std::string& fileName, std::uint64_t size)
{
    test::WriteBytes(fileName, {});
    ASSERT_EQ(::truncate(fileName.c_str(), static_cast<off_t>(size)), 0) << fileName;
}

// Runs body on another thread; a reader that blocks ends the test program instead of hanging it.
void WithinSeconds(const std::function<void()>& body)
{
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        std::fprintf(stderr, "FAILED: a reader blocked on a special file\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    done.get();
}

TEST(BmpCrashers, RefusedOrReadWithinTheirLimit)
{
    struct Case {
        const char* file;
        const char* error;           // nullptr: the picture loads
        std::int32_t width, height;  // of a picture that loads
    } const cases[] = {
        {"rle4_w1_h2p30_56bytes.bmp", "Bitmap image is not valid", 0, 0},  // 4 GiB of padded rows from 56 bytes
        {"rle4_w1_h2p30.bmp", "Bitmap image is not valid", 0, 0},
        {"rle8_w1_h2p30.bmp", "Bitmap image is not valid", 0, 0},
        {"rle8_32768x32768.bmp", "Bitmap image is not valid", 0, 0},     // 1 GiB from 1080 bytes
        {"rle8_8192x8192_at_limit.bmp", nullptr, 8192, 8192},            // 64 MiB: the floor of the RLE limit
        {"rle8_image_size_4g.bmp", nullptr, 16, 16},                     // the data is what the file holds
        {"rgb24_65535x65535_4bytes.bmp", "Stream read error", 0, 0},     // rows must be in the file
        {"table_of_4g_entries.bmp", "Bitmap image is not valid", 0, 0},  // the table must fit in the file
        {"rle4_no_data_ubsan.bmp", nullptr, 127, 32832},  // no RLE data at all: a read of 0 bytes into no buffer
        {"rle4_tall_narrow_write_back.bmp", nullptr, 5, 11796480},  // 45 MiB of rows, saved below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> bytes = test::ReadBytes(Crasher(c.file));
        for (const bool fromFile : {true, false}) {
            try {
                const Raster raster = fromFile ? ReadBmpFile(Crasher(c.file)) : ReadBmp(bytes.data(), bytes.size());
                EXPECT_EQ(c.error, nullptr) << "loaded";
                EXPECT_EQ(raster.Width, c.width);
                EXPECT_EQ(raster.Height, c.height);
            } catch (const Error& e) {
                ASSERT_NE(c.error, nullptr) << e.what();
                EXPECT_STREQ(e.what(), c.error);
            }
        }
    }
}

TEST(PngCrashers, AnInterlacedPictureIsRefusedWhenItsDecodingWouldPassTheLimit)
{
    // 2097152 x 32 16-bit greys, interlaced, in 355 bytes: a 64 MiB raster, just within the
    // limit, but decoded whole first at two bytes a pixel (found by fuzz_png: 128 MiB allocated).
    const std::string file = Crasher("png_interlaced_grey16_2097152x32.png");
    EXPECT_EQ(ErrorOf([&] { ReadPngFile(file); }), Messages::PngNotValid);
    EXPECT_EQ(ErrorOf([&] { PngRowReader rows(file); }), Messages::PngNotValid);
}

TEST(BmpCrashers, ATallNarrowPictureIsSavedRowsInBatches)
{
    // 11796480 rows of 4 bytes: a list of every row (16 bytes each) took four times the picture.
    const Raster raster = ReadBmpFile(Crasher("rle4_tall_narrow_write_back.bmp"));
    test::TempDir dir;
    WriteBmpFile(raster, dir.File("back.bmp"));
    EXPECT_EQ(fs::file_size(dir.File("back.bmp")), BmpHeaders(raster).size() + raster.Pixels.size());
    const Raster back = ReadBmpFile(dir.File("back.bmp"));
    EXPECT_EQ(back.Height, raster.Height);
    EXPECT_TRUE(back.Pixels == raster.Pixels);
}

TEST(BmpCrashers, HostileCorpusFilesAreRefusedOrCheap)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const fs::path dir = corpora / "hostile";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no hostile folder in " << corpora;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".bmp")
            continue;
        SCOPED_TRACE(entry.path().string());
        try {
            const Raster raster = ReadBmpFile(entry.path().string());
            EXPECT_TRUE(RleRasterAllowed(raster.Pixels.size(), entry.file_size()));
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
    }
}

TEST(RleLimit, CountsPaddedRowBytesAgainstTheFileLength)
{
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    struct Case {
        std::uint64_t rasterBytes, fileBytes;
        bool allowed;
    } const cases[] = {
        {64 * MiB, 1, true},           // up to 64 MiB from any file
        {64 * MiB + 4, 65536, false},  // past it, 1024 raster bytes per file byte at most
        {64 * MiB + 4, 65537, true},
        {std::uint64_t{4} << 30, 56, false},           // 1 x 2^30 pixels, each row padded to 4 bytes
        {std::uint64_t{18944} * 7296, 1109184, true},  // a whole big map in runs of 255, 152 bytes a row
        {std::uint64_t{1} << 62, std::uint64_t{1} << 52, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RleRasterAllowed(c.rasterBytes, c.fileBytes), c.allowed) << c.rasterBytes << " from " << c.fileBytes;
}

class SpecialFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    std::vector<std::string> files;

    void SetUp() override
    {
        const std::string fifo = dir.File("fifo.bmp");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        files.push_back(fifo);
        const std::string socketFile = dir.File("socket.bmp");
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (s >= 0 && socketFile.size() < sizeof address.sun_path) {
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketFile.c_str());
            if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                files.push_back(socketFile);
        }
        if (s >= 0)
            ::close(s);
        for (const char* device : {"/dev/null", "/dev/zero"})
            if (fs::exists(device))
                files.push_back(device);
    }
};

TEST_F(SpecialFiles, PicturesGiveTheOpenErrorAtOnce)
{
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        WithinSeconds([&] { EXPECT_EQ(ErrorOf([&] { ReadBmpFile(file); }), "Cannot open file " + file); });
    }
    // A conversion given a FIFO as its tileset.
    const TGameInfo game =
        test::GameProfile({.TileSize = 4, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2});
    test::ProgressLog progress;
    test::MessageLog messages;
    RasterHandle map;
    WithinSeconds([&] {
        EXPECT_EQ(ErrorOf([&] { TilesToMapSequential(game, files.front(), map, progress, messages); }),
                  "Cannot open file " + files.front());
    });
}

TEST_F(SpecialFiles, TablesGiveFileAccessDeniedAtOnce)
{
    class NoCanvas final : public OverlayCanvas {
        Raster raster_ = NewRaster(1, 1, 24);
        Raster& Surface() override { return raster_; }
        TextImage RenderText(const std::string&) override { return {}; }
    };
    const TGameInfo game = test::GameProfile({.TileSize = 4,
                                              .MapWidth = 2,
                                              .MapHeight = 2,
                                              .TilesWidth = 2,
                                              .TilesHeight = 2,
                                              .IndexTable = true,
                                              .IndexSize = 1});
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        WithinSeconds([&] {
            EXPECT_EQ(ErrorOf([&] { ReadIndexTable(file, game, 2, 2); }), "File access denied");
            NoCanvas canvas;
            EXPECT_EQ(ErrorOf([&] { DrawBoundBoxes(file, canvas); }), "File access denied");
            EXPECT_EQ(ErrorOf([&] { ReadWholeFile(file); }), "File access denied");
        });
    }
}

// A settings file that is there but cannot be read is reported with its name, at once.
TEST_F(SpecialFiles, ASettingsFileThatIsNoFileIsReportedAtOnce)
{
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        WithinSeconds([&] { EXPECT_EQ(ErrorOf([&] { LoadProfiles(file); }), "File access denied: " + file); });
    }
}

class CountedMessages final : public MessageSink {
public:
    std::uint64_t count = 0;
    void ShowMessage(const std::string& text) override
    {
        EXPECT_EQ(text, "Error!");
        ++count;
    }
};

TEST(IndexTableCrashers, AOneGigabyteTableForSixteenCellsReadsSixteenEntries)
{
    test::TempDir dir;
    const std::string index = dir.File("index.tbl");
    constexpr std::uint64_t size = std::uint64_t{1} << 30;
    MakeSparse(index, size);
    const TGameInfo game = test::GameProfile({.TileSize = 4,
                                              .MapWidth = 4,
                                              .MapHeight = 4,
                                              .TilesWidth = 4,
                                              .TilesHeight = 4,
                                              .IndexTable = true,
                                              .IndexSize = 4});
    EXPECT_EQ(ReadIndexTable(index, game, 4, 4).Bytes.size(), 64u);

    // Every entry past the map's 16 completes a column: 2^28 entries, 2^26 columns.
    const Raster tiles = test::TilesetRaster(8, 4, 4, 4);
    test::SaveRaster(tiles, dir.File("tiles.bmp"));
    test::StepCount progress;
    RasterHandle map;
    TilesToMapIndexed(game, dir.File("tiles.bmp"), index, map, progress);
    EXPECT_EQ(progress.steps, size / 4 / 4);
    for (std::int32_t column = 0; column < 4; ++column)
        for (std::int32_t row = 0; row < 4; ++row)
            EXPECT_TRUE(test::SameSquare(*map, column, row, tiles, 0, 0, 4));  // every entry names tile 0

    test::StepCount back;
    MapToTilesIndexed(game, Picture(map), dir.File("out.bmp"), index, back);
    EXPECT_EQ(back.steps, size / 4 / 4);
    EXPECT_TRUE(test::SameSquare(test::LoadRaster(dir.File("out.bmp")), 0, 0, tiles, 0, 0, 4));
}

TEST(SequentialCrashers, TwoBillionCellsOfASmallPictureArePassedOverInSteps)
{
    const std::vector<TGameInfo> games = LoadProfiles(Crasher("sequential_2p31_cells.ini"));
    ASSERT_EQ(games.size(), 1u);
    const TGameInfo& game = games.front();
    test::TempDir dir;
    const Raster map = test::TilesetRaster(8, 8, 8, 4);  // a 32 x 32 picture
    test::StepCount progress;
    CountedMessages messages;
    MapToTilesSequential(game, Picture(std::make_shared<Raster>(map)), dir.File("out.bmp"), progress, messages);
    const std::uint64_t cells = std::uint64_t{65536} * 32767;
    EXPECT_EQ(progress.steps, 65536u);
    EXPECT_EQ(messages.count, cells / 1024 - 16);  // max(0, cells / TilesWidth - TilesHeight)
    const Raster tiles = test::LoadRaster(dir.File("out.bmp"));
    EXPECT_EQ(tiles.Width, 4096);
    EXPECT_EQ(tiles.Height, 64);
}

TEST(SettingsCrashers, AFileOfHalfAGigabyteIsRefusedUnread)
{
    test::TempDir dir;
    const std::string ini = dir.File("tesselvar.ini");
    MakeSparse(ini, std::uint64_t{512} << 20);
    const std::string full = fs::absolute(ini).string();
    const std::string message = "The settings file " + full +
                                " is 536870912 bytes long; settings files of more than 16777216 bytes (16 MB) are "
                                "not read";
    EXPECT_EQ(ErrorOf([&] { LoadProfiles(ini); }), message);
    EXPECT_EQ(ErrorOf([&] { IniFile{ini}; }), message);
    // 16 MiB itself is read.
    MakeSparse(ini, CurrentLimits().settingsFileBytes);
    EXPECT_TRUE(LoadProfiles(ini).empty());
}

}  // namespace
}  // namespace tesselvar
