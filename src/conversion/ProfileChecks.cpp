#include "conversion/ProfileChecks.h"

#include "platform/Errors.h"

#include <algorithm>
#include <limits>

namespace tesselvar {

namespace {

[[noreturn]] void Refuse(const TGameInfo& game, const char* field, std::int64_t value, const std::string& rule)
{
    throw Error("The game profile \"" + game.Name + "\" has " + field + " " + std::to_string(value) + "; " + rule);
}

void RequirePositive(const TGameInfo& game, const char* field, std::int32_t value)
{
    if (value < 1)
        Refuse(game, field, value, "it must be at least 1");
}

void RequirePixelsFit(const TGameInfo& game, const char* field, std::int32_t cells)
{
    const std::int64_t pixels = static_cast<std::int64_t>(cells) * game.TileSize;
    if (pixels > std::numeric_limits<std::int32_t>::max())
        Refuse(game, field, cells,
               "with TileSize " + std::to_string(game.TileSize) + " that makes " + std::to_string(pixels) +
                   " pixels, more than " + std::to_string(std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CheckProfile(const TGameInfo& game, Direction direction, bool indexed)
{
    const bool toMap = direction == Direction::TilesToMap;
    RequirePositive(game, "TileSize", game.TileSize);
    RequirePositive(game, "MapWidth", game.MapWidth);
    RequirePositive(game, "MapHeight", game.MapHeight);
    // Tile numbers are placed by dividing by TilesWidth: the indexed walk meets a width of 0
    // with "Division by zero" at its first entry; the sequential walk takes tiles row by row.
    if (game.TilesWidth < 0)
        Refuse(game, "TilesWidth", game.TilesWidth, "it must not be negative");
    if (!indexed && game.TilesWidth < 1)
        Refuse(game, "TilesWidth", game.TilesWidth, "it must be at least 1 to take the tiles in order");
    // TilesHeight: the sequential walk's end of the tileset, and the height of the tileset made.
    if (!indexed || !toMap)
        RequirePositive(game, "TilesHeight", game.TilesHeight);
    if (indexed)
        RequirePositive(game, "IndexSize", game.IndexSize);
    // The raster the conversion makes must have a size that 32 bits can hold.
    if (toMap) {
        RequirePixelsFit(game, "MapWidth", game.MapWidth);
        RequirePixelsFit(game, "MapHeight", game.MapHeight);
    } else {
        RequirePixelsFit(game, "TilesWidth", game.TilesWidth);
        RequirePixelsFit(game, "TilesHeight", game.TilesHeight);
    }
}

std::string ZeroTilesWidthDetail(const TGameInfo& game)
{
    return "The game profile \"" + game.Name +
           "\" has TilesWidth 0; the index table's tile numbers are placed by dividing by it, so it must be at "
           "least 1";
}

std::int64_t CellsPastTileset(const TGameInfo& game)
{
    const std::int64_t cells = std::int64_t{std::max(game.MapWidth, 0)} * std::max(game.MapHeight, 0);
    const std::int64_t tiles = std::int64_t{std::max(game.TilesWidth, 0)} * std::max(game.TilesHeight, 0);
    return std::max<std::int64_t>(0, cells - tiles);
}

std::string OutOfTilesCause(const TGameInfo& game)
{
    return std::to_string(CellsPastTileset(game)) + " map cells went past the last tile of the tileset";
}

bool TilesetHasPixels(const TGameInfo& game)
{
    return std::int64_t{game.TilesWidth} * game.TileSize > 0 && std::int64_t{game.TilesHeight} * game.TileSize > 0;
}

}  // namespace tesselvar
