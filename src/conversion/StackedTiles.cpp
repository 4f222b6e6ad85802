/*
 * Decides once, in the constructor, whether the tiles fit in a single column, and every later
 * method follows that decision. Corner and NewRaster must agree on it, since Stack allocates with
 * one and places tiles with the other.
 */
#include "conversion/StackedTiles.h"

#include <limits>

namespace tesselvar {

// The stacked height must fit a 32-bit coordinate. stacked_ is computed from the tile counts, so
// it has to stay declared after them. tileSize must not be zero.
StackedLayout::StackedLayout(std::int32_t tileSize, const Raster& tiles)
    : tileSize_(tileSize), tilesWidth_(tiles.Width), tilesHeight_(tiles.Height), tileColumns_(tiles.Width / tileSize),
      tileRows_(tiles.Height / tileSize),
      stacked_(tileColumns_ * tileRows_ * (std::int64_t{tileSize} + 1) <= std::numeric_limits<std::int32_t>::max())
{}

PixelAt StackedLayout::Corner(std::int64_t tile) const
{
    // The + 1 is the spare row: with tiles of 32, tile 3 starts at row 3 * 33 = 99.
    if (stacked_)
        return PixelAt{0, static_cast<std::int32_t>(tile * (tileSize_ + 1))};
    return PixelAt{static_cast<std::int32_t>(tile % tileColumns_) * tileSize_,
                   static_cast<std::int32_t>(tile / tileColumns_) * tileSize_};
}

Raster StackedLayout::NewRaster(const Raster& like) const
{
    if (stacked_)
        return NewCompatibleRaster(like, tileSize_, static_cast<std::int32_t>(Tiles() * (tileSize_ + 1)));
    return NewCompatibleRaster(like, tilesWidth_, tilesHeight_);
}

Raster StackedLayout::Stack(const Raster& tileset) const
{
    Raster stacked = NewRaster(tileset);
    const std::int32_t size = tileSize_;
    // Only whole tiles are copied. Pixels in a partial column or row at the right or bottom edge
    // are left out, even when the layout keeps the tileset's own size.
    for (std::int64_t t = 0; t < Tiles(); ++t) {
        const auto column = static_cast<std::int32_t>(t % tileColumns_);
        const auto row = static_cast<std::int32_t>(t / tileColumns_);
        const PixelAt at = Corner(t);
        CopyRect(tileset, Rect{column * size, row * size, (column + 1) * size, (row + 1) * size}, stacked, at.X, at.Y);
    }
    return stacked;
}

}  // namespace tesselvar
