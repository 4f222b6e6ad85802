// The index table through both walks and the four conversions, on small profiles
// and pictures drawn from the input: each conversion (batched copies, the walks
// passing over what copies nothing, only the useful part of the table read)
// against a reference that copies pixel by pixel in the order of the cell-by-cell
// walks of the tests (support/CellByCellWalks.h, written apart from the library's);
// and the same conversion streamed band by band, as the command line runs it; map to
// tiles over a base tileset streamed against the same in memory.
#include "FuzzSupport.h"
#include "conversion/BaseTileset.h"
#include "conversion/Conversions.h"
#include "conversion/SaveReport.h"
#include "conversion/SquareCopy.h"
#include "conversion/StreamedConversions.h"
#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Picture.h"
#include "support/CellByCellWalks.h"
#include "support/Counters.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tesselvar;
using fuzz::Finding;

namespace {

using test::MessageCount;
using test::StepCount;

struct Outcome {
    std::optional<Raster> raster;  // the map built, or the tileset written (empty: none written)
    std::string error;
    std::uint64_t steps = 0;
    std::uint64_t messages = 0;
};

// A raster whose every pixel byte tells where it lies.
Raster Patterned(std::int32_t width, std::int32_t height, int bits, std::uint8_t seed)
{
    Raster r = NewRaster(width, height, bits);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::size_t i = 0; i < r.Stride; ++i)
            r.Row(y)[i] = static_cast<std::uint8_t>(seed + y * 31 + i * 7);
    if (bits == 8)
        for (std::size_t i = 0; i < r.ColorTable.size(); ++i)
            r.ColorTable[i] = RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                      static_cast<std::uint8_t>(255 - i), 0};
    return r;
}

void Compare(const Outcome& got, const Outcome& want, const char* what)
{
    if (got.error != want.error)
        Finding(std::string(what) + ": error \"" + got.error + "\", reference \"" + want.error + "\"");
    if (got.steps != want.steps)
        Finding(std::string(what) + ": " + std::to_string(got.steps) + " progress steps, reference " +
                std::to_string(want.steps));
    if (got.messages != want.messages)
        Finding(std::string(what) + ": " + std::to_string(got.messages) + " messages, reference " +
                std::to_string(want.messages));
    if (got.raster.has_value() != want.raster.has_value())
        Finding(std::string(what) + ": a picture on one side only");
    if (got.raster &&
        (got.raster->Width != want.raster->Width || got.raster->Height != want.raster->Height ||
         got.raster->BitsPerPixel != want.raster->BitsPerPixel || got.raster->Pixels != want.raster->Pixels))
        Finding(std::string(what) + ": pixels differ from the reference");
}

template <typename Body>
void Run(Outcome& outcome, Body&& body)
{
    try {
        body();
    } catch (const Error& e) {
        outcome.error = e.what();
    }
}

std::optional<Raster> Written(const std::string& file)
{
    if (!std::filesystem::exists(file))
        return std::nullopt;
    Raster r = ReadBmpFile(file);
    std::filesystem::remove(file);
    return r;
}

// The tileset a sequential map-to-tiles starts from: 8 bits, the map's colour table
// where the map has one (pixels that would point past it start at its first entry).
Raster SequentialTileset(const TGameInfo& game, const Raster& map)
{
    Raster tiles = NewCompatibleRaster(Raster{}, game.TilesWidth * game.TileSize, game.TilesHeight * game.TileSize);
    ChangeTo8Bits(tiles);
    if (map.BitsPerPixel <= 8 && !map.ColorTable.empty()) {
        tiles.ColorTable = map.ColorTable;
        if (!tiles.Pixels.empty() && tiles.Pixels.front() >= tiles.ColorTable.size())
            std::fill(tiles.Pixels.begin(), tiles.Pixels.end(), std::uint8_t{0});
    }
    return tiles;
}

// The streamed conversion of the same direction, to the files it writes: the same
// picture, error and messages as the reference (its progress counts bands).
Outcome Streamed(TGameInfo game, bool indexed, bool toMap, const std::string& tilesFile, const std::string& indexFile,
                 const std::string& mapFile, const std::string& outFile, const Outcome& want)
{
    game.IndexTable = indexed;
    Outcome got;
    NoProgress progress;
    MessageCount messages;
    Run(got, [&] {
        const ConversionPlan plan = ConversionPlan::Checked(game, toMap ? Direction::TilesToMap : Direction::MapToTiles,
                                                            indexed ? std::optional(indexFile) : std::nullopt);
        if (toMap)
            StreamTilesToMap(plan, tilesFile, outFile, progress, messages);
        else
            StreamMapToTiles(plan, mapFile, outFile, BaseTileset{}, progress, messages);
    });
    got.messages = messages.count;
    got.steps = want.steps;
    if (got.error.empty())
        got.raster = Written(outFile);
    std::filesystem::remove(outFile);
    return got;
}

