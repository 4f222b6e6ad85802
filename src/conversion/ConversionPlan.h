// What the window's Load Tileset and Save As Tileset commands and the command line
// share: the checks before a conversion and the choice of walk by the profile.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/Reporting.h"
#include "conversion/TileGrid.h"
#include "conversion/SaveReport.h"
#include "platform/Picture.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tesselvar {

// "The settings file <name> lists no game.": no profile to convert with.
std::string NoGameMessage(const std::string& iniFileName);

// The conversion each direction runs for this profile: indexed when it has an index table.
ConversionKind TilesToMapKind(const TGameInfo& game);
ConversionKind MapToTilesKind(const TGameInfo& game);

// The index table a conversion of this profile reads: an empty path for a profile
// without one, nothing when the profile's table is not there (the caller then shows
// MissingIndexMessage). Refuses a profile that conversion cannot work with.
std::optional<std::string> IndexTableFor(const TGameInfo& game, ConversionKind kind);

// TilesToMapIndexed with indexPath when the profile has an index table, else TilesToMapSequential.
Picture TilesToMap(const TGameInfo& game, const std::string& TilesFileName, const std::string& indexPath,
                   RasterHandle& MapHandle, ProgressDisplay& progress, MessageSink& messages);

// MapToTilesIndexed or MapToTilesSequential, chosen the same way, over the base if there is one.
SaveReport MapToTiles(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                      const std::string& indexPath, const BaseTileset& base, ProgressDisplay& progress,
                      MessageSink& messages);

// How many cells of the sequential walk take a tile number past the tileset's last tile.
std::int64_t CellsPastTileset(const TGameInfo& game);

// What the sequential walk's "Error!" means: "N map cells went past the last tile of the tileset".
std::string OutOfTilesCause(const TGameInfo& game);

// Whether map-to-tiles makes a tileset with pixels: an empty one writes no file.
bool TilesetHasPixels(const TGameInfo& game);

}  // namespace tesselvar
