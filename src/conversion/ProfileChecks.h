// What a profile's values mean to a conversion before it starts: the values it
// refuses, and what the sizes tell in advance (cells past the tileset, a tileset
// without pixels).
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>

namespace tesselvar {

// Which way a conversion goes: a tileset to a map picture, or a map picture to a tileset.
enum class Direction { TilesToMap, MapToTiles };

// Refuses a profile whose values that conversion cannot work with, naming the profile and
// value. Fields the conversion does not read are not looked at: tiles-to-map with an index
// table never reads TilesHeight, and the sequential conversions never read IndexSize.
void CheckProfile(const TGameInfo& game, Direction direction, bool indexed);

// The detail line of the "Division by zero" a TilesWidth of 0 gives the indexed walk:
// the profile and the key.
std::string ZeroTilesWidthDetail(const TGameInfo& game);

// How many cells of the sequential walk take a tile number past the tileset's last tile.
std::int64_t CellsPastTileset(const TGameInfo& game);

// What the sequential walk's "Error!" means: "N map cells went past the last tile of the tileset".
std::string OutOfTilesCause(const TGameInfo& game);

// Whether map-to-tiles makes a tileset with pixels: an empty one writes no file.
bool TilesetHasPixels(const TGameInfo& game);

}  // namespace tesselvar
