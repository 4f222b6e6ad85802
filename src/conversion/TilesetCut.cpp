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
    IndexTable index;
    if (plan.Indexed())
        index = ReadIndexTable(plan.IndexFile(), profile, reach.MapColumns, reach.MapRows);
    tilesPicture_ = NewTileset(plan, map, baseRaster_);
    cells_ = std::make_unique<PaintedCells>(profile, map, *tilesPicture_.Bitmap(), baseRaster_);
    cells_->Reserve(MostPairs(plan, index, reach));
    Walk(
        plan, index, reach, walkProgress, messages,
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { cells_->Add(mx, my, tx, ty); },
        [] {});
}

SaveReport TilesetCut::Finish(const std::string& tilesFile)
{
    SaveReport report = cells_->Finish();
    if (!baseRaster_ || cells_->TilesChanged() || !SameFile(base_.fileName, tilesFile))
        tilesPicture_.SaveToFile(tilesFile);
    tilesPicture_.Clear();
    return report;
}

}  // namespace tesselvar
