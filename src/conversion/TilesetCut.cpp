/*
 * Runs a cut of the map into a tileset around the rows of cells that the caller supplies. The
 * constructor reads the index table if the plan has one, starts the tileset raster, builds the
 * cells on both, then walks once with empty callbacks for the messages. After the last row, Finish
 * settles the tiles, saves the picture if needed and releases it.
 */
#include "conversion/TilesetCut.h"

#include "conversion/IndexTable.h"
#include "conversion/MapSources.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "platform/Files.h"

#include <algorithm>
#include <memory>

namespace tesselvar {

namespace {

// The map's colour table in place of the general-purpose one; pixels that would
// then point past the table start at its first entry.
void TakeColorTable(Raster& tiles, const Raster& map)
{
    if (map.BitsPerPixel > 8 || map.ColorTable.empty())
        return;
    tiles.ColorTable = map.ColorTable;
    // The first byte decides for the whole raster: with a table of 16 entries, a first byte of 255
    // sets all pixel bytes to 0.
    if (!tiles.Pixels.empty() && tiles.Pixels.front() >= tiles.ColorTable.size())
        std::fill(tiles.Pixels.begin(), tiles.Pixels.end(), std::uint8_t{0});
}

}  // namespace

Picture NewTileset(const ConversionPlan& plan, const Raster& map, const Raster* baseRaster)
{
    const TGameInfo& profile = plan.Profile();
    if (baseRaster)
        return Picture(std::make_shared<Raster>(*baseRaster));
    if (plan.Indexed())
        return Picture(
            std::make_shared<Raster>(NewCompatibleRaster(map, TilesPixelsWide(profile), TilesPixelsHigh(profile))));
    Picture tilesPicture;
    tilesPicture.SetBitmap(std::make_shared<Raster>(
        NewCompatibleRaster(RasterOf(tilesPicture), TilesPixelsWide(profile), TilesPixelsHigh(profile))));
    ChangeTo8Bits(*tilesPicture.Bitmap());
    TakeColorTable(*tilesPicture.Bitmap(), map);
    return tilesPicture;
}

TilesetCut::TilesetCut(const ConversionPlan& plan, const Raster& map, const BaseTileset& base,
                       ProgressDisplay& walkProgress, MessageSink& messages)
    : base_(base), baseRaster_(BaseRaster(base, plan.Profile()))
{
    const TGameInfo& profile = plan.Profile();
    const CopyReach reach = ReachOf(profile, map.Width, map.Height, TilesPixelsWide(profile), TilesPixelsHigh(profile));
    if (plan.Indexed())
        index_ = ReadIndexTable(plan.IndexFile(), profile, reach.MapColumns, reach.MapRows);
    tilesPicture_ = NewTileset(plan, map, baseRaster_);
    cells_ = std::make_unique<PaintedCells>(plan, index_, reach, map, *tilesPicture_.Bitmap(), baseRaster_);
    // The walk once for its messages and errors, in their order; the cells make each row's pairs.
    Walk(
        plan, index_, reach, walkProgress, messages, [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
        [] {});
}

SaveReport TilesetCut::Finish(const std::string& tilesFile)
{
    // The tiles must be settled before the picture is saved, since settling may still write pixels
    // into it.
    SaveReport report = cells_->Finish();
    // The save is skipped only when there is a base, no tile changed and the target is the base's
    // own file. An unchanged base is still written to a different file.
    if (!baseRaster_ || cells_->TilesChanged() || !SameFile(base_.fileName, tilesFile))
        tilesPicture_.SaveToFile(tilesFile);
    tilesPicture_.Clear();
    return report;
}

}  // namespace tesselvar
