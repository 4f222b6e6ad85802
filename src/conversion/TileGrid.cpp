/*
 * Turns a cell position into its pixel rectangle, computing in 64 bits and clamping each edge to
 * 32. A square wholly past the range collapses to zero width or height.
 */
#include "conversion/TileGrid.h"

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

}  // namespace

Rect TileRect(const TGameInfo& game, std::int32_t column, std::int32_t row)
{
    const std::int64_t size = game.TileSize;
    // At size 32, column 70,000,000 starts at 2,240,000,000, above the limit of 2,147,483,647. A
    // 32-bit product could wrap to a place inside a raster.
    const std::int64_t left = column * size;
    const std::int64_t top = row * size;
    return Rect{Saturate(left), Saturate(top), Saturate(left + size), Saturate(top + size)};
}

}  // namespace tesselvar
