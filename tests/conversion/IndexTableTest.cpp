#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace tesselvar {
namespace {

// The indexed profile the geometry, index table and check tests share.
TGameInfo Profile(std::int32_t tileSize = 32) { return test::VictoriaProfile(tileSize); }

TEST(ReadIndexValue, DecodesEntries)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{0x01, 0x02}, 513},
        {{0x34, 0x12}, 4660},
        {{0x10, 0x27, 0x00, 0x00}, 10000},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x01, 0x00, 0x00, 0x00, 0x02}, 3},
        {{0xFF}, 255},
        {{0x00, 0x00, 0x00, 0x80}, std::numeric_limits<std::int32_t>::min()},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}, 1},  // wraps modulo 2^32
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIndexValue(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size())), c.expected)
            << "entry of " << c.bytes.size() << " bytes";
}

TEST(ReadIndexValue, CountOfZeroOrLessReadsNothing)
{
    EXPECT_EQ(ReadIndexValue(nullptr, 0), 0);
    EXPECT_EQ(ReadIndexValue(nullptr, -3), 0);
}

#ifdef _WIN32
constexpr const char* Suffix = "\\map\\index.tbl";
#else
constexpr const char* Suffix = "/map/index.tbl";
#endif

TEST(IndexTablePath, JoinsFolderAndSuffixCutAt255)
{
    TGameInfo game = Profile();
    game.Path = "";
    EXPECT_EQ(IndexTablePath(game), Suffix);

    game.Path = std::string(250, 'a');
    EXPECT_EQ(IndexTablePath(game), game.Path + std::string(Suffix).substr(0, 5));
    EXPECT_EQ(IndexTablePath(game).size(), 255u);

    game.Path = std::string(241, 'b');
    EXPECT_EQ(IndexTablePath(game), game.Path + Suffix);

    game.Path = std::string(255, 'c');
    EXPECT_EQ(IndexTablePath(game), game.Path);
}

TEST(IndexTablePath, AddsNoSeparatorAndRemovesNone)
{
    TGameInfo game = Profile();
    game.Path = "games/victoria/";
    EXPECT_EQ(IndexTablePath(game), "games/victoria/" + std::string(Suffix));
}

TEST(MissingIndexMessage, NamesThePathAndTheProfile)
{
    TGameInfo game = Profile();
    game.Path = "/games/Victoria";
    EXPECT_EQ(MissingIndexMessage(game), "Unable to load index file " + IndexTablePath(game) +
                                             "\r\nPlease check that you have set the path to Victoria "
                                             "correctly in the Settings!");
}

TEST(ReadIndexTable, ReadsTheWholeFile)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> bytes = {5, 0, 2, 1, 9};
    test::WriteBytes(dir.File("index.tbl"), bytes);
    TGameInfo game = Profile();
    game.IndexSize = 1;
    const IndexTable table = ReadIndexTable(dir.File("index.tbl"), game, game.MapWidth, game.MapHeight);
    EXPECT_EQ(table.Bytes, bytes);
    EXPECT_EQ(table.TableSize, 5u);
    test::WriteBytes(dir.File("empty.tbl"), {});
    EXPECT_TRUE(ReadIndexTable(dir.File("empty.tbl"), game, game.MapWidth, game.MapHeight).Bytes.empty());
}

TEST(ReadIndexTable, ReadsOnlyTheCellsThatCanMatter)
{
    // 13 entries: 4 whole columns and one entry of a fifth.
    test::TempDir dir;
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t k = 0; k < 13; ++k)
        bytes.insert(bytes.end(), {k, 0});
    test::WriteBytes(dir.File("index.tbl"), bytes);
    const TGameInfo game = Profile();  // 3 rows, entries of 2 bytes
    const auto entries = [](const IndexTable& table) {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < table.Bytes.size(); i += 2)
            numbers.push_back(table.Bytes[i]);
        return numbers;
    };
    struct Case {
        std::int64_t columns, rows;
        std::vector<int> numbers;
        std::int64_t heldColumns, heldRows;
    } const cases[] = {
        {2, 3, {0, 1, 2, 3, 4, 5}, 2, 3},                          // whole columns: one read
        {2, 9, {0, 1, 2, 3, 4, 5}, 2, 3},                          // rows past the map's height
        {9, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5, 3},  // as far as the table goes
        {9, 2, {0, 1, 3, 4, 6, 7, 9, 10, 12}, 5, 2},               // the first two cells of each column
        {9, 1, {0, 3, 6, 9, 12}, 5, 1},
        {0, 3, {}, 0, 0},
        {3, 0, {}, 0, 0},
    };
    // Blocks of the real size, blocks that take two columns' runs (of 2 bytes 4 apart),
    // blocks that take none, and no run read with the next at all.
    const std::size_t blocks[][2] = {
        {InputLimits{}.indexBlockBytes, InputLimits{}.indexGapBytes}, {8, 4}, {1, 4}, {64, 0}};
    for (const auto& block : blocks) {
        InputLimits limits;
        limits.indexBlockBytes = block[0];
        limits.indexGapBytes = block[1];
        const ScopedLimits scoped(limits);
        for (const Case& c : cases) {
            const IndexTable table = ReadIndexTable(dir.File("index.tbl"), game, c.columns, c.rows);
            EXPECT_EQ(entries(table), c.numbers)
                << c.columns << " columns, " << c.rows << " rows, blocks of " << block[0] << " bytes";
            EXPECT_EQ(table.TableSize, 26u);
            if (!c.numbers.empty()) {
                EXPECT_EQ(table.Columns, c.heldColumns);
                EXPECT_EQ(table.Rows, c.heldRows);
            }
        }
    }
}

