// The one copy every conversion makes per pair: a TileSize square between two rasters.
#pragma once

#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstdint>

namespace tesselvar {

// Copies the square of src at (fromColumn, fromRow) onto the square of dst at
// (toColumn, toRow), both in TileSize units. Only the part of the square that lies
// inside both rasters is copied: nothing is read or written outside either raster.
void CopySquare(const TGameInfo& game, const Raster& src, std::int32_t fromColumn, std::int32_t fromRow, Raster& dst,
                std::int32_t toColumn, std::int32_t toRow);

}  // namespace tesselvar
