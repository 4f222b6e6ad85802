// BMP files a few rows at a time: the row reader gives exactly the rows, format and
// errors of the whole-picture reader, and the row writer exactly the bytes of the
// whole-picture writer, whatever the bands.
#include "BmpBuilder.h"
#include "RasterExpect.h"

#include "platform/Bmp.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Picture.h"
#include "support/PeakMemory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace tesselvar {
namespace {

using test::BmpParts;
using test::BuildBmp;
using test::ExpectSameRaster;

// The same seed gives the same bytes on each run and platform, as the standard fixes the sequence
// of mt19937.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(random());
    return out;
}

// Repeatable table entries with the top byte 0: the first is 0x102030, the second 0x132537. The
// step is odd, so entries do not repeat within the table sizes used here.
std::vector<std::uint32_t> Colours(std::size_t count)
{
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint32_t>(i * 0x030507u + 0x102030u) & 0xFFFFFFu);
    return out;
}

// Bytes per row, rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 * 4 = 16 bytes, one of them padding.
std::size_t Stride(std::int32_t width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

// Uncompressed pixels of random bytes, padding included, every row whole.
BmpParts Plain(std::int32_t width, std::int32_t height, std::uint16_t bits, std::size_t colours = 0)
{
    BmpParts p;
    p.Width = width;
    p.Height = height;
    p.Bits = bits;
    p.Table = Colours(colours);
    p.ColorsUsed = static_cast<std::uint32_t>(colours);
    // A negative height marks a top-down file, so the number of rows is its absolute value.
    p.Pixels = RandomBytes(Stride(width, bits) * static_cast<std::size_t>(height < 0 ? -height : height),
                           static_cast<unsigned>(width * 131 + height * 7 + bits));
    return p;
}

// Turns plain parts into a file with explicit masks. Compression 3 gives red, green and blue, 6
// adds alpha. In the format they follow a 40-byte header but are fields of a 108-byte one.
BmpParts WithMasks(BmpParts p, std::uint32_t compression, std::uint32_t headerSize, std::vector<std::uint32_t> masks)
{
    p.Compression = compression;
    p.HeaderSize = headerSize;
    p.Masks = std::move(masks);
    return p;
}

// Wraps hand-written RLE commands in a picture, as RLE8 for 8 bits and RLE4 otherwise. The data is
// not checked against the size, so cases may stop early or run outside the picture.
BmpParts Rle(std::uint16_t bits, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> data)
{
    BmpParts p;
    p.Width = width;
    p.Height = height;
    p.Bits = bits;
    p.Compression = bits == 8 ? 1 : 2;
    p.Table = Colours(bits == 8 ? 200 : 16);
    p.Pixels = std::move(data);
    return p;
}

// RLE data of many rows, each an absolute run of random bytes then a run to the row's end:
// more than one read chunk, commands falling across the chunks' edges.
std::vector<std::uint8_t> LongRle(int bits, std::int32_t rows, std::uint8_t absolute)
{
    std::vector<std::uint8_t> out;
    // 256 bytes are set aside per row; absolute is at most 255, so the slices taken below stay
    // inside the vector.
    const auto random = RandomBytes(static_cast<std::size_t>(rows) * 256, static_cast<unsigned>(rows + bits));
    for (std::int32_t r = 0; r < rows; ++r) {
        // RLE4 packs two pixels into a byte: 253 pixels take (253 + 1) / 2 = 127 bytes.
        const std::size_t bytes = bits == 8 ? absolute : (absolute + 1u) / 2;
        // A zero followed by a count starts an absolute run only from 3 up, since 0, 1 and 2 are
        // the end of line, end of bitmap and delta escapes. Callers must therefore pass at least
        // 3.
        out.push_back(0);
        out.push_back(absolute);
        out.insert(out.end(), random.begin() + r * 256, random.begin() + r * 256 + static_cast<std::ptrdiff_t>(bytes));
        // Absolute runs are padded to an even number of bytes; without this the next command would
        // be read one byte off.
        if (bytes & 1)
            out.push_back(0);
        // A run of 45 pixels, then end of line. With 255 absolute pixels that fills the 300 of the
        // RLE8 case; in the RLE4 case 253 + 45 = 298 of 512 are set. The run's value wraps after
        // 255.
        out.insert(out.end(), {45, static_cast<std::uint8_t>(r), 0, 0});
        // Happens for rows 7, 57, 107 and so on. The delta moves 3 right and 2 up, so the next
        // row's data starts at column 3. In the RLE8 case 690 line ends and 14 deltas reach row
        // 718, past the height of 700; in the RLE4 case 560 and 12 reach 584 of 600.
        if (r % 50 == 7)
            out.insert(out.end(), {0, 2, 3, 2});  // a delta over the next two rows
    }
    return out;
}

struct GeneratedCase {
    const char* name;
    // A function, so the pixels of a case are built when its turn comes rather than all at once.
    std::function<BmpParts()> parts;
    std::size_t cut = 0;  // bytes cut off the end of the file
};

const std::vector<GeneratedCase>& GeneratedCases()
{
    // The two cuts remove exactly the padding of the last stored row: 5 pixels of 24 bits fill 15
    // of 16 bytes, 3 pixels of 1 bit fill 1 of 4.
    static const std::vector<GeneratedCase> cases = {
        {"1 bit", [] { return Plain(13, 5, 1, 2); }},
        {"1 bit, short table", [] { return Plain(33, 4, 1, 1); }},
        {"4 bits", [] { return Plain(7, 6, 4, 16); }},
        {"4 bits, short table", [] { return Plain(9, 3, 4, 3); }},
        {"8 bits, padded rows", [] { return Plain(5, 7, 8, 256); }},
        {"8 bits, short table", [] { return Plain(6, 4, 8, 10); }},
        {"8 bits, top-down", [] { return Plain(6, -5, 8, 20); }},
        {"8 bits, 12-byte header",
         [] {
             // The 12-byte header has no field for the number of colours, so this case uses the
             // full 256.
             BmpParts p = Plain(5, 3, 8, 256);
             p.HeaderSize = 12;
             return p;
         }},
        {"16 bits, default masks", [] { return Plain(3, 4, 16); }},
        {"16 bits, 5-6-5",
         [] {
             return WithMasks(Plain(5, 3, 16), 3, 40, {0xF800, 0x07E0, 0x001F});
         }},
        {"16 bits, 4-4-4-4 with alpha",
         [] {
             return WithMasks(Plain(3, 3, 16), 6, 40, {0x0F00, 0x00F0, 0x000F, 0xF000});
         }},
        {"24 bits", [] { return Plain(5, 4, 24); }},
        {"24 bits, top-down", [] { return Plain(7, -3, 24); }},
        {"24 bits, last row without padding", [] { return Plain(5, 4, 24); }, 1},
        {"1 bit, last row without padding", [] { return Plain(3, 6, 1, 2); }, 3},
        {"32 bits, default masks", [] { return Plain(4, 3, 32); }},
        {"32 bits, custom masks",
         [] {
             return WithMasks(Plain(3, 3, 32), 3, 40, {0xFF, 0xFF00, 0xFF0000});
         }},
        {"32 bits, alpha mask in a 108-byte header",
         [] {
             // The negative height makes this top-down as well, so masks and row order are tested
             // together.
             return WithMasks(Plain(3, -4, 32), 3, 108, {0xFF00, 0xFF0000, 0xFF000000, 0xFF});
         }},
        {"RLE8 runs, absolute runs, deltas, end of bitmap",
         [] {
             // The first two commands fill the bottom row with 5 5 5 1 2 3. After the end of line
             // the delta goes from row 1 to row 3, column 2, so rows 1 and 2 get no pixels from
             // the data.
             return Rle(8, 6, 7, {3, 5, 0, 3, 1, 2, 3, 0, 0, 0,  // run, absolute run (padded), end of line
                                  0, 2, 2, 2, 2, 7, 9, 9,        // delta 2 right, 2 up; runs past the row's end
                                  0, 0, 0, 4, 4, 3, 2, 1, 0, 1,  // end of line; absolute; end of bitmap
                                  8, 8});                        // after the end: ignored
         }},
        {"RLE8 delta past the last row",
         [] {
             // The delta goes 9 rows up in a picture of 3, so the last run has no row to land in.
             return Rle(8, 4, 3, {2, 1, 0, 2, 1, 9, 5, 5});
         }},
        {"RLE8 absolute run cut short by the data's end",
         [] {
             // The absolute run announces 5 pixels, but 2 bytes are left.
             return Rle(8, 4, 3, {2, 3, 0, 0, 0, 5, 1, 2});
         }},
        {"RLE8 image size smaller than the data",
         [] {
             BmpParts p = Rle(8, 4, 3, {2, 3, 0, 0, 4, 4, 0, 0, 4, 5});
             // Six bytes end right after the run 4, 4; the end of line and the run 4, 5 lie beyond
             // the stated size. Both readers must treat them alike.
             p.ImageSize = 6;
             return p;
         }},
        {"RLE8 cut mid command",
         [] {
             // The final 0 opens an escape whose second byte is not there.
             return Rle(8, 5, 4, {5, 1, 0, 0, 5, 2, 0});
         }},
        {"RLE8 over several read chunks", [] { return Rle(8, 300, 700, LongRle(8, 690, 255)); }},
        {"RLE4 runs, odd absolute runs, deltas",
         [] {
             // RLE4 runs alternate two nibbles: 5, 0x12 gives 1 2 1 2 1. The absolute run of 3
             // takes two bytes and no padding, the one of 5 takes three and a pad byte. The run of
             // 9 starts at column 5 of 7 and is cut off.
             return Rle(4, 7, 5, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0,    2, 1, 1,  // run; absolute; delta
                                  3, 0xAB, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 9, 0xCD, 0, 1});
         }},
        {"RLE4 delta over rows, no end of bitmap",
         [] {
             // Four pixels and a delta of 5 reach column 9, one past the last column, so the
             // closing run starts outside its row.
             return Rle(4, 9, 6, {4, 0x77, 0, 2, 5, 3, 3, 0x1F});
         }},
        {"RLE4 over several read chunks", [] { return Rle(4, 512, 600, LongRle(4, 560, 253)); }},
    };
    return cases;
}

