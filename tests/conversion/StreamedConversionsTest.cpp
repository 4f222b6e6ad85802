// The conversions that stream the map band by band give the same files, messages
// and reports as the conversions that hold the whole map, on a table of cases:
// every pixel format, RLE, top-down and PNG map files, map pictures cut short or
// larger than the profile, tiles past the tileset, tiles named by many cells
// (the last one wins), "Error!", the nearest-colour reduction and the base tileset.
#include "conversion/StreamedConversions.h"
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "platform/BmpBuilder.h"
#include "platform/Errors.h"
#include "platform/PixelRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tesselvar {
namespace {

namespace fs = std::filesystem;
using test::BmpParts;
using test::GameProfile;
using test::LoadRaster;
using test::MessageLog;
using test::ProgressLog;
using test::ReadBytes;
using test::SaveRaster;

// TopDown and Rle files are assembled byte by byte in WriteMapFile, while BottomUp and Png go
// through SaveRaster. Only Png also changes the extension of the maps that tiles-to-map writes;
// the other kinds affect just the edited map.
enum class MapFile { BottomUp, TopDown, Rle, Png };  // Png: both conversions write and read PNG maps

// The Cases table fills this with designated initialisers, which C++ requires in declaration
// order, so moving a field means reordering the table. The sizes have no defaults, and one left
// out of a case becomes zero.
struct StreamCase {
    const char* name;
    int bits;
    bool customMasks = false;  // 16 and 32 bits: masks other than the default ones (32 bits: with alpha)
    bool indexed = true;
    std::int32_t tileSize, mapWidth, mapHeight, tilesWidth, tilesHeight;
    MapFile mapFile = MapFile::BottomUp;  // how the map picture given to map-to-tiles is stored
    // Negative values cut the picture short. With 5 x 4 cells of 3 pixels, -4 and -2 turn a 15 x
    // 12 map into one of 11 x 10, so the last column and row of cells are only partly covered.
    std::int32_t extraWidth = 0;          // its size against the profile's, in pixels
    std::int32_t extraHeight = 0;
    bool edits = true;  // cells painted over, so that tiles named by several cells differ
    // The output file doubles as the base, so the test copies the tileset to both output names
    // before saving.
    bool base = false;  // map-to-tiles over the tileset as its base
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const StreamCase& c) { return out << c.name; }

// A tileset in the case's format whose bytes vary from pixel to pixel and tile to tile.
Raster CaseTileset(const StreamCase& c)
{
    Raster tiles = NewRaster(c.tilesWidth * c.tileSize, c.tilesHeight * c.tileSize, c.bits);
    // The casts wrap modulo 256: entry 1 is (8, 252, 13) and entry 100 is (189, 211, 20). Since 7
    // is odd, red alone differs for all 256 possible entries, so no two palette colours are equal
    // and an exact match is unambiguous.
    for (std::size_t i = 0; i < tiles.ColorTable.size(); ++i)
        tiles.ColorTable[i] = RgbQuad{static_cast<std::uint8_t>(i * 7 + 1), static_cast<std::uint8_t>(255 - i * 3),
                                      static_cast<std::uint8_t>(i * 13), 0};
    // A 5-6-5 layout, with six bits of green, so the masks have to be carried through to the
    // output for the colours to stay right.
    if (c.customMasks && c.bits == 16) {
        tiles.RedMask = 0xF800;
        tiles.GreenMask = 0x07E0;
        tiles.BlueMask = 0x001F;
    }
    // Alpha sits in the lowest byte and blue in the highest, so code that assumed a fixed channel
    // order would mix up the colours.
    if (c.customMasks && c.bits == 32) {
        tiles.RedMask = 0x0000FF00;
        tiles.GreenMask = 0x00FF0000;
        tiles.BlueMask = 0xFF000000;
        tiles.AlphaMask = 0x000000FF;
    }
    // Writes only bytes that hold pixels and leaves the stride padding alone. A 1-bit row of 15
    // pixels gets bytes 0 and 1. Each byte grows by 29 along a row and 71 down a column, modulo
    // 256: x = 1, y = 1 gives 103.
    for (std::int32_t y = 0; y < tiles.Height; ++y)
        for (std::size_t x = 0; x < RowStride(tiles.Width, c.bits) && x * 8 < std::size_t(tiles.Width) * c.bits; ++x)
            tiles.Row(y)[x] = static_cast<std::uint8_t>(x * 29 + static_cast<std::size_t>(y) * 71 + 3);
    // Bits past the last pixel of a packed row stay clear, as a reader leaves them.
    const std::size_t usedBits = static_cast<std::size_t>(tiles.Width) * static_cast<std::size_t>(c.bits);
    // For 15 used bits the remainder is 7, and 0xFF00 >> 7 cut to a byte is 0xFE, which clears
    // just the last bit of byte 1. The guard matters: with a whole number of bytes the index would
    // point beyond the last pixel byte.
    if (usedBits % 8 != 0)
        for (std::int32_t y = 0; y < tiles.Height; ++y)
            tiles.Row(y)[usedBits / 8] &= static_cast<std::uint8_t>(0xFF00 >> (usedBits % 8));
    return tiles;
}

// Names tiles all over the tileset and three past its end, two bytes an entry.
std::vector<std::uint8_t> CaseIndexTable(const StreamCase& c)
{
    const std::int32_t tiles = c.tilesWidth * c.tilesHeight;
    std::vector<std::uint8_t> table;
    for (std::int32_t k = 0; k < c.mapWidth * c.mapHeight; ++k) {
        // The modulus lets n reach tiles + 2. With 6 tiles it is 9: cells 0, 1, 2 and 3 name tiles
        // 0, 5, 1 and 7, the last of which is past the end. Maps with more cells than the modulus
        // name some tiles repeatedly.
        const std::int32_t n = (k * 5 + k / 3) % (tiles + 3);
        // Low byte first, matching the IndexSize of 2 in the profile the test builds.
        table.push_back(static_cast<std::uint8_t>(n));
        table.push_back(static_cast<std::uint8_t>(n >> 8));
    }
    return table;
}

// The built map as the modder hands it back: resized against the profile and with
// some cells painted over.
Raster EditedMap(const StreamCase& c, const Raster& built)
{
    // The extras may be negative, and the copy below still passes the whole built rectangle, so it
    // relies on CopyRect clipping to the smaller map.
    Raster map = NewCompatibleRaster(built, built.Width + c.extraWidth, built.Height + c.extraHeight);
    CopyRect(built, Rect{0, 0, built.Width, built.Height}, map, 0, 0);
    // Colours the columns to the right of the profile's area over the full height. A 24 x 16 map
    // grown by 9 and 7 has columns 24 to 32 painted in rows 0 to 22. With no extra width the
    // rectangle is empty or inverted.
    if (c.extraWidth > 0 || c.extraHeight > 0)
        FillRect(map, Rect{built.Width, 0, map.Width, map.Height}, Rgb{10, 200, 30});
    // Only every fourth cell is touched, so other cells naming the same tile keep its old pixels
    // and the conversions have to settle which one wins.
    if (c.edits)
        for (std::int32_t k = 0; k < c.mapWidth * c.mapHeight; k += 4) {
            const std::int32_t column = k % c.mapWidth, row = k / c.mapWidth;
            // The bar is two pixels wide and its row inside the cell cycles through 0, 1 and 2. In
            // a map 7 cells wide with tiles of 5, cell 8 is column 1, row 1, and its bar starts at
            // (6, 7). With tiles of 2 the bar spills into neighbouring cells.
            const std::int32_t x = column * c.tileSize + 1, y = row * c.tileSize + (k % 3);
            FillRect(map, Rect{x, y, x + 2, y + 1}, Rgb{static_cast<std::uint8_t>(k * 40), 90, 250});
        }
    return map;
}

// RLE data of an 8- or 4-bit raster: runs of equal bytes; the bottom row stops
// halfway, with a delta over the rest of it and over the row above it (pixels
// that a delta passes over read as index 0).
std::vector<std::uint8_t> RleData(const Raster& map)
{
    std::vector<std::uint8_t> data;
    const bool four = map.BitsPerPixel == 4;
    for (std::int32_t r = 0; r < map.Height; ++r) {
        // RLE bitmaps store the bottom row first, so r counts upwards from the bottom while Row
        // counts down from the top.
        const std::uint8_t* row = map.Row(map.Height - 1 - r);
        // The delta uses up two rows, so a map must have more than two for any ordinary row to
        // follow.
        const bool skip = r == 0 && map.Height > 2;
        const std::int32_t width = skip ? map.Width / 2 : map.Width;
        for (std::int32_t x = 0; x < width;) {
            // A 4-bit run alternates between the two halves of its value byte, so one packed byte
            // describes exactly two pixels, or one at an odd end. An 8-bit run may cover up to 255
            // pixels, the most its count byte can hold.
            const std::int32_t n = std::min(four ? 2 : 255, width - x);
            const std::uint8_t value = four ? row[x / 2] : row[x];
            std::int32_t run = four ? n : 1;
            // Widens the 8-bit run while the bytes stay equal; n already stops it at the end of
            // the row part being coded.
            if (!four)
                while (run < n && row[x + run] == value)
                    ++run;
            data.push_back(static_cast<std::uint8_t>(run));
            data.push_back(value);
            x += run;
        }
        if (skip) {
            // The escape 0, 2 moves right and up by the next two bytes. In a map 24 pixels wide,
            // 12 are coded and the move of (12, 1) lands at the end of the second row. The
            // distance has to fit in one byte, as it does for these small maps.
            data.insert(data.end(), {0, 2, static_cast<std::uint8_t>(map.Width - width), 1});
            ++r;  // the end of line below ends the row the delta moved to
        }
        // Marks the end of a line; the 0, 1 after the loop marks the end of the bitmap.
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    return data;
}

void WriteMapFile(const Raster& map, MapFile kind, const std::string& fileName)
{
    if (kind == MapFile::BottomUp || kind == MapFile::Png) {
        SaveRaster(map, fileName);
        return;
    }
    BmpParts parts;
    parts.Width = map.Width;
    parts.Bits = static_cast<std::uint16_t>(map.BitsPerPixel);
    // Packed so that the value's bytes, lowest first, are blue, green, red and zero, the order of
    // a BMP colour table.
    for (const RgbQuad& q : map.ColorTable)
        parts.Table.push_back(std::uint32_t{q.Red} << 16 | std::uint32_t{q.Green} << 8 | q.Blue);
    // A 56-byte header is the basic 40 bytes plus four masks of 4 bytes, and compression 3 says
    // that the masks apply. They are written for the default layouts too, so the reader need not
    // assume any.
    if (map.BitsPerPixel == 16 || map.BitsPerPixel == 32) {
        parts.HeaderSize = 56;
        parts.Compression = 3;
        parts.Masks = {map.RedMask, map.GreenMask, map.BlueMask, map.AlphaMask};
    }
    if (kind == MapFile::Rle) {
        parts.Height = map.Height;
        // 1 is the 8-bit run-length coding and 2 the 4-bit one. Both need a positive height,
        // because compressed bitmaps cannot be top-down.
        parts.Compression = map.BitsPerPixel == 8 ? 1 : 2;
        parts.Pixels = RleData(map);
    } else {
        // A negative height tells the reader that the top row comes first, so the rows are
        // appended in memory order, each with its padding.
        parts.Height = -map.Height;
        for (std::int32_t y = 0; y < map.Height; ++y)
            parts.Pixels.insert(parts.Pixels.end(), map.Row(y), map.Row(y) + map.Stride);
    }
    test::WriteBytes(fileName, test::BuildBmp(parts));
}

void ExpectSameReports(const SaveReport& a, const SaveReport& b)
{
    EXPECT_EQ(a.InexactPixels, b.InexactPixels);
    EXPECT_EQ(a.TilesetHasColorTable, b.TilesetHasColorTable);
    // ASSERT leaves this helper at once when the sizes differ, which keeps the loop from indexing
    // past the end of b. The calling test carries on.
    ASSERT_EQ(a.Conflicts.size(), b.Conflicts.size());
    for (std::size_t i = 0; i < a.Conflicts.size(); ++i) {
        EXPECT_EQ(a.Conflicts[i].Tile, b.Conflicts[i].Tile);
        EXPECT_EQ(a.Conflicts[i].Cells, b.Conflicts[i].Cells);
    }
}

std::size_t Steps(const ProgressLog& log)
{
    // Counts only the "+" entries; the log also holds others, such as "position 0".
    return static_cast<std::size_t>(std::count(log.Calls.begin(), log.Calls.end(), "+"));
}

class StreamedConversions : public ::testing::TestWithParam<StreamCase> {
protected:
    // GoogleTest builds a new fixture for each case, so cases never see each other's files.
    test::TempDir dir;
};

TEST_P(StreamedConversions, GiveTheFilesOfTheConversionsInMemory)
{
    const StreamCase& c = GetParam();
    const TGameInfo game = GameProfile({.TileSize = c.tileSize,
                                        .MapWidth = c.mapWidth,
                                        .MapHeight = c.mapHeight,
                                        .TilesWidth = c.tilesWidth,
                                        .TilesHeight = c.tilesHeight,
                                        .IndexTable = c.indexed,
                                        .IndexSize = 2});
    const std::string tiles = dir.File("tiles.bmp");
    // Sequential profiles have no index table and pass an empty name instead.
    const std::string index = c.indexed ? dir.File("index.tbl") : std::string();
    SaveRaster(CaseTileset(c), tiles);
    if (c.indexed)
        test::WriteBytes(index, CaseIndexTable(c));

    // Tiles to map.
    ProgressLog memoryProgress, streamProgress;
    MessageLog memoryMessages, streamMessages;
    RasterHandle handle;
    const ConversionPlan toMap = test::PlanOf(game, Direction::TilesToMap, index);
    const std::string extension = c.mapFile == MapFile::Png ? ".png" : ".bmp";
    const std::string memoryMap = dir.File("memory-map" + extension), streamMap = dir.File("stream-map" + extension);
    // The in-memory result is the reference for the streamed one, and its file is also the source
    // of the edited map below.
    TilesToMap(toMap, tiles, handle, memoryProgress, memoryMessages).SaveToFile(memoryMap);
    ASSERT_TRUE(StreamTilesToMap(toMap, tiles, streamMap, streamProgress, streamMessages));
    // Comparing raw bytes covers headers, colour tables and padding as well as pixels.
    EXPECT_EQ(ReadBytes(streamMap), ReadBytes(memoryMap));
    EXPECT_EQ(streamMessages.Texts, memoryMessages.Texts);
    EXPECT_EQ(Steps(streamProgress), static_cast<std::size_t>(c.mapHeight));  // a step a band
    EXPECT_EQ(streamProgress.Calls.back(), "position 0");

    // Map to tiles, each writing over its own copy of the tileset when that is the base.
    const Raster map = EditedMap(c, LoadRaster(memoryMap));
    const std::string mapFile = dir.File("edited" + extension);
    WriteMapFile(map, c.mapFile, mapFile);
    const std::string memoryTiles = dir.File("memory-tiles.bmp"), streamTiles = dir.File("stream-tiles.bmp");
    // A shared file would not do: the first save would change the base that the second one reads.
    if (c.base) {
        fs::copy_file(tiles, memoryTiles);
        fs::copy_file(tiles, streamTiles);
    }
    // Loaded from the same file that the streamed conversion reads, so both start from identical
    // stored pixels, including those an RLE delta skips.
    Picture shown;
    shown.LoadFromFile(mapFile);
    const ConversionPlan toTiles = test::PlanOf(game, Direction::MapToTiles, index);
    const SaveReport memoryReport =
        MapToTiles(toTiles, shown, memoryTiles, ExistingTileset(game, memoryTiles), memoryProgress, memoryMessages);
    const SaveReport streamReport = StreamMapToTiles(toTiles, mapFile, streamTiles, ExistingTileset(game, streamTiles),
                                                     streamProgress, streamMessages);
    EXPECT_EQ(ReadBytes(streamTiles), ReadBytes(memoryTiles));
    ExpectSameReports(streamReport, memoryReport);
    // The logs were not cleared after tiles-to-map, so this compares the messages of both
    // directions in sequence.
    EXPECT_EQ(streamMessages.Texts, memoryMessages.Texts);
    EXPECT_EQ(streamProgress.Calls.back(), "position 0");
}

// The cases: the profile's sizes, the picture's format and how the map file is stored.
const StreamCase Cases[] = {
    {.name = "Indexed1Bit", .bits = 1, .tileSize = 5, .mapWidth = 7, .mapHeight = 6, .tilesWidth = 3, .tilesHeight = 2},
    {.name = "Indexed4BitRle",
     .bits = 4,
     .tileSize = 4,
     .mapWidth = 6,
     .mapHeight = 5,
     .tilesWidth = 3,
     .tilesHeight = 3,
     .mapFile = MapFile::Rle},
    {.name = "Indexed4BitTopDownCutShort",
     .bits = 4,
     .tileSize = 3,
     .mapWidth = 5,
     .mapHeight = 4,
     .tilesWidth = 2,
     .tilesHeight = 2,
     .mapFile = MapFile::TopDown,
     .extraWidth = -4,
     .extraHeight = -2},
    {.name = "Indexed8BitRleOverBase",
     .bits = 8,
     .tileSize = 4,
     .mapWidth = 7,
     .mapHeight = 5,
     .tilesWidth = 3,
     .tilesHeight = 3,
     .mapFile = MapFile::Rle,
     .base = true},
    {.name = "Indexed8BitLargerPicture",
     .bits = 8,
     .tileSize = 4,
     .mapWidth = 6,
     .mapHeight = 4,
     .tilesWidth = 4,
     .tilesHeight = 2,
     .extraWidth = 9,
     .extraHeight = 7},
    {.name = "Indexed16Bit",
     .bits = 16,
     .tileSize = 4,
     .mapWidth = 5,
     .mapHeight = 5,
     .tilesWidth = 2,
     .tilesHeight = 3},
    {.name = "Indexed16BitMasksTopDown",
     .bits = 16,
     .customMasks = true,
     .tileSize = 3,
     .mapWidth = 6,
     .mapHeight = 4,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .mapFile = MapFile::TopDown,
     .extraHeight = -1,
     .base = true},
    {.name = "Indexed24BitCutShortOverBase",
     .bits = 24,
     .tileSize = 5,
     .mapWidth = 6,
     .mapHeight = 5,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .extraWidth = -7,
     .extraHeight = -3,
     .base = true},
    {.name = "Indexed24BitUnedited",
     .bits = 24,
     .tileSize = 4,
     .mapWidth = 8,
     .mapHeight = 6,
     .tilesWidth = 4,
     .tilesHeight = 4,
     .edits = false,
     .base = true},
    {.name = "Indexed32Bit",
     .bits = 32,
     .tileSize = 4,
     .mapWidth = 5,
     .mapHeight = 4,
     .tilesWidth = 2,
     .tilesHeight = 2,
     .mapFile = MapFile::TopDown},
    {.name = "Indexed32BitAlphaMask",
     .bits = 32,
     .customMasks = true,
     .tileSize = 2,
     .mapWidth = 6,
     .mapHeight = 6,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .extraWidth = 1,
     .extraHeight = -1,
     .base = true},
    {.name = "Sequential8BitRunsOutOfTiles",
     .bits = 8,
     .indexed = false,
     .tileSize = 4,
     .mapWidth = 5,
     .mapHeight = 4,
     .tilesWidth = 3,
     .tilesHeight = 2},
    {.name = "Sequential8BitOverBase",
     .bits = 8,
     .indexed = false,
     .tileSize = 4,
     .mapWidth = 3,
     .mapHeight = 4,
     .tilesWidth = 4,
     .tilesHeight = 4,
     .mapFile = MapFile::Rle,
     .base = true},
    {.name = "Sequential24BitToNearestColours",
     .bits = 24,
     .indexed = false,
     .tileSize = 4,
     .mapWidth = 4,
     .mapHeight = 3,
     .tilesWidth = 2,
     .tilesHeight = 4},
    {.name = "Sequential24BitCutShortOverBase",
     .bits = 24,
     .indexed = false,
     .tileSize = 5,
     .mapWidth = 4,
     .mapHeight = 4,
     .tilesWidth = 3,
     .tilesHeight = 3,
     .mapFile = MapFile::TopDown,
     .extraWidth = -3,
     .extraHeight = -6,
     .base = true},
    {.name = "Sequential4BitLargerPicture",
     .bits = 4,
     .indexed = false,
     .tileSize = 3,
     .mapWidth = 3,
     .mapHeight = 3,
     .tilesWidth = 2,
     .tilesHeight = 2,
     .extraWidth = 5,
     .extraHeight = 4},
    {.name = "Png1Bit",
     .bits = 1,
     .tileSize = 5,
     .mapWidth = 7,
     .mapHeight = 6,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .mapFile = MapFile::Png},
    {.name = "Png4BitOverBase",
     .bits = 4,
     .tileSize = 4,
     .mapWidth = 6,
     .mapHeight = 5,
     .tilesWidth = 3,
     .tilesHeight = 3,
     .mapFile = MapFile::Png,
     .base = true},
    {.name = "Png8BitLargerPicture",
     .bits = 8,
     .tileSize = 4,
     .mapWidth = 6,
     .mapHeight = 4,
     .tilesWidth = 4,
     .tilesHeight = 2,
     .mapFile = MapFile::Png,
     .extraWidth = 9,
     .extraHeight = 7},
    {.name = "Png16BitMasks",
     .bits = 16,
     .customMasks = true,
     .tileSize = 3,
     .mapWidth = 6,
     .mapHeight = 4,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .mapFile = MapFile::Png,
     .extraHeight = -1,
     .base = true},
    {.name = "Png24BitCutShort",
     .bits = 24,
     .tileSize = 5,
     .mapWidth = 6,
     .mapHeight = 5,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .mapFile = MapFile::Png,
     .extraWidth = -7,
     .extraHeight = -3},
    {.name = "Png32Bit",
     .bits = 32,
     .tileSize = 4,
     .mapWidth = 5,
     .mapHeight = 4,
     .tilesWidth = 2,
     .tilesHeight = 2,
     .mapFile = MapFile::Png},
    {.name = "Png32BitAlphaMask",
     .bits = 32,
     .customMasks = true,
     .tileSize = 2,
     .mapWidth = 6,
     .mapHeight = 6,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .mapFile = MapFile::Png,
     .extraWidth = 1,
     .extraHeight = -1,
     .base = true},
    {.name = "PngSequential8BitRunsOutOfTiles",
     .bits = 8,
     .indexed = false,
     .tileSize = 4,
     .mapWidth = 5,
     .mapHeight = 4,
     .tilesWidth = 3,
     .tilesHeight = 2,
     .mapFile = MapFile::Png},
};

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Cases, StreamedConversions, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// A failure part-way leaves the old file as it was and nothing beside it.
TEST(StreamedConversionErrors, KeepTheMessagesAndLeaveNoOutput)
{
    test::TempDir dir;
    const TGameInfo game =
        GameProfile({.TileSize = 4, .MapWidth = 4, .MapHeight = 3, .TilesWidth = 2, .TilesHeight = 2});
    const std::string tiles = dir.File("tiles.bmp");
    SaveRaster(test::TilesetRaster(8, 2, 2, 4), tiles);
    NoProgress progress;
    MessageLog messages;
    const ConversionPlan toMap = test::PlanOf(game, Direction::TilesToMap);
    const ConversionPlan toTiles = test::PlanOf(game, Direction::MapToTiles);

    // A map file cut short: the messages the loading of the whole picture gives.
    ASSERT_TRUE(StreamTilesToMap(toMap, tiles, dir.File("map.bmp"), progress, messages));
    std::vector<std::uint8_t> bytes = ReadBytes(dir.File("map.bmp"));
    ASSERT_GT(bytes.size(), 40u);
    // The map is 16 x 12 pixels at 8 bits, so this removes two and a half of its twelve 16-byte
    // rows from the end of the file while the header still promises them all.
    bytes.erase(bytes.end() - 40, bytes.end());
    test::WriteBytes(dir.File("short.bmp"), bytes);
    Picture whole;
    const std::string loading = test::ErrorOf([&] { whole.LoadFromFile(dir.File("short.bmp")); });
    // Ensures that loading really failed; otherwise two calls that both succeed would compare
    // equal below.
    EXPECT_NE(loading, "no error");
    const std::string before = test::ReadText(tiles);
    // The tileset is both base and output here, so a write begun before the error would show in
    // the comparison with its earlier contents.
    EXPECT_EQ(test::ErrorOf([&] {
                  StreamMapToTiles(toTiles, dir.File("short.bmp"), tiles, ExistingTileset(game, tiles), progress,
                                   messages);
              }),
              loading);
    EXPECT_EQ(test::ReadText(tiles), before);
    // No map.txt exists in the directory, and the streamed path must report that just as loading
    // the picture does.
    EXPECT_EQ(test::ErrorOf(
                  [&] { StreamMapToTiles(toTiles, dir.File("map.txt"), tiles, BaseTileset{}, progress, messages); }),
              test::ErrorOf([&] { whole.LoadFromFile(dir.File("map.txt")); }));

    // A map that cannot be created.
    EXPECT_EQ(test::ErrorOf([&] { StreamTilesToMap(toMap, tiles, dir.File("none/map.bmp"), progress, messages); }),
              "Cannot create file " + dir.File("none/map.bmp"));
    // Counts every entry in the directory, so a leftover temporary file or a newly made "none"
    // folder would raise the number.
    const std::size_t files = static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), {}));
    EXPECT_EQ(files, 3u);  // tiles.bmp, map.bmp, short.bmp
}

}  // namespace
}  // namespace tesselvar
