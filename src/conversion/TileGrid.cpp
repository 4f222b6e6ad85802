#include "conversion/TileGrid.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include <limits>

namespace tesselvar {

namespace {

// Coordinates beyond the 32-bit range stay beyond every raster.
std::int32_t Saturate(std::int64_t value)
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : value > high ? high : value);
}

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

Rect TileRect(const TGameInfo& game, std::int32_t column, std::int32_t row)
{
    const std::int64_t size = game.TileSize;
    const std::int64_t left = column * size;
    const std::int64_t top = row * size;
    return Rect{Saturate(left), Saturate(top), Saturate(left + size), Saturate(top + size)};
}

std::int32_t ReadIndexValue(const std::uint8_t* bytes, std::int32_t count)
{
    std::uint32_t sum = 0;
    for (std::int32_t k = 0; k < count; ++k)
        sum += static_cast<std::uint32_t>(bytes[k]) << (8 * (k % 4));
    return static_cast<std::int32_t>(sum);
}

std::string IndexTablePath(const TGameInfo& game)
{
#ifdef _WIN32
    std::string path = game.Path + "\\map\\index.tbl";
#else
    std::string path = game.Path + "/map/index.tbl";
#endif
    if (path.size() > MaxPathLength)
        path.resize(MaxPathLength);
    return path;
}

std::vector<std::uint8_t> ReadIndexTable(const std::string& fileName)
{
    return WithOutOfMemoryError([&] { return ReadWholeFile(fileName); });
}

void CheckProfile(const TGameInfo& game, ConversionKind kind)
{
    const bool indexed = kind == ConversionKind::TilesToMapIndexed || kind == ConversionKind::MapToTilesIndexed;
    const bool toMap = kind == ConversionKind::TilesToMapIndexed || kind == ConversionKind::TilesToMapSequential;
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

}  // namespace tesselvar
