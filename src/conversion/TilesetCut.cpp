#include "conversion/TilesetCut.h"

#include "conversion/ConversionWalk.h"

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

const Raster& RasterOf(const Picture& picture)
{
    static const Raster empty;
    return picture.Bitmap() ? *picture.Bitmap() : empty;
}

Picture LoadTileset(const std::string& fileName)
{
    Picture tiles;
    tiles.LoadFromFile(fileName);
    return tiles;
}

MapSources LoadMapSources(const TGameInfo& profile, const std::string& TilesFileName, const std::string* IndexFileName)
{
    CheckProfile(profile, IndexFileName ? ConversionKind::TilesToMapIndexed : ConversionKind::TilesToMapSequential);
    MapSources sources;
    sources.tilesPicture = LoadTileset(TilesFileName);
    const Raster& tiles = RasterOf(sources.tilesPicture);
    sources.reach = ReachOf(profile, MapPixelsWide(profile), MapPixelsHigh(profile), tiles.Width, tiles.Height);
    if (IndexFileName)
        sources.index = ReadIndexTable(*IndexFileName, profile, sources.reach.MapColumns, sources.reach.MapRows);
    return sources;
}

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

TilesetCut::TilesetCut(const TGameInfo& profile, const Raster& map, const std::string* IndexFileName,
                       const BaseTileset& base, ProgressDisplay& walkProgress, MessageSink& messages)
    : base_(base), baseRaster_(BaseRaster(base, profile))
{
    CheckProfile(profile, IndexFileName ? ConversionKind::MapToTilesIndexed : ConversionKind::MapToTilesSequential);
    const CopyReach reach = ReachOf(profile, map.Width, map.Height, TilesPixelsWide(profile), TilesPixelsHigh(profile));
    IndexTable index;
    if (IndexFileName)
        index = ReadIndexTable(*IndexFileName, profile, reach.MapColumns, reach.MapRows);
    tilesPicture_ = NewTileset(profile, map, baseRaster_, IndexFileName != nullptr);
    cells_ = std::make_unique<PaintedCells>(profile, map, *tilesPicture_.Bitmap(), baseRaster_);
    cells_->Reserve(MostPairs(profile, IndexFileName ? &index : nullptr, reach));
    Walk(
        profile, IndexFileName ? &index : nullptr, reach, walkProgress, messages,
        [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) { cells_->Add(mx, my, tx, ty); },
        [] {});
}

SaveReport TilesetCut::Finish(const std::string& TilesFileName)
{
    SaveReport report = cells_->Finish();
    if (!baseRaster_ || cells_->TilesChanged() || base_.fileName != TilesFileName)
        tilesPicture_.SaveToFile(TilesFileName);
    tilesPicture_.Clear();
    return report;
}

}  // namespace tesselvar
