// Profiles guessed from a game's files: the tileset's pixel size, the index table's
// length and entries, and a map picture's pixel size when there is one.
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesselvar {

// What the guess reads from a game folder.
struct GuessFiles {
    std::int32_t TilesetWidth = 0;  // pixels
    std::int32_t TilesetHeight = 0;
    std::optional<std::vector<std::uint8_t>> IndexTable;  // the bytes of map/index.tbl
    std::optional<std::int32_t> MapWidth, MapHeight;      // a map picture's pixels
    // How much the tileset's colours change between pixel columns x - 1 and x (ColumnSeams[x])
    // and between rows; empty when the pixels were not read.
    std::vector<double> ColumnSeams, RowSeams;
};

// The seams of a tileset's pixels, for GuessFiles.
struct Raster;
void MeasureSeams(const Raster& tileset, GuessFiles& files);

// One profile that fits the files (Name and Path left empty), and why.
struct ProfileGuess {
    TGameInfo Game;
    std::string Why;
};

// The tile sizes tried, the common ones first.
inline constexpr std::int32_t CommonTileSizes[] = {32, 16, 8, 64, 24, 48, 128, 12, 20, 40, 80, 96};

// Profiles that fit, likeliest first (at most ten). Tile sizes that divide the tileset
// (and a map picture); with an index table, entry widths of 1, 2 and 4 bytes that
// divide its length, those whose entries all name tiles of the tileset first, the
// widest of them first, then the tile size that leaves the fewest tiles unused, then
// map shapes (width x height = entries) that match the map picture or, without one,
// whose columns line up best (a cell most like its neighbour one column on). Without
// an index table the map is the tileset's tiles in cell order, and the tile size whose
// edges the tileset's colours change at most sharply (against the columns and rows
// within tiles) comes first.
std::vector<ProfileGuess> GuessProfiles(const GuessFiles& files);

// Reads a game folder: the tileset is the .bmp file named tiles.bmp, else the first
// (by name) whose name begins with "tiles", else the first that does not begin with
// "map"; a map picture is the first .bmp whose name begins with "map"; the index table
// is map/index.tbl. No guess without a tileset. Unreadable pictures are passed over.
std::vector<ProfileGuess> GuessProfiles(const std::string& folder);

// The guess in one line, for a list to choose from.
std::string GuessText(const ProfileGuess& guess);

// The guess as a settings file section to paste, under name ("New game" when empty),
// with the line for section Games first as a comment.
std::string GuessSection(const ProfileGuess& guess, const std::string& name, const std::string& folder);

}  // namespace tesselvar