// A whole-picture read and its error, or a read through BmpRowReader with the rows
// placed by NextRow, optionally with every (skip + 1)th row only.
struct Outcome {
    // Empty when the read succeeded; the comparisons below rely on this to tell success from
    // failure.
    std::string error;
    Raster raster;
};

Outcome ReadWhole(const std::string& file)
{
    Outcome o;
    try {
        o.raster = ReadBmpFile(file);
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

// The rows read count at a time with ReadRows, in file order.
Outcome ReadByBatches(const std::string& file, std::int32_t count)
{
    Outcome o;
    try {
        BmpRowReader reader(file);
        o.raster = reader.Format();
        // The filler stands out in the comparison if a row is never delivered.
        o.raster.Pixels.assign(o.raster.Stride * static_cast<std::size_t>(o.raster.Height), 0xEE);
        std::vector<std::uint8_t*> rows;
        while (reader.NextRow() >= 0) {
            rows.clear();
            for (std::int32_t i = 0; i < count; ++i) {
                // NextRow stays put while the list is built, so the rows to come are counted from
                // it: downwards in the raster for a top-down file, upwards for a bottom-up one.
                const std::int32_t y = reader.NextRow() + (reader.TopDown() ? i : -i);
                // Shortens the last batch: with 7 rows read 2 at a time, the fourth call gets a
                // single pointer.
                if (y >= 0 && y < o.raster.Height)
                    rows.push_back(o.raster.Row(y));
            }
            reader.ReadRows(rows.data(), static_cast<std::int32_t>(rows.size()));
        }
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

// Reads one row at a time, first passing over skip rows before each read. With skip 2 and 7 rows,
// the rows read are 2 and 5 in file order; ExpectRowsAgree steps through the same ones.
Outcome ReadByRows(const std::string& file, std::int32_t skip = 0)
{
    Outcome o;
    try {
        BmpRowReader reader(file);
        o.raster = reader.Format();
        // Before the first read the format carries no pixels, and the next row is the first one
        // stored: the top row of a top-down file, else the bottom one.
        EXPECT_TRUE(o.raster.Pixels.empty());
        EXPECT_EQ(reader.NextRow(), reader.TopDown() ? 0 : o.raster.Height - 1);
        o.raster.Pixels.assign(o.raster.Stride * static_cast<std::size_t>(o.raster.Height), 0xEE);
        while (reader.NextRow() >= 0) {
            if (skip > 0) {
                reader.SkipRows(skip);
                // Passing over rows may use up the picture, and then there is no row left to read.
                if (reader.NextRow() < 0)
                    break;
            }
            const std::int32_t y = reader.NextRow();
            // A byte that ReadRow does not set keeps 0xCD and differs from the whole read, be it
            // padding or a pixel that RLE data skips.
            std::fill_n(o.raster.Row(y), o.raster.Stride, 0xCD);  // no byte left as it was
            reader.ReadRow(o.raster.Row(y));
        }
        reader.SkipRows(5);  // past the end: nothing
        EXPECT_EQ(reader.NextRow(), -1);
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

// The row reader agrees with ReadBmpFile on file: the same error, or the same raster
// read whole, read some rows a call, and the same rows read with rows passed over.
void ExpectRowsAgree(const std::string& file)
{
    const Outcome whole = ReadWhole(file);
    const Outcome rows = ReadByRows(file);
    ASSERT_EQ(rows.error, whole.error);
    // Both failed with the same message, so there are no rasters to compare.
    if (!whole.error.empty())
        return;
    ExpectSameRaster(rows.raster, whole.raster);
    for (std::int32_t count : {2, 7}) {
        SCOPED_TRACE("read " + std::to_string(count) + " rows a call");
        const Outcome batches = ReadByBatches(file, count);
        ASSERT_EQ(batches.error, "");
        // Compares the whole buffers, row padding included.
        EXPECT_TRUE(batches.raster.Pixels == whole.raster.Pixels);
    }
    // A separate reader, opened just to learn the row order needed to map file order to raster
    // rows.
    const bool topDown = BmpRowReader(file).TopDown();
    for (std::int32_t skip : {1, 2, 5}) {
        SCOPED_TRACE("passing over " + std::to_string(skip) + " rows each time");
        const Outcome some = ReadByRows(file, skip);
        ASSERT_EQ(some.error, "");
        const std::int32_t height = whole.raster.Height;
        // The start and step mirror ReadByRows, which passes over skip rows and then reads one.
        // Rows passed over still hold filler and must not be compared.
        for (std::int32_t i = skip; i < height; i += skip + 1) {  // the rows read, in file order
            const std::int32_t y = topDown ? i : height - 1 - i;
            ASSERT_TRUE(std::equal(some.raster.Row(y), some.raster.Row(y) + whole.raster.Stride, whole.raster.Row(y)))
                << "row " << y;
        }
    }
}

TEST(BmpRowReader, GeneratedFilesGiveTheRowsOfTheWholePicture)
{
    test::TempDir dir;
    for (const GeneratedCase& c : GeneratedCases()) {
        SCOPED_TRACE(c.name);
        auto bytes = BuildBmp(c.parts());
        bytes.resize(bytes.size() - c.cut);
        const std::string file = dir.File("case.bmp");
        test::WriteBytes(file, bytes);
        // Without this a case that both readers reject with the same message would pass and test
        // no rows.
        ASSERT_EQ(ReadWhole(file).error, "");  // every case is a picture ReadBmpFile reads
        ExpectRowsAgree(file);
    }
}

// Passing over rows of an RLE picture decodes their commands without a row to put
// them in: however wide the rows, it holds no more than the decoder's own buffer.
TEST(BmpRowReader, PassesOverRleRowsWithoutHoldingARow)
{
    // A very wide picture with very little data. In the case with a delta, the first row's run and
    // end of line lead to row 1 and the delta to row 2, so after two rows are passed over the next
    // one starts 9 9 9 0.
    struct Case {
        const char* name;
        std::int32_t width, height;
        std::vector<std::uint8_t> data;
        std::int32_t skip;
        // Left empty when skip uses up the picture; the test then expects no next row.
        std::vector<std::uint8_t> next;  // the first bytes of the row read after them
    } const cases[] = {
        {"64 MiB row, none passed over", 1 << 26, 1, {0, 1}, 0, {0, 0}},
        {"64 MiB row passed over", 1 << 26, 1, {0, 1}, 1, {}},
        // a run, the end of its row, a delta over a row, a run on the row read
        {"16 MiB rows, a delta", 1 << 24, 4, {255, 7, 0, 0, 0, 2, 0, 1, 3, 9, 0, 0, 2, 5, 0, 1}, 2, {9, 9, 9, 0}},
        {"past the data's end", 1 << 24, 4, {255, 7, 0, 1}, 3, {0, 0}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpParts p;
        p.Width = c.width;
        p.Height = c.height;
        p.Compression = 1;  // RLE8
        p.Table = Colours(256);
        p.Pixels = c.data;
        const std::string file = dir.File("wide.bmp");
        test::WriteBytes(file, BuildBmp(p));
        std::vector<std::uint8_t> row(Stride(c.width, 8), 0xCD);
        BmpRowReader reader(file);
        // Created after the row buffer and the reader, so that the limit below is about SkipRows
        // and not about the test's own 16 or 64 MiB row.
        const test::PeakMemory peak;
        reader.SkipRows(c.skip);
        // 1 MiB, far below the narrowest row here, so a row held in memory while passing over
        // would exceed it.
        EXPECT_LT(peak.Bytes(), std::uint64_t{1} << 20);
        if (c.next.empty()) {
            EXPECT_EQ(reader.NextRow(), -1);
            continue;
        }
        reader.ReadRow(row.data());
        EXPECT_EQ(std::vector<std::uint8_t>(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(c.next.size())),
                  c.next);
    }
}

TEST(BmpRowReader, BmpSuiteFilesAgreeWithTheWholePictureReader)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const fs::path dir = corpora / "bmpsuite";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no bmpsuite in " << corpora;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bmp")
            continue;
        SCOPED_TRACE(entry.path().string());
        // Files that cannot be read are compared too: the two readers must then give the same
        // message.
        ExpectRowsAgree(entry.path().string());
        ++files;
    }
    // Guards against a folder without matching files, where the loop would compare nothing and
    // still pass.
    EXPECT_GT(files, 0);
}

TEST(BmpRowReader, RefusesWhatTheWholePictureReaderRefusesWithItsMessage)
{
    test::TempDir dir;
    BmpParts plain = Plain(5, 4, 24);
    auto truncated = BuildBmp(plain);
    // A row takes 16 bytes, so 17 removes the last stored row and one byte of the row before it.
    truncated.resize(truncated.size() - 17);  // more than the last row's padding
    test::WriteBytes(dir.File("truncated.bmp"), truncated);
    fs::create_directory(dir.File("folder.bmp"));
    const std::string crashers = std::string(TESSELVAR_SOURCE_DIR) + "/tests/crashers/";
    struct Refused {
        std::string file;
        std::string message;
    };
    std::vector<Refused> refused = {
        {dir.File("truncated.bmp"), Messages::StreamRead},
        {crashers + "rle8_32768x32768.bmp", Messages::BitmapNotValid},
        {crashers + "rle4_w1_h2p30.bmp", Messages::BitmapNotValid},
        {crashers + "rgb24_65535x65535_4bytes.bmp", Messages::StreamRead},
        {crashers + "table_of_4g_entries.bmp", Messages::BitmapNotValid},
        {dir.File("folder.bmp"), Messages::CannotOpenFile(dir.File("folder.bmp"))},
        {dir.File("missing.bmp"), Messages::CannotOpenFile(dir.File("missing.bmp"))},
    };
#ifndef _WIN32
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the
    // readers must refuse it instead of blocking.
    ASSERT_EQ(::mkfifo(dir.File("fifo.bmp").c_str(), 0600), 0);
    refused.push_back({dir.File("fifo.bmp"), Messages::CannotOpenFile(dir.File("fifo.bmp"))});
#endif
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(ReadWhole(r.file).error, r.message);
        try {
            // Constructing the reader has to throw; an error that came only with the first ReadRow
            // would be too late for callers that have begun their output.
            BmpRowReader reader(r.file);  // every one of them refused before any row is read
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), r.message);
        }
    }
}

TEST(BmpRowReader, OpenPictureRowsFollowsLoadFromFile)
{
    test::TempDir dir;
    auto truncated = BuildBmp(Plain(5, 4, 24));
    // Cuts into the headers, which take 54 bytes in this file.
    truncated.resize(40);
    test::WriteBytes(dir.File("short.bmp"), truncated);
    test::WriteBytes(dir.File("good.BMP"), BuildBmp(Plain(5, 4, 24)));
    // Valid BMP content under another extension: the name decides, so both ways of opening must
    // refuse it.
    test::WriteBytes(dir.File("picture.ico"), BuildBmp(Plain(5, 4, 24)));
    for (const char* name : {"short.bmp", "picture.ico", "picture.png", "noextension", "missing.bmp"}) {
        SCOPED_TRACE(name);
        std::string loadError, openError;
        try {
            Picture().LoadFromFile(dir.File(name));
        } catch (const Error& e) {
            loadError = e.what();
        }
        try {
            OpenPictureRows(dir.File(name));
        } catch (const Error& e) {
            openError = e.what();
        }
        // Rules out that both calls succeeded, since two empty strings would also be equal.
        EXPECT_NE(loadError, "");
        EXPECT_EQ(openError, loadError);
    }
    EXPECT_EQ(OpenPictureRows(dir.File("good.BMP"))->Format().Width, 5);
}

// Rasters of every format, random pixels (padding included).
Raster RandomRaster(std::int32_t width, std::int32_t height, int bits, unsigned seed)
{
    Raster r = NewRaster(width, height, bits);
    // The padding is random as well, so a writer that treated it differently from the other would
    // produce different bytes.
    r.Pixels = RandomBytes(r.Pixels.size(), seed);
    return r;
}

struct WriterCase {
    const char* name;
    std::function<Raster()> raster;
};

const std::vector<WriterCase>& WriterCases()
{
    static const std::vector<WriterCase> cases = {
        {"1 bit", [] { return RandomRaster(13, 9, 1, 1); }},
        {"4 bits, no colour table",
         [] {
             Raster r = RandomRaster(7, 8, 4, 2);
             r.ColorTable.clear();
             return r;
         }},
        {"8 bits, short colour table",
         [] {
             Raster r = RandomRaster(5, 11, 8, 3);
             // Cuts the table to its first three entries; the fill value would matter only for a
             // table shorter than that.
             r.ColorTable.resize(3, RgbQuad{1, 2, 3, 0});
             return r;
         }},
        {"16 bits", [] { return RandomRaster(3, 7, 16, 4); }},
        {"16 bits, 5-6-5",
         [] {
             Raster r = RandomRaster(5, 6, 16, 5);
             r.RedMask = 0xF800, r.GreenMask = 0x07E0, r.BlueMask = 0x001F;
             return r;
         }},
        {"24 bits", [] { return RandomRaster(5, 10, 24, 6); }},
        {"32 bits", [] { return RandomRaster(4, 5, 32, 7); }},
        {"32 bits, alpha mask",
         [] {
             Raster r = RandomRaster(3, 9, 32, 8);
             r.AlphaMask = 0xFF000000;
             return r;
         }},
        {"1 bit, more rows than one write takes", [] { return RandomRaster(3, 2600, 1, 9); }},
    };
    return cases;
}

// Writes raster with a BmpRowWriter, bottom band first; each band copied into a raster
// of its own (rows at top 0), or given as rows of the whole raster.
void WriteInBands(const Raster& raster, const std::string& file, std::int32_t bandHeight, bool ownBands)
{
    Raster format = raster;
    // The writer gets the layout without pixels, showing that its constructor needs no more; the
    // rows arrive band by band.
    format.Pixels.clear();
    BmpRowWriter writer(format, file);
    // BMP files store the bottom row first, so the bands go from the bottom of the raster up.
    for (std::int32_t bottom = raster.Height; bottom > 0;) {
        const std::int32_t count = std::min(bandHeight, bottom);
        const std::int32_t top = bottom - count;
        if (ownBands) {
            Raster band = format;
            band.Height = count;
            // The copied rows begin at row 0 of the band, which is why its top is 0 below while
            // the other branch passes the row's place in the full raster.
            band.Pixels.assign(raster.Row(top), raster.Row(top) + raster.Stride * static_cast<std::size_t>(count));
            writer.WriteRowsUpward(band, 0, count);
        } else {
            writer.WriteRowsUpward(raster, top, count);
        }
        bottom = top;
        // From 1 the heights run 1, 2, 3 up to 7 and start over. From 1500 the next is 1500 % 7 +
        // 1 = 3, so the case of 2600 rows gets one large band and then small ones.
        bandHeight = bandHeight % 7 + 1;  // bands of varying height
    }
    writer.Commit();
}

TEST(BmpRowWriter, WritesTheBytesOfTheWholePictureWriter)
{
    test::TempDir dir;
    for (const WriterCase& c : WriterCases()) {
        SCOPED_TRACE(c.name);
        const Raster raster = c.raster();
        WriteBmpFile(raster, dir.File("whole.bmp"));
        const auto expected = test::ReadBytes(dir.File("whole.bmp"));
        // 1500 exceeds the height of all cases but the last, so for those the whole picture goes
        // in one call.
        for (std::int32_t band : {1, 3, 1500})
            for (bool ownBands : {false, true}) {
                SCOPED_TRACE("bands from " + std::to_string(band) + (ownBands ? ", rasters of their own" : ""));
                WriteInBands(raster, dir.File("rows.bmp"), band, ownBands);
                EXPECT_TRUE(test::ReadBytes(dir.File("rows.bmp")) == expected);
            }
    }
}

TEST(BmpRowWriter, UnfinishedWriterLeavesTheTargetAsItWas)
{
    test::TempDir dir;
    const std::string target = dir.File("map.bmp");
    test::WriteText(target, "old");
    const Raster raster = RandomRaster(5, 6, 8, 10);
    // Nothing written, some rows missing, and all rows written but not committed.
    for (std::int32_t rows : {0, 4, 6}) {
        SCOPED_TRACE(std::to_string(rows) + " rows written");
        {
            BmpRowWriter writer(raster, target);
            // Rows are due from the bottom, so a first call with 4 of 6 rows starts at row 2.
            writer.WriteRowsUpward(raster, 6 - rows, rows);
            // With all six rows present Commit would be valid and replace the target, so that
            // round leaves it out and just lets the writer go out of scope.
            if (rows < 6) {
                EXPECT_THROW(writer.Commit(), std::logic_error);
            }
        }
        EXPECT_EQ(test::ReadText(target), "old");
        // Counted after the writer is destroyed: a temporary file left behind would make it more
        // than one.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
    BmpRowWriter writer(raster, target);
    writer.WriteRowsUpward(raster, 0, 6);
    // The height is used up by the call before, so any further row is refused, even one that
    // exists in the raster.
    EXPECT_THROW(writer.WriteRowsUpward(raster, 5, 1), std::logic_error);  // one row too many
}

TEST(BmpRowWriter, FolderThatDoesNotExist)
{
    test::TempDir dir;
    const std::string target = (dir.Path() / "no such folder" / "map.bmp").string();
    try {
        // The constructor itself must report the missing folder, before a row is handed over.
        BmpRowWriter writer(RandomRaster(2, 2, 24, 11), target);
        ADD_FAILURE() << "created";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), Messages::CannotCreateFile(target));
    }
}

}  // namespace
}  // namespace tesselvar
