/*
 * Prepares the tileset raster before a cut and saves it afterwards; its format is settled here,
 * before a tile is copied into it.
 */
#include "conversion/ConversionSteps.h"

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
    // Only the first pixel is tested, yet the whole raster is set: with a table of 16 entries, a
    // first pixel of 255 turns every pixel to 0, while one of 15 changes nothing.
    if (!tiles.Pixels.empty() && tiles.Pixels.front() >= tiles.ColorTable.size())
        std::fill(tiles.Pixels.begin(), tiles.Pixels.end(), std::uint8_t{0});
}

}  // namespace

const Raster& RasterOf(const Picture& picture)
{
    // Shared by all calls, so the reference stays valid for pictures without a bitmap.
    static const Raster empty;
    return picture.Bitmap() ? *picture.Bitmap() : empty;
}

Picture LoadTileset(const std::string& fileName)
{
    Picture tiles;
    tiles.LoadFromFile(fileName);
    return tiles;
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
    // The table can be replaced only after this step, since TakeColorTable expects one byte per
    // pixel.
    ChangeTo8Bits(*tilesPicture.Bitmap());
    TakeColorTable(*tilesPicture.Bitmap(), map);
    return tilesPicture;
}

void SaveTileset(const Picture& tiles, const Raster* baseRaster, const PaintedCells& cells, const BaseTileset& base,
                 const std::string& TilesFileName)
{
    // An unchanged base still has to be written when the target has another name. The names are
    // compared as exact strings.
    if (baseRaster && !cells.TilesChanged() && base.fileName == TilesFileName)
        return;
    tiles.SaveToFile(TilesFileName);
}

}  // namespace tesselvar
