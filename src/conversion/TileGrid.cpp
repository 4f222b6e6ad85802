#include "conversion/TileGrid.h"

#include "platform/Errors.h"
#include "platform/Files.h"

#include <algorithm>
#include <limits>
#include <new>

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

IndexTable ReadIndexTable(const std::string& fileName, const TGameInfo& game, std::int64_t columns,
                          std::int64_t rows)
{
    return WithOutOfMemoryError([&] {
        FileReader file(fileName);
        IndexTable table;
        table.TableSize = file.Size();
        if (game.IndexSize >= 1 && game.MapHeight >= 1 && columns > 0 && rows > 0) {
            const std::uint64_t entrySize = static_cast<std::uint64_t>(game.IndexSize);
            const std::uint64_t height = static_cast<std::uint64_t>(game.MapHeight);
            const std::uint64_t entries = table.TableSize / entrySize;
            const std::uint64_t held = std::min(static_cast<std::uint64_t>(rows), height);
            const std::uint64_t present = (entries + height - 1) / height;  // columns the table reaches into
            const std::uint64_t columnsHeld = std::min(static_cast<std::uint64_t>(columns), present);
            table.Columns = static_cast<std::int64_t>(columnsHeld);
            table.Rows = static_cast<std::int64_t>(held);
            if (held == height) {
                // Whole columns lie one after another in the file.
                const std::uint64_t count = std::min(entries, columnsHeld * height);
                table.Bytes.resize(static_cast<std::size_t>(count * entrySize));
                file.ReadAt(0, table.Bytes.data(), table.Bytes.size());
            } else {
                std::uint64_t count = 0;
                for (std::uint64_t mx = 0; mx < columnsHeld; ++mx)
                    count += std::min(held, entries - mx * height);
                table.Bytes.resize(static_cast<std::size_t>(count * entrySize));
                std::uint8_t* out = table.Bytes.data();
                for (std::uint64_t mx = 0; mx < columnsHeld; ++mx) {
                    const std::size_t bytes = static_cast<std::size_t>(std::min(held, entries - mx * height) * entrySize);
                    file.ReadAt(mx * height * entrySize, out, bytes);
                    out += bytes;
                }
            }
        }
        file.Close();
        return table;
    });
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
