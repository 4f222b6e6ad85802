/*
 * Loads the tileset first, since its pixel size limits how far the copies reach, and then reads
 * index entries only for the columns and rows within that reach.
 */
#include "conversion/MapSources.h"

#include "conversion/TileGrid.h"

namespace tesselvar {

const Raster& RasterOf(const Picture& picture)
{
    // Static, so the reference stays valid after the call; the other one lasts only as long as the
    // picture's raster.
    static const Raster empty;
    return picture.Bitmap() ? *picture.Bitmap() : empty;
}

Picture LoadTileset(const std::string& fileName)
{
    Picture tiles;
    tiles.LoadFromFile(fileName);
    return tiles;
}

MapSources LoadMapSources(const ConversionPlan& plan, const std::string& tilesFile)
{
    const TGameInfo& profile = plan.Profile();
    MapSources sources;
    sources.tilesPicture = LoadTileset(tilesFile);
    const Raster& tiles = RasterOf(sources.tilesPicture);
    sources.reach = ReachOf(profile, MapPixelsWide(profile), MapPixelsHigh(profile), tiles.Width, tiles.Height);
    if (plan.Indexed())
        sources.index = ReadIndexTable(plan.IndexFile(), profile, sources.reach.MapColumns, sources.reach.MapRows);
    return sources;
}

}  // namespace tesselvar
