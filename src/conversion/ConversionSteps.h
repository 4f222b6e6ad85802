// The steps the conversions in memory and the streamed ones share.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/PaintedCells.h"
#include "platform/Picture.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>

namespace tesselvar {

inline std::int32_t MapPixelsWide(const TGameInfo& game) { return game.MapWidth * game.TileSize; }
inline std::int32_t MapPixelsHigh(const TGameInfo& game) { return game.MapHeight * game.TileSize; }
inline std::int32_t TilesPixelsWide(const TGameInfo& game) { return game.TilesWidth * game.TileSize; }
inline std::int32_t TilesPixelsHigh(const TGameInfo& game) { return game.TilesHeight * game.TileSize; }

// The picture's raster, or an empty one.
const Raster& RasterOf(const Picture& picture);

Picture LoadTileset(const std::string& fileName);

// The tileset raster a cut starts from: a copy of the base; else, indexed, one in
// the map's format, and, sequential, 8 bits per pixel with the map's colour table
// or the general-purpose one. map: the map's size and format; its pixels are not read.
Picture NewTileset(const TGameInfo& profile, const Raster& map, const Raster* baseRaster, bool indexed);

// Writes the tileset, unless it is the base itself, unchanged, about to be written over its own file.
void SaveTileset(const Picture& tiles, const Raster* baseRaster, const PaintedCells& cells, const BaseTileset& base,
                 const std::string& TilesFileName);

}  // namespace tesselvar
