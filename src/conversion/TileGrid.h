// Tile and cell geometry, the index table, and profile checks shared by the conversions.
#pragma once

#include "platform/Geometry.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar {

// The TileSize square of the tile or cell at (column, row); right and bottom exclusive.
Rect TileRect(const TGameInfo& game, std::int32_t column, std::int32_t row);

// Decodes count bytes: byte k adds (byte << 8 * (k mod 4)) into a sum that wraps modulo 2^32.
std::int32_t ReadIndexValue(const std::uint8_t* bytes, std::int32_t count);

// The profile's folder followed by the index table's place below it, cut at 255 characters.
std::string IndexTablePath(const TGameInfo& game);

// The whole index table, read in one read (file errors as InOutError).
std::vector<std::uint8_t> ReadIndexTable(const std::string& fileName);

// The four conversions; each reads only some of a profile's fields.
enum class ConversionKind { TilesToMapIndexed, TilesToMapSequential, MapToTilesIndexed, MapToTilesSequential };

// Refuses a profile whose values that conversion cannot work with, naming the profile and
// value. Fields the conversion does not read are not looked at: tiles-to-map with an index
// table never reads TilesHeight, and the sequential conversions never read IndexSize.
void CheckProfile(const TGameInfo& game, ConversionKind kind);

}  // namespace tesselvar
