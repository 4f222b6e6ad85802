// The stacked layout of a tileset's tiles: all in one column, tile t at
// (0, t * (TileSize + 1)). The rows of one tile lie together, so that a row of cells
// compared with their tiles does not touch rows a whole tileset row apart, and the
// spare row between tiles keeps tiles a power of two apart from meeting in the same
// cache sets. A tileset too tall to stack keeps its own layout.
#pragma once

#include "platform/Raster.h"

#include <cstdint>

namespace tesselvar {

struct PixelAt {
    std::int32_t X = 0, Y = 0;
};

class StackedLayout {
public:
    // tiles: the tileset (its size; the tiles it holds whole).
    StackedLayout(std::int32_t tileSize, const Raster& tiles);

    std::int64_t TileColumns() const { return tileColumns_; }
    std::int64_t TileRows() const { return tileRows_; }
    std::int64_t Tiles() const { return tileColumns_ * tileRows_; }

    // The top-left corner of tile number `tile` (row * TileColumns + column) in the layout.
    PixelAt Corner(std::int64_t tile) const;
    // A blank raster of the layout in the format of like.
    Raster NewRaster(const Raster& like) const;
    // The tiles of tileset (of the size given above) in the layout, in its own format.
    Raster Stack(const Raster& tileset) const;

private:
    std::int32_t tileSize_;
    std::int32_t tilesWidth_;
    std::int32_t tilesHeight_;
    std::int64_t tileColumns_;
    std::int64_t tileRows_;
    bool stacked_;
};

}  // namespace tesselvar
