#include "conversion/Conversions.h"

#include "conversion/CopyBatch.h"
#include "conversion/PaintedCells.h"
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

// Writes the tileset, unless it is the base itself, unchanged, about to be written over its own file.
void SaveTileset(const Picture& tiles, const Raster* baseRaster, const PaintedCells& cells, const BaseTileset& base,
                 const std::string& TilesFileName)
{
    if (baseRaster && !cells.TilesChanged() && base.fileName == TilesFileName)
        return;
    tiles.SaveToFile(TilesFileName);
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
        std::vector<std::uint8_t> index = ReadIndexTable(IndexFileName);
        const Raster& tiles = RasterOf(tilesPicture);
        Picture mapPicture = NewMap(profile, tiles, MapHandle);
        Raster& map = *mapPicture.Bitmap();
        StartProgress(profile, progress);
        CopyBatch copies(profile, tiles, map, CopyDirection::TilesToMap);
        IndexedWalk(
            profile, index.data(), index.size(),
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                copies.Add(mx, my, tx, ty);
            },
            [&] { progress.StepIt(); });
        copies.Flush();
        std::vector<std::uint8_t>().swap(index);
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
            profile,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                copies.Add(mx, my, tx, ty);
            },
            [&] { progress.StepIt(); },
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

SaveReport MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                             const std::string& IndexFileName, const BaseTileset& base, ProgressDisplay& progress)
{
    return Guarded([&] {
        const TGameInfo profile = game;
        CheckProfile(profile);
        std::vector<std::uint8_t> index = ReadIndexTable(IndexFileName);
        const Raster& map = RasterOf(shownMap);
        const Raster* baseRaster = BaseRaster(base, profile);
        Picture tilesPicture(std::make_shared<Raster>(
            baseRaster ? *baseRaster
                       : NewCompatibleRaster(map, TilesPixelsWide(profile), TilesPixelsHigh(profile))));
        Raster& tiles = *tilesPicture.Bitmap();
        StartProgress(profile, progress);
        PaintedCells cells(profile, map, tiles, baseRaster);
        IndexedWalk(
            profile, index.data(), index.size(),
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { cells.Add(mx, my, tx, ty); },
            [&] { progress.StepIt(); });
        std::vector<std::uint8_t>().swap(index);
        SaveReport report = cells.Finish();
        SaveTileset(tilesPicture, baseRaster, cells, base, TilesFileName);
        tilesPicture.Clear();
        progress.SetPosition(0);
        return report;
    });
}

SaveReport MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                                const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages)
{
    return Guarded([&] {
        const TGameInfo profile = game;
        CheckSequentialProfile(profile);
        const Raster& map = RasterOf(shownMap);
        const Raster* baseRaster = BaseRaster(base, profile);
        Picture tilesPicture;
        if (baseRaster) {
            tilesPicture.SetBitmap(std::make_shared<Raster>(*baseRaster));
        } else {
            tilesPicture.SetBitmap(std::make_shared<Raster>(
                NewCompatibleRaster(RasterOf(tilesPicture), TilesPixelsWide(profile), TilesPixelsHigh(profile))));
            ChangeTo8Bits(*tilesPicture.Bitmap());
            TakeColorTable(*tilesPicture.Bitmap(), map);
        }
        Raster& tiles = *tilesPicture.Bitmap();
        StartProgress(profile, progress);
        PaintedCells cells(profile, map, tiles, baseRaster);
        SequentialWalk(
            profile,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { cells.Add(mx, my, tx, ty); },
            [&] { progress.StepIt(); },
            [&] {
                cells.Flush();
                messages.ShowMessage(OutOfTilesMessage);
            });
        SaveReport report = cells.Finish();
        SaveTileset(tilesPicture, baseRaster, cells, base, TilesFileName);
        tilesPicture.Clear();
        progress.SetPosition(0);
        return report;
    });
}

void MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                       const std::string& IndexFileName, ProgressDisplay& progress)
{
    MapToTilesIndexed(game, shownMap, TilesFileName, IndexFileName, BaseTileset{}, progress);
}

void MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                          ProgressDisplay& progress, MessageSink& messages)
{
    MapToTilesSequential(game, shownMap, TilesFileName, BaseTileset{}, progress, messages);
}

}  // namespace tesselvar
