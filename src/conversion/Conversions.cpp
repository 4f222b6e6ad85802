#include "conversion/Conversions.h"

#include "conversion/CopyBatch.h"
#include "conversion/PaintedCells.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "platform/Errors.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tesselvar {

namespace {

const char* const OutOfTilesMessage = "Error!";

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

// The indexed walk never says "Error!".
class NoMessages final : public MessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

// The one walk of every conversion: the indexed walk over index when there is one,
// else the sequential walk, each passing over pairs outside reach that copy nothing.
// The progress display steps once per completed map column; before each "Error!"
// the copies gathered so far are made (flush).
template <typename PairFn, typename FlushFn>
void Walk(const TGameInfo& profile, const IndexTable* index, const CopyReach& reach, ProgressDisplay& progress,
          MessageSink& messages, PairFn&& pair, FlushFn&& flush)
{
    progress.SetMax(profile.MapWidth);
    progress.SetStep(1);
    const auto columnsDone = [&](std::uint64_t columns) { progress.StepBy(columns); };
    if (index) {
        IndexedWalk(profile, index->View(), reach, pair, columnsDone);
        return;
    }
    SequentialWalk(profile, reach, pair, columnsDone, [&] {
        flush();
        messages.ShowMessage(OutOfTilesMessage);
    });
}

// Both ways from a tileset file to a map picture: check the profile, load the
// tileset, read the index table (indexed), make the map raster, walk, copy.
Picture BuildMap(const TGameInfo& game, const std::string& TilesFileName, const std::string* IndexFileName,
                 RasterHandle& MapHandle, ProgressDisplay& progress, MessageSink& messages)
{
    return WithOutOfMemoryError([&] {
        const TGameInfo profile = game;
        CheckProfile(profile, IndexFileName ? ConversionKind::TilesToMapIndexed : ConversionKind::TilesToMapSequential);
        Picture tilesPicture = LoadTileset(TilesFileName);
        const Raster& tiles = RasterOf(tilesPicture);
        const CopyReach reach =
            ReachOf(profile, MapPixelsWide(profile), MapPixelsHigh(profile), tiles.Width, tiles.Height);
        IndexTable index;
        if (IndexFileName)
            index = ReadIndexTable(*IndexFileName, profile, reach.MapColumns, reach.MapRows);
        Picture mapPicture = NewMap(profile, tiles, MapHandle);
        CopyBatch copies(profile, tiles, *mapPicture.Bitmap(), CopyDirection::TilesToMap);
        Walk(
            profile, IndexFileName ? &index : nullptr, reach, progress, messages,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { copies.Add(mx, my, tx, ty); },
            [&] { copies.Flush(); });
        copies.Flush();
        std::vector<std::uint8_t>().swap(index.Bytes);
        tilesPicture.Clear();
        progress.SetPosition(0);
        return mapPicture;
    });
}

// The tileset raster a cut starts from: a copy of the base; else, indexed, one in
// the shown map's format, and, sequential, 8 bits per pixel with the map's colour
// table or the general-purpose one.
Picture NewTileset(const TGameInfo& profile, const Raster& map, const Raster* baseRaster, bool indexed)
{
    if (baseRaster)
        return Picture(std::make_shared<Raster>(*baseRaster));
    if (indexed)
        return Picture(
            std::make_shared<Raster>(NewCompatibleRaster(map, TilesPixelsWide(profile), TilesPixelsHigh(profile))));
    Picture tilesPicture;
    tilesPicture.SetBitmap(std::make_shared<Raster>(
        NewCompatibleRaster(RasterOf(tilesPicture), TilesPixelsWide(profile), TilesPixelsHigh(profile))));
    ChangeTo8Bits(*tilesPicture.Bitmap());
    TakeColorTable(*tilesPicture.Bitmap(), map);
    return tilesPicture;
}

// Both ways from the shown map to a tileset file: check the profile, read the
// index table (indexed), make the tileset raster, walk, settle the tiles, write.
SaveReport CutTileset(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                      const std::string* IndexFileName, const BaseTileset& base, ProgressDisplay& progress,
                      MessageSink& messages)
{
    return WithOutOfMemoryError([&] {
        const TGameInfo profile = game;
        CheckProfile(profile, IndexFileName ? ConversionKind::MapToTilesIndexed : ConversionKind::MapToTilesSequential);
        const Raster& map = RasterOf(shownMap);
        const CopyReach reach =
            ReachOf(profile, map.Width, map.Height, TilesPixelsWide(profile), TilesPixelsHigh(profile));
        IndexTable index;
        if (IndexFileName)
            index = ReadIndexTable(*IndexFileName, profile, reach.MapColumns, reach.MapRows);
        const Raster* baseRaster = BaseRaster(base, profile);
        Picture tilesPicture = NewTileset(profile, map, baseRaster, IndexFileName != nullptr);
        PaintedCells cells(profile, map, *tilesPicture.Bitmap(), baseRaster);
        Walk(
            profile, IndexFileName ? &index : nullptr, reach, progress, messages,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { cells.Add(mx, my, tx, ty); },
            [&] { cells.Flush(); });
        std::vector<std::uint8_t>().swap(index.Bytes);
        SaveReport report = cells.Finish();
        SaveTileset(tilesPicture, baseRaster, cells, base, TilesFileName);
        tilesPicture.Clear();
        progress.SetPosition(0);
        return report;
    });
}

}  // namespace

Picture TilesToMapIndexed(const TGameInfo& game, const std::string& TilesFileName, const std::string& IndexFileName,
                          RasterHandle& MapHandle, ProgressDisplay& progress)
{
    NoMessages none;
    return BuildMap(game, TilesFileName, &IndexFileName, MapHandle, progress, none);
}

Picture TilesToMapSequential(const TGameInfo& game, const std::string& TilesFileName, RasterHandle& MapHandle,
                             ProgressDisplay& progress, MessageSink& messages)
{
    return BuildMap(game, TilesFileName, nullptr, MapHandle, progress, messages);
}

SaveReport MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                             const std::string& IndexFileName, const BaseTileset& base, ProgressDisplay& progress)
{
    NoMessages none;
    return CutTileset(game, shownMap, TilesFileName, &IndexFileName, base, progress, none);
}

SaveReport MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                                const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages)
{
    return CutTileset(game, shownMap, TilesFileName, nullptr, base, progress, messages);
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