// Map to tiles over a base tileset (baseFile, of the profile's tileset size), in memory
// and streamed: the same tileset, error, messages and report.
void CompareOverBase(TGameInfo game, bool indexed, const Picture& shownMap, const std::string& baseFile,
                     const std::string& indexFile, const std::string& mapFile, const std::string& outFile)
{
    game.IndexTable = indexed;
    const auto convert = [&](bool streamed) {
        Outcome outcome;
        NoProgress progress;
        MessageCount messages;
        std::string report;
        Run(outcome, [&] {
            const ConversionPlan plan =
                ConversionPlan::Checked(game, Direction::MapToTiles, indexed ? std::optional(indexFile) : std::nullopt);
            const BaseTileset base = ExistingTileset(game, baseFile);
            report = ReportCsv(streamed ? StreamMapToTiles(plan, mapFile, outFile, base, progress, messages)
                                        : MapToTiles(plan, shownMap, outFile, base, progress, messages));
        });
        outcome.messages = messages.count;
        if (outcome.error.empty())
            outcome.raster = Written(outFile);
        std::filesystem::remove(outFile);
        return std::make_pair(outcome, report);
    };
    const auto memory = convert(false);
    const auto streamed = convert(true);
    Compare(streamed.first, memory.first,
            indexed ? "map to tiles over a base, indexed, streamed" : "map to tiles over a base, sequential, streamed");
    if (streamed.second != memory.second)
        Finding("map to tiles over a base: the streamed report differs:\n" + streamed.second + "\nagainst\n" +
                memory.second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    TGameInfo game;
    game.Name = "Fuzz";
    game.TileSize = in.Range(1, 4);
    game.MapWidth = in.Range(1, 6);
    game.MapHeight = in.Range(1, 6);
    game.TilesWidth = in.Range(0, 5);
    game.TilesHeight = in.Range(1, 5);
    game.IndexSize = in.Range(1, 5);
    // One byte: the pixel format, and which conversion this input runs (one per input keeps
    // an input cheap; the inputs reach all six): tiles to map indexed (0) and sequential (2),
    // map to tiles indexed (1) and sequential (3), each of those over a base (4, 5).
    const std::uint8_t choice = in.Next();
    const int bits = choice % 2 ? 24 : 8;
    const int conversion = (choice / 2) % 6;
    const bool toMap = conversion == 0 || conversion == 2;
    // Pictures a little smaller or larger than the profile says, partial squares included.
    const std::int32_t tilesWidth = std::max(1, game.TilesWidth * game.TileSize + in.Range(-3, 3));
    const std::int32_t tilesHeight = std::max(1, game.TilesHeight * game.TileSize + in.Range(-3, 3));
    const std::int32_t mapWidth = std::max(1, game.MapWidth * game.TileSize + in.Range(-3, 3));
    const std::int32_t mapHeight = std::max(1, game.MapHeight * game.TileSize + in.Range(-3, 3));
    const std::vector<std::uint8_t> table(in.Rest(), in.Rest() + in.RestSize());

    const std::string indexFile = fuzz::ScratchFile("index.tbl");
    const std::string tilesFile = fuzz::ScratchFile("tiles.bmp");
    const std::string outFile = fuzz::ScratchFile("out.bmp");
    fuzz::WriteFile(indexFile, table.data(), table.size());
    Raster tiles;
    if (toMap) {
        WriteBmpFile(Patterned(tilesWidth, tilesHeight, bits, 1), tilesFile);
        tiles = ReadBmpFile(tilesFile);
    }
    const Raster shown = Patterned(mapWidth, mapHeight, bits, 101);
    const Picture shownMap(std::make_shared<Raster>(shown));
    const std::string mapFile = fuzz::ScratchFile("map.bmp");
    const std::string baseFile = fuzz::ScratchFile("base.bmp");
    if (!toMap)
        WriteBmpFile(shown, mapFile);
    if (!toMap && game.TilesWidth >= 1)
        WriteBmpFile(Patterned(game.TilesWidth * game.TileSize, game.TilesHeight * game.TileSize, bits, 51), baseFile);

    // Tiles to map, indexed.
    if (conversion == 0) {
        Outcome got;
        StepCount progress;
        RasterHandle handle;
        Run(got, [&] { got.raster = *TilesToMapIndexed(game, tilesFile, indexFile, handle, progress).Bitmap(); });
        got.steps = progress.steps;
        Outcome want;
        Raster map = NewCompatibleRaster(tiles, game.MapWidth * game.TileSize, game.MapHeight * game.TileSize);
        Run(want, [&] {
            test::CellByCellIndexed(
                game, table,
                [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                    test::CellByCellCopy(game, tiles, tx, ty, map, mx, my);
                },
                [&] { ++want.steps; });
            want.raster = map;
        });
        Compare(got, want, "tiles to map, indexed");
        Compare(Streamed(game, true, true, tilesFile, indexFile, mapFile, outFile, want), want,
                "tiles to map, indexed, streamed");
    }
    // Map to tiles, indexed.
    if (conversion == 1) {
        Outcome got;
        StepCount progress;
        Run(got, [&] { MapToTilesIndexed(game, shownMap, outFile, indexFile, progress); });
        got.steps = progress.steps;
        if (got.error.empty())
            got.raster = Written(outFile);
        Outcome want;
        Raster out = NewCompatibleRaster(shown, game.TilesWidth * game.TileSize, game.TilesHeight * game.TileSize);
        Run(want, [&] {
            test::CellByCellIndexed(
                game, table,
                [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                    test::CellByCellCopy(game, shown, mx, my, out, tx, ty);
                },
                [&] { ++want.steps; });
            if (!out.Empty())
                want.raster = out;
        });
        std::filesystem::remove(outFile);
        Compare(got, want, "map to tiles, indexed");
        Compare(Streamed(game, true, false, tilesFile, indexFile, mapFile, outFile, want), want,
                "map to tiles, indexed, streamed");
    }
    if (conversion == 4 && game.TilesWidth >= 1)
        CompareOverBase(game, true, shownMap, baseFile, indexFile, mapFile, outFile);
    if (game.TilesWidth < 1)
        return 0;  // the sequential conversions refuse such a profile before they start
    // Tiles to map, sequential.
    if (conversion == 2) {
        Outcome got;
        StepCount progress;
        MessageCount messages;
        RasterHandle handle;
        Run(got, [&] { got.raster = *TilesToMapSequential(game, tilesFile, handle, progress, messages).Bitmap(); });
        got.steps = progress.steps;
        got.messages = messages.count;
        Outcome want;
        Raster map = NewCompatibleRaster(tiles, game.MapWidth * game.TileSize, game.MapHeight * game.TileSize);
        test::CellByCellSequential(
            game,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                test::CellByCellCopy(game, tiles, tx, ty, map, mx, my);
            },
            [&] { ++want.steps; }, [&] { ++want.messages; });
        want.raster = map;
        Compare(got, want, "tiles to map, sequential");
        Compare(Streamed(game, false, true, tilesFile, indexFile, mapFile, outFile, want), want,
                "tiles to map, sequential, streamed");
    }
    // Map to tiles, sequential.
    if (conversion == 3) {
        Outcome got;
        StepCount progress;
        MessageCount messages;
        Run(got, [&] { MapToTilesSequential(game, shownMap, outFile, progress, messages); });
        got.steps = progress.steps;
        got.messages = messages.count;
        if (got.error.empty())
            got.raster = Written(outFile);
        Outcome want;
        Raster out = SequentialTileset(game, shown);
        // A 24-bit map reduced to the 8-bit tileset takes the nearest colours: that copy is the library's.
        const bool sameFormat = SameFormat(shown, out);
        test::CellByCellSequential(
            game,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                if (sameFormat)
                    test::CellByCellCopy(game, shown, mx, my, out, tx, ty);
                else
                    CopySquare(game, shown, mx, my, out, tx, ty);
            },
            [&] { ++want.steps; }, [&] { ++want.messages; });
        want.raster = out;
        Compare(got, want, "map to tiles, sequential");
        Compare(Streamed(game, false, false, tilesFile, indexFile, mapFile, outFile, want), want,
                "map to tiles, sequential, streamed");
    }
    if (conversion == 5)
        CompareOverBase(game, false, shownMap, baseFile, indexFile, mapFile, outFile);
    return 0;
}
