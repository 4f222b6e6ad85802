/*
 * Copies one tile square between two rasters after cutting it down to what both can supply. The
 * cut is worked out as offsets from the square's own corner, so one range serves source and
 * destination and the pixels stay aligned when either side is clipped.
 */
#include "conversion/SquareCopy.h"

#include "conversion/TileGrid.h"

#include <algorithm>

namespace tesselvar {

void CopySquare(const TGameInfo& game, const Raster& src, std::int32_t fromColumn, std::int32_t fromRow, Raster& dst,
                std::int32_t toColumn, std::int32_t toRow)
{
    const Rect from = TileRect(game, fromColumn, fromRow);
    const Rect to = TileRect(game, toColumn, toRow);
    // The part of the square, as offsets from its corner, that lies inside both rasters.
    const std::int64_t size = game.TileSize;
    // 64-bit throughout, because negating the lowest 32-bit coordinate would overflow. Example:
    // size 32, source column 1, source width 48 give x1 = min(32, 48 - 32) = 16, so the left half
    // is copied.
    const std::int64_t x0 = std::max<std::int64_t>({0, -std::int64_t{from.Left}, -std::int64_t{to.Left}});
    const std::int64_t y0 = std::max<std::int64_t>({0, -std::int64_t{from.Top}, -std::int64_t{to.Top}});
    const std::int64_t x1 =
        std::min<std::int64_t>({size, std::int64_t{src.Width} - from.Left, std::int64_t{dst.Width} - to.Left});
    const std::int64_t y1 =
        std::min<std::int64_t>({size, std::int64_t{src.Height} - from.Top, std::int64_t{dst.Height} - to.Top});
    // A square wholly outside either raster leaves an empty or reversed range, which must not
    // reach CopyRect.
    if (x0 >= x1 || y0 >= y1)
        return;
    const Rect source{static_cast<std::int32_t>(from.Left + x0), static_cast<std::int32_t>(from.Top + y0),
                      static_cast<std::int32_t>(from.Left + x1), static_cast<std::int32_t>(from.Top + y1)};
    CopyRect(src, source, dst, static_cast<std::int32_t>(to.Left + x0), static_cast<std::int32_t>(to.Top + y0));
}

}  // namespace tesselvar
