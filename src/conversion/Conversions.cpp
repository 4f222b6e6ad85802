#include "conversion/Conversions.h"

#include "conversion/TilesetCut.h"
#include "conversion/ConversionWalk.h"
#include "conversion/CopyBatch.h"
#include "conversion/PaintedCells.h"
#include "conversion/TileGrid.h"
#include "platform/Errors.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tesselvar {

namespace {

// The map raster, in the tileset's format and colour table; the caller's handle names it at once.
Picture NewMap(const TGameInfo& game, const Raster& tiles, RasterHandle& MapHandle)
{
    auto map = std::make_shared<Raster>(NewCompatibleRaster(tiles, MapPixelsWide(game), MapPixelsHigh(game)));
    MapHandle = map;
    return Picture(std::move(map));
}

// Both ways from a tileset file to a map picture: check the profile, load the
// tileset, read the index table (indexed), make the map raster, walk, copy.
Picture BuildMap(const TGameInfo& game, const std::string& TilesFileName, const std::string* IndexFileName,
                 RasterHandle& MapHandle, ProgressDisplay& progress, MessageSink& messages)
{
    return WithOutOfMemoryError([&] {
        const TGameInfo profile = game;
        MapSources sources = LoadMapSources(profile, TilesFileName, IndexFileName);
        const Raster& tiles = RasterOf(sources.tilesPicture);
        IndexTable& index = sources.index;
        Picture mapPicture = NewMap(profile, tiles, MapHandle);
        CopyBatch copies(profile, tiles, *mapPicture.Bitmap());
        Walk(
            profile, IndexFileName ? &index : nullptr, sources.reach, progress, messages,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { copies.Add(mx, my, tx, ty); },
            [&] { copies.Flush(); });
        copies.Flush();
        std::vector<std::uint8_t>().swap(index.Bytes);
        sources.tilesPicture.Clear();
        progress.SetPosition(0);
        return mapPicture;
    });
}

// Both ways from the shown map to a tileset file: the cut, given the map's rows of
// cells from the map in memory.
SaveReport CutTileset(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                      const std::string* IndexFileName, const BaseTileset& base, ProgressDisplay& progress,
                      MessageSink& messages)
{
    return WithOutOfMemoryError([&] {
        const TGameInfo profile = game;
        const Raster& map = RasterOf(shownMap);
        TilesetCut cut(profile, map, IndexFileName, base, progress, messages);
        for (std::int32_t row = 0; row < cut.Cells().CellRows(); ++row)
            cut.Cells().AddCellRow(row, map, row * profile.TileSize);
        SaveReport report = cut.Finish(TilesFileName);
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
