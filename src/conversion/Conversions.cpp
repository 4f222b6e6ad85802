#include "conversion/Conversions.h"

#include "conversion/CopyBatch.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "platform/Errors.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tesselvar {

namespace {

const char* const OutOfTilesMessage = "Error!";

// Runs a conversion, reporting a failed allocation as the program's out-of-memory error.
template <typename Body>
auto Guarded(Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        throw Error(Messages::OutOfMemory);
    }
}

const Raster& RasterOf(const Picture& picture)
{
    static const Raster empty;
    return picture.Bitmap() ? *picture.Bitmap() : empty;
}

std::int32_t MapPixelsWide(const TGameInfo& game) { return game.MapWidth * game.TileSize; }
std::int32_t MapPixelsHigh(const TGameInfo& game) { return game.MapHeight * game.TileSize; }
std::int32_t TilesPixelsWide(const TGameInfo& game) { return game.TilesWidth * game.TileSize; }
std::int32_t TilesPixelsHigh(const TGameInfo& game) { return game.TilesHeight * game.TileSize; }

Picture LoadTileset(const std::string& fileName)
{
    Picture tiles;
    tiles.LoadFromFile(fileName);
    return tiles;
}

// The map raster, in the tileset's format and colour table; the caller's handle names it at once.
Picture NewMap(const TGameInfo& game, const Raster& tiles, RasterHandle& MapHandle)
{
    auto map = std::make_shared<Raster>(NewCompatibleRaster(tiles, MapPixelsWide(game), MapPixelsHigh(game)));
    MapHandle = map;
    return Picture(std::move(map));
}

// The sequential walk takes tiles row by row: a tileset without columns has none to give.
void CheckSequentialProfile(const TGameInfo& game)
{
    CheckProfile(game);
    if (game.TilesWidth < 1)
        throw Error("The game profile \"" + game.Name + "\" has TilesWidth " + std::to_string(game.TilesWidth) +
                    "; it must be at least 1 to take the tiles in order");
}

// The map's colour table in place of the general-purpose one; pixels that would
// then point past the table start at its first entry.
void TakeColorTable(Raster& tiles, const Raster& map)
{
    if (map.BitsPerPixel > 8 || map.ColorTable.empty())
        return;
    tiles.ColorTable = map.ColorTable;
    if (!tiles.Pixels.empty() && tiles.Pixels.front() >= tiles.ColorTable.size())
        std::fill(tiles.Pixels.begin(), tiles.Pixels.end(), std::uint8_t{0});
}

void StartProgress(const TGameInfo& game, ProgressDisplay& progress)
{
    progress.SetMax(game.MapWidth);
    progress.SetStep(1);
}

}  // namespace

Picture TilesToMapIndexed(const TGameInfo& game, const std::string& TilesFileName, const std::string& IndexFileName,
                          RasterHandle& MapHandle, ProgressDisplay& progress)
{
    return Guarded([&] {
        const TGameInfo profile = game;
        CheckProfile(profile);
        Picture tilesPicture = LoadTileset(TilesFileName);
        const Raster& tiles = RasterOf(tilesPicture);
        const CopyReach reach = ReachOf(profile, MapPixelsWide(profile), MapPixelsHigh(profile), tiles.Width, tiles.Height);
        IndexTable index = ReadIndexTable(IndexFileName, profile, reach.MapColumns, reach.MapRows);
        Picture mapPicture = NewMap(profile, tiles, MapHandle);
        Raster& map = *mapPicture.Bitmap();
        StartProgress(profile, progress);
        CopyBatch copies(profile, tiles, map, CopyDirection::TilesToMap);
        IndexedWalk(
            profile, index.View(), reach,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                copies.Add(mx, my, tx, ty);
            },
            [&](std::uint64_t columns) { progress.StepBy(columns); });
        copies.Flush();
        std::vector<std::uint8_t>().swap(index.Bytes);
        tilesPicture.Clear();
        progress.SetPosition(0);
        return mapPicture;
    });
}

Picture TilesToMapSequential(const TGameInfo& game, const std::string& TilesFileName, RasterHandle& MapHandle,
                             ProgressDisplay& progress, MessageSink& messages)
{
    return Guarded([&] {
        const TGameInfo profile = game;
        CheckSequentialProfile(profile);
        Picture tilesPicture = LoadTileset(TilesFileName);
        const Raster& tiles = RasterOf(tilesPicture);
        StartProgress(profile, progress);
        Picture mapPicture = NewMap(profile, tiles, MapHandle);
        Raster& map = *mapPicture.Bitmap();
        CopyBatch copies(profile, tiles, map, CopyDirection::TilesToMap);
        SequentialWalk(
            profile, ReachOf(profile, map.Width, map.Height, tiles.Width, tiles.Height),
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                copies.Add(mx, my, tx, ty);
            },
            [&](std::uint64_t columns) { progress.StepBy(columns); },
            [&] {
                copies.Flush();
                messages.ShowMessage(OutOfTilesMessage);
            });
        copies.Flush();
        tilesPicture.Clear();
        progress.SetPosition(0);
        return mapPicture;
    });
}

void MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                       const std::string& IndexFileName, ProgressDisplay& progress)
{
    Guarded([&] {
        const TGameInfo profile = game;
        CheckProfile(profile);
        const Raster& map = RasterOf(shownMap);
        const CopyReach reach =
            ReachOf(profile, map.Width, map.Height, TilesPixelsWide(profile), TilesPixelsHigh(profile));
        IndexTable index = ReadIndexTable(IndexFileName, profile, reach.MapColumns, reach.MapRows);
        Picture tilesPicture(
            std::make_shared<Raster>(NewCompatibleRaster(map, TilesPixelsWide(profile), TilesPixelsHigh(profile))));
        Raster& tiles = *tilesPicture.Bitmap();
        StartProgress(profile, progress);
        CopyBatch copies(profile, map, tiles, CopyDirection::MapToTiles);
        IndexedWalk(
            profile, index.View(), reach,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                copies.Add(mx, my, tx, ty);
            },
            [&](std::uint64_t columns) { progress.StepBy(columns); });
        copies.Flush();
        tilesPicture.SaveToFile(TilesFileName);
        std::vector<std::uint8_t>().swap(index.Bytes);
        tilesPicture.Clear();
        progress.SetPosition(0);
    });
}

void MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                          ProgressDisplay& progress, MessageSink& messages)
{
    Guarded([&] {
        const TGameInfo profile = game;
        CheckSequentialProfile(profile);
        const Raster& map = RasterOf(shownMap);
        Picture tilesPicture;
        tilesPicture.SetBitmap(std::make_shared<Raster>(
            NewCompatibleRaster(RasterOf(tilesPicture), TilesPixelsWide(profile), TilesPixelsHigh(profile))));
        Raster& tiles = *tilesPicture.Bitmap();
        ChangeTo8Bits(tiles);
        TakeColorTable(tiles, map);
        StartProgress(profile, progress);
        CopyBatch copies(profile, map, tiles, CopyDirection::MapToTiles);
        SequentialWalk(
            profile, ReachOf(profile, map.Width, map.Height, tiles.Width, tiles.Height),
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                copies.Add(mx, my, tx, ty);
            },
            [&](std::uint64_t columns) { progress.StepBy(columns); },
            [&] {
                copies.Flush();
                messages.ShowMessage(OutOfTilesMessage);
            });
        copies.Flush();
        tilesPicture.SaveToFile(TilesFileName);
        tilesPicture.Clear();
        progress.SetPosition(0);
    });
}

}  // namespace tesselvar
