// The streamed conversions hold what their inputs justify and no more: tiles-to-map
// the tileset, the index table's useful entries and one band, however many cells the
// profile's map has; the pairs of a band are made when it is written. Save As Tileset
// (map-to-tiles), streamed or in memory, holds state per tile and per painted cell.
#include "conversion/ConversionFixtures.h"
#include "conversion/Conversions.h"
#include "conversion/StreamedConversions.h"
#include "support/Counters.h"
#include "support/PeakMemory.h"
#include "support/TestSupport.h"

#include "conversion/BaseTileset.h"
#include "conversion/SaveReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tesselvar {
namespace {

using test::GameProfile;
using test::MessageLog;
using test::ProgressLog;
using test::ReadBytes;

TEST(StreamedTilesToMap, HoldsTheTilesetTheIndexTableAndABand)
{
    constexpr std::int32_t Cells = 2048;  // a side of the map: 4 Mi cells of 1 pixel
    struct Case {
        const char* name;
        bool indexed;
        bool topDown;  // the map written as PNG, top row first
    } const cases[] = {
        {"indexed", true, false},
        {"indexed, PNG", true, true},
        {"sequential, out of tiles", false, false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGameInfo game = GameProfile({.TileSize = 1,
                                            .MapWidth = Cells,
                                            .MapHeight = Cells,
                                            .TilesWidth = 64,
                                            .TilesHeight = 64,
                                            .IndexTable = c.indexed,
                                            .IndexSize = 1});
        const std::string tiles = dir.File("tiles.bmp");
        const std::string index = c.indexed ? dir.File("index.tbl") : std::string();
        test::SaveRaster(test::TilesetRaster(8, 64, 64, 1), tiles);
        std::vector<std::uint8_t> table;
        if (c.indexed) {
            for (std::int32_t k = 0; k < Cells * Cells; ++k)
                table.push_back(static_cast<std::uint8_t>(k * 7 + k / 5));
            test::WriteBytes(index, table);
        }
        const ConversionPlan plan = test::PlanOf(game, Direction::TilesToMap, index);
        const std::string extension = c.topDown ? ".png" : ".bmp";
        const std::string streamMap = dir.File("stream" + extension), memoryMap = dir.File("memory" + extension);

        test::StepCount streamProgress;  // counters: a log would grow with the map
        test::MessageCount streamMessages;
        ProgressLog memoryProgress;
        MessageLog memoryMessages;
        {
            const test::PeakMemory peak;
            ASSERT_TRUE(StreamTilesToMap(plan, tiles, streamMap, streamProgress, streamMessages));
            const std::uint64_t tileset = 64 * 64 + 1024;  // pixels and colour table
            const std::uint64_t band = Cells;
            const std::uint64_t justified = tileset + table.size() + 4 * band + (std::uint64_t{1} << 20);
            EXPECT_LE(peak.Bytes(), justified) << "bytes held at most";
        }
        RasterHandle handle;
        {
            const test::PeakMemory peak;
            TilesToMap(plan, tiles, handle, memoryProgress, memoryMessages).SaveToFile(memoryMap);
            EXPECT_GE(peak.Bytes(), std::uint64_t{Cells} * Cells) << "the window's path holds the whole map";
        }
        EXPECT_EQ(ReadBytes(streamMap), ReadBytes(memoryMap));
        EXPECT_EQ(streamMessages.count, memoryMessages.Texts.size());
        EXPECT_EQ(streamMessages.count, c.indexed ? 0u : Cells * Cells / 64 - 64);
        EXPECT_EQ(streamProgress.steps, std::uint64_t{Cells});  // a step a band
    }
}

// TileSize 1 over 4 Mi cells of a 64 x 64 tileset, three of them painted: the cut holds
// the tileset, the index table's useful entries, a band, a row's pairs, what it keeps per
// tile and per painted cell, and its report, far less than a few bytes per cell; both
// paths agree.
TEST(SaveAsTileset, HoldsStatePerTileAndPerPaintedCell)
{
    constexpr std::int32_t Cells = 2048, TilesSide = 64;
    const TGameInfo game = GameProfile({.TileSize = 1,
                                        .MapWidth = Cells,
                                        .MapHeight = Cells,
                                        .TilesWidth = TilesSide,
                                        .TilesHeight = TilesSide,
                                        .IndexTable = true,
                                        .IndexSize = 1});
    test::TempDir dir;
    const std::string tiles = dir.File("tiles.bmp"), index = dir.File("index.tbl"), mapFile = dir.File("map.bmp");
    test::SaveRaster(test::TilesetRaster(8, TilesSide, TilesSide, 1), tiles);
    std::vector<std::uint8_t> table;
    for (std::int32_t k = 0; k < Cells * Cells; ++k)
        table.push_back(static_cast<std::uint8_t>(k * 7 + k / 5));
    test::WriteBytes(index, table);
    {
        RasterHandle handle;
        NoProgress progress;
        NoMessages none;
        Picture map = TilesToMap(test::PlanOf(game, Direction::TilesToMap, index), tiles, handle, progress, none);
        for (const auto& [x, y] : {std::pair{5, 7}, std::pair{100, 2000}, std::pair{Cells - 1, Cells - 1}})
            map.Bitmap()->Row(y)[x] = 0;  // no tile holds colour 0
        map.SaveToFile(mapFile);
    }
    Picture shown;
    shown.LoadFromFile(mapFile);
    const ConversionPlan plan = test::PlanOf(game, Direction::MapToTiles, index);
    const std::uint64_t tileset = TilesSide * TilesSide + 1024, tileCount = TilesSide * TilesSide;
    const std::uint64_t justified = 8 * tileset + table.size() + 64 * tileCount + 32 * Cells + (std::uint64_t{1} << 20);
    for (const bool withBase : {false, true}) {
        SCOPED_TRACE(withBase ? "over a base" : "no base");
        const std::string streamTiles = dir.File("stream-tiles.bmp"), memoryTiles = dir.File("memory-tiles.bmp");
        const BaseTileset base = withBase ? RequiredTileset(game, tiles) : BaseTileset{};
        NoProgress progress;
        test::MessageCount streamMessages, memoryMessages;
        SaveReport streamReport, memoryReport;
        std::uint64_t streamPeak = 0, memoryPeak = 0;  // the latter beside the shown map
        {
            const test::PeakMemory peak;
            streamReport = StreamMapToTiles(plan, mapFile, streamTiles, base, progress, streamMessages);
            streamPeak = peak.Bytes();
        }
        {
            const test::PeakMemory peak;
            memoryReport = MapToTiles(plan, shown, memoryTiles, base, progress, memoryMessages);
            memoryPeak = peak.Bytes();
        }
        // The report names every painted cell of a conflicting tile: found, sorted and listed.
        std::uint64_t reported = 0;
        for (const TileConflict& conflict : streamReport.Conflicts)
            reported += conflict.Cells.size();
        EXPECT_LE(streamPeak, justified + 64 * reported) << "bytes held at most, streamed";
        EXPECT_LE(memoryPeak, justified + 64 * reported) << "bytes held at most, in memory";
        EXPECT_EQ(ReadBytes(streamTiles), ReadBytes(memoryTiles));
        EXPECT_EQ(ReportCsv(streamReport), ReportCsv(memoryReport));
        EXPECT_EQ(streamReport.Conflicts.size(), withBase ? 0u : 3u);  // else each painted tile's cells differ
        EXPECT_EQ(streamMessages.count, 0u);
        EXPECT_EQ(memoryMessages.count, 0u);
    }
}

// A sequential profile of 2^31 - 1 by 2^31 - 1 cells of 1 pixel over a tileset of one
// tile, cut from a 1-pixel map: the walk says "Error!" 2^31 - 2 times, worked out in
// a few calls instead of stepped through one by one, on both paths.
TEST(HugeSequentialMap, CountsItsMessagesInAFewCalls)
{
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const TGameInfo game =
        GameProfile({.TileSize = 1, .MapWidth = most, .MapHeight = most, .TilesWidth = 1, .TilesHeight = 1});
    test::TempDir dir;
    const std::string mapFile = dir.File("map.bmp");
    test::SaveRaster(test::TilesetRaster(8, 1, 1, 1), mapFile);
    const ConversionPlan plan = test::PlanOf(game, Direction::MapToTiles);
    const std::uint64_t messages = (std::uint64_t{1} << 31) - 2;  // after the wraps to rows 2 .. 2^31 - 1

    test::MessageCount streamed;
    NoProgress progress;
    StreamMapToTiles(plan, mapFile, dir.File("streamed.bmp"), BaseTileset{}, progress, streamed);
    EXPECT_EQ(streamed.count, messages);
    EXPECT_LE(streamed.calls, 4u);

    test::MessageCount inMemory;
    Picture shown;
    shown.LoadFromFile(mapFile);
    MapToTiles(plan, shown, dir.File("memory.bmp"), BaseTileset{}, progress, inMemory);
    EXPECT_EQ(inMemory.count, messages);
    EXPECT_LE(inMemory.calls, 4u);
    EXPECT_EQ(ReadBytes(dir.File("streamed.bmp")), ReadBytes(dir.File("memory.bmp")));
}

}  // namespace
}  // namespace tesselvar
