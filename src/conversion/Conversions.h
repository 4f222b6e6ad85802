// The four conversions between a tileset BMP and a whole-map picture.
#pragma once

#include "conversion/Reporting.h"
#include "platform/Picture.h"
#include "profiles/GameInfo.h"

#include <string>

namespace tesselvar {

// Builds the map picture from a tileset file. MapHandle receives the new map
// raster as soon as it exists; the returned picture holds the same raster.
Picture TilesToMapIndexed(const TGameInfo& game, const std::string& TilesFileName,
                          const std::string& IndexFileName, RasterHandle& MapHandle,
                          ProgressDisplay& progress);
Picture TilesToMapSequential(const TGameInfo& game, const std::string& TilesFileName,
                             RasterHandle& MapHandle, ProgressDisplay& progress, MessageSink& messages);

// Cuts the shown map picture into a tileset and writes it as a BMP file.
void MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                       const std::string& IndexFileName, ProgressDisplay& progress);
void MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                          ProgressDisplay& progress, MessageSink& messages);

}  // namespace tesselvar