// A map picture of one row of cells over a table of 2^20 columns of two: its entries
// come in a few reads of large blocks, not in a read a column; columns far apart are
// read one by one, as many reads as the picture has columns.
TEST(ReadIndexTable, ReadsColumnsHeldInPartInFewReads)
{
    struct Case {
        std::int32_t mapHeight;
        std::int64_t columns;
        std::uint64_t mostReads;
    } const cases[] = {
        {2, std::int64_t{1} << 20, 9},  // 8 MiB in blocks of 1 MiB
        {2, 1000, 1},                   // one block
        {2048, 300, 300},               // runs 8 KiB apart: a read each
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mapHeight) + " rows, " + std::to_string(c.columns) + " columns");
        TGameInfo game = Profile();
        game.MapHeight = c.mapHeight;
        game.IndexSize = 4;
        const std::uint64_t entries = static_cast<std::uint64_t>(c.columns) * static_cast<std::uint64_t>(c.mapHeight);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entries * 4));
        for (std::uint64_t k = 0; k < entries; ++k)
            bytes[k * 4] = static_cast<std::uint8_t>(k * 13 + k / 7);
        test::WriteBytes(dir.File("index.tbl"), bytes);
        const IndexTable table = ReadIndexTable(dir.File("index.tbl"), game, c.columns, 1);
        ASSERT_EQ(table.Bytes.size(), static_cast<std::size_t>(c.columns) * 4);
        bool same = true;
        for (std::int64_t mx = 0; mx < c.columns; ++mx)
            same = same && std::equal(table.Bytes.begin() + mx * 4, table.Bytes.begin() + mx * 4 + 4,
                                      bytes.begin() + mx * c.mapHeight * 4);
        EXPECT_TRUE(same) << "the first entry of each column";
        EXPECT_LE(table.Reads, c.mostReads);
    }
}

constexpr std::int64_t CopyColumnsAll = std::numeric_limits<std::int64_t>::max();

void ExpectInOutError(const std::string& fileName, int code, const std::string& message)
{
    try {
        ReadIndexTable(fileName, Profile(), CopyColumnsAll, 3);
        ADD_FAILURE() << "no error for " << fileName;
    } catch (const InOutError& e) {
        EXPECT_EQ(e.Code(), code) << fileName;
        EXPECT_EQ(std::string(e.what()), message) << fileName;
    }
}

TEST(ReadIndexTable, MissingFileAndFolderRaiseTheirFileErrors)
{
    test::TempDir dir;
    ExpectInOutError(dir.File("missing.tbl"), 2, "File not found");
    ExpectInOutError(dir.File("nofolder/index.tbl"), 2, "File not found");
    std::filesystem::create_directory(dir.Path() / "index.tbl");
    ExpectInOutError(dir.File("index.tbl"), 5, "File access denied");
}

TEST(ReadIndexTable, ShortReadRaisesReadBeyondEnd)
{
    // sysfs reports a size of one page but delivers only the few bytes of the value.
    const std::string shortFile = "/sys/devices/system/cpu/online";
    std::error_code ec;
    if (std::filesystem::file_size(shortFile, ec) <= 64 || ec)
        GTEST_SKIP() << "no file here whose read delivers fewer bytes than its size";
    ExpectInOutError(shortFile, 100, "Read beyond end of file");
}

}  // namespace
}  // namespace tesselvar
