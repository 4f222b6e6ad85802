/*
 * Runs the conversions between tileset and map in both directions. The plan's direction is checked
 * first; then the sources are loaded or the shown map is taken, cells are paired with tiles, and
 * the result is returned or written. Work that allocates runs inside WithOutOfMemoryError. The
 * functions that take a TGameInfo only build a checked plan and pass it to TilesToMap or
 * MapToTiles, so a change to a conversion belongs in those two.
 */
#include "conversion/Conversions.h"

#include "platform/Picture.h"

#include "conversion/CopyBatch.h"
#include "conversion/MapSources.h"
#include "conversion/TileGrid.h"
#include "conversion/TilesetCut.h"
#include "conversion/Walks.h"
#include "platform/Errors.h"

#include <memory>
#include <utility>
#include <vector>

namespace tesselvar {

namespace {

// The map raster, in the tileset's format and colour table; the caller's handle names it at once.
Picture NewMap(const TGameInfo& game, const Raster& tiles, RasterHandle& mapHandle)
{
    auto map = std::make_shared<Raster>(NewCompatibleRaster(tiles, MapPixelsWide(game), MapPixelsHigh(game)));
    // The handle must be set before the next line moves the pointer away. Both then share one
    // raster, so the caller can show the map while it is being filled.
    mapHandle = map;
    return Picture(std::move(map));
}

}  // namespace

Picture TilesToMap(const ConversionPlan& plan, const std::string& tilesFile, RasterHandle& mapHandle,
                   ProgressDisplay& progress, MessageSink& messages)
{
    RequireDirection(plan, Direction::TilesToMap);
    return WithOutOfMemoryError([&] {
        const TGameInfo& profile = plan.Profile();
        MapSources sources = LoadMapSources(plan, tilesFile);
        const Raster& tiles = RasterOf(sources.tilesPicture);
        Picture mapPicture = NewMap(profile, tiles, mapHandle);
        // The batch keeps references to both rasters, so the tileset picture and the map must stay
        // in place until the last Flush.
        CopyBatch copies(profile, tiles, *mapPicture.Bitmap());
        Walk(
            plan, sources.index, sources.reach, progress, messages,
            [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { copies.Add(mx, my, tx, ty); },
            [&] { copies.Flush(); });
        // The batch empties itself only when it is full, so the pairs left over are copied here.
        // This must come before the tileset picture is cleared, because the copies still read from
        // its raster.
        copies.Flush();
        // Swapping with an empty vector gives the memory back at once, where clear() would keep
        // the capacity. Table and tileset are thus let go before Finished runs, and only the map
        // remains.
        std::vector<std::uint8_t>().swap(sources.index.Bytes);
        sources.tilesPicture.Clear();
        progress.SetPosition(0);
        progress.Finished();
        return mapPicture;
    });
}

SaveReport MapToTiles(const ConversionPlan& plan, const Picture& shownMap, const std::string& tilesFile,
                      const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages)
{
    RequireDirection(plan, Direction::MapToTiles);
    // Checked before the cut starts, so a refused name costs no work.
    RequireTilesetFileName(tilesFile);
    return WithOutOfMemoryError([&] {
        const Raster& map = RasterOf(shownMap);
        TilesetCut cut(plan, map, base, progress, messages);
        // The map in memory gives its rows of cells in place.
        for (std::int32_t row = 0; row < cut.Cells().CellRows(); ++row)
            cut.Cells().AddCellRow(row, map, row * plan.Profile().TileSize);
        // Finish needs every row of cells to have been given. An error leaves by exception, so
        // Finished is called only after a conversion that succeeded.
        SaveReport report = cut.Finish(tilesFile);
        progress.SetPosition(0);
        progress.Finished();
        return report;
    });
}

std::unique_ptr<TilesetSavePlanner> PlanMapToTiles(const ConversionPlan& plan, const Picture& shownMap,
                                                   const BaseTileset& base, ProgressDisplay& progress)
{
    RequireDirection(plan, Direction::MapToTiles);
    return WithOutOfMemoryError([&] {
        const Raster& map = RasterOf(shownMap);
        auto planner = std::make_unique<TilesetSavePlanner>(plan, map, BaseRaster(base, plan.Profile()));
        // Progress counts rows of cells here, not map columns as in Walk. It is left at the last
        // row without a call to Finished, because the caller has yet to plan and write;
        // MapToNewTiles resets it when that is done.
        progress.SetMax(planner->CellRows());
        progress.SetStep(1);
        for (std::int32_t row = 0; row < planner->CellRows(); ++row) {
            // The third argument is the pixel row where the cells begin: with a TileSize of 16,
            // row 3 starts at pixel row 48.
            planner->AddCellRow(row, map, row * plan.Profile().TileSize);
            progress.StepIt();
        }
        return planner;
    });
}

TilesetSavePlan MapToNewTiles(const ConversionPlan& plan, const Picture& shownMap, const std::string& tilesFile,
                              const std::string& indexFile, const BaseTileset& base, ProgressDisplay& progress)
{
    RequireTilesetFileName(tilesFile);
    // The direction is checked in this call, which also has its own out-of-memory handling and so
    // stands outside the block below.
    const std::unique_ptr<TilesetSavePlanner> planner = PlanMapToTiles(plan, shownMap, base, progress);
    return WithOutOfMemoryError([&] {
        TilesetSavePlan result = planner->Plan(SaveRule::NewTiles);
        // The files are written from the plan that is returned, so the caller's result describes
        // what was saved.
        planner->Write(result, tilesFile, indexFile);
        progress.SetPosition(0);
        progress.Finished();
        return result;
    });
}

Picture TilesToMapIndexed(const TGameInfo& game, const std::string& TilesFileName, const std::string& IndexFileName,
                          RasterHandle& MapHandle, ProgressDisplay& progress)
{
    // Walk returns from its indexed branch before it touches the sink, so nothing is lost by
    // giving it one that stays silent.
    NoMessages none;
    // The plan is a temporary that lives until the whole call has returned, so TilesToMap may hold
    // references into its profile. Passing a path makes it an indexed plan, whatever
    // game.IndexTable says.
    return TilesToMap(ConversionPlan::Checked(game, Direction::TilesToMap, IndexFileName), TilesFileName, MapHandle,
                      progress, none);
}

Picture TilesToMapSequential(const TGameInfo& game, const std::string& TilesFileName, RasterHandle& MapHandle,
                             ProgressDisplay& progress, MessageSink& messages)
{
    // Passing no path selects the sequential walk even for a profile that has an index table.
    return TilesToMap(ConversionPlan::Checked(game, Direction::TilesToMap, std::nullopt), TilesFileName, MapHandle,
                      progress, messages);
}

SaveReport MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                             const std::string& IndexFileName, const BaseTileset& base, ProgressDisplay& progress)
{
    NoMessages none;
    return MapToTiles(ConversionPlan::Checked(game, Direction::MapToTiles, IndexFileName), shownMap, TilesFileName,
                      base, progress, none);
}

SaveReport MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                                const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages)
{
    return MapToTiles(ConversionPlan::Checked(game, Direction::MapToTiles, std::nullopt), shownMap, TilesFileName, base,
                      progress, messages);
}

void MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                       const std::string& IndexFileName, ProgressDisplay& progress)
{
    // The report is dropped here, so callers of this overload hear nothing of tiles painted
    // differently in different cells.
    MapToTilesIndexed(game, shownMap, TilesFileName, IndexFileName, BaseTileset{}, progress);
}

void MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                          ProgressDisplay& progress, MessageSink& messages)
{
    MapToTilesSequential(game, shownMap, TilesFileName, BaseTileset{}, progress, messages);
}

}  // namespace tesselvar
