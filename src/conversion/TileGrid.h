// Tile and cell geometry: the square a tile or map cell covers, and the pixel sizes
// of a profile's map and tileset.
#pragma once

#include "platform/Geometry.h"
#include "profiles/GameInfo.h"

#include <cstdint>

namespace tesselvar {

// The TileSize square of the tile or cell at (column, row); right and bottom exclusive.
Rect TileRect(const TGameInfo& game, std::int32_t column, std::int32_t row);

// A checked profile's map and tileset in pixels (they fit 32 bits: CheckProfile).
inline std::int32_t MapPixelsWide(const TGameInfo& game) { return game.MapWidth * game.TileSize; }
inline std::int32_t MapPixelsHigh(const TGameInfo& game) { return game.MapHeight * game.TileSize; }
inline std::int32_t TilesPixelsWide(const TGameInfo& game) { return game.TilesWidth * game.TileSize; }
inline std::int32_t TilesPixelsHigh(const TGameInfo& game) { return game.TilesHeight * game.TileSize; }

}  // namespace tesselvar
