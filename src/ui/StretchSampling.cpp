/*
 * Works through the clipped part of the stretched view row by row, converting a source row once
 * and copying the finished output when the next view row falls on the same source row.
 */
#include "ui/StretchSampling.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tesselvar {

void StretchToArgb(const Raster& raster, std::int32_t destWidth, std::int32_t destHeight, const Rect& area,
                   std::uint32_t* out, std::size_t pixelsPerRow)
{
    if (raster.Empty() || destWidth <= 0 || destHeight <= 0)
        return;
    const std::int32_t left = std::max(area.Left, 0);
    const std::int32_t top = std::max(area.Top, 0);
    const std::int32_t right = std::min(area.Right, destWidth);
    const std::int32_t bottom = std::min(area.Bottom, destHeight);
    if (left >= right || top >= bottom)
        return;
    // Clipping may have moved the corner: an area with Left -5 skips five output pixels, and
    // pixels outside the view stay as they were.
    out += static_cast<std::size_t>(top - area.Top) * pixelsPerRow + static_cast<std::size_t>(left - area.Left);
    const std::int32_t count = right - left;

    std::vector<std::int32_t> sourceX(static_cast<std::size_t>(count));
    // The 64-bit product keeps large views from overflowing. Shrinking 8 pixels to 4 takes view
    // pixel 3 from source pixel 3 * 8 / 4 = 6; the result stays below raster.Width.
    for (std::int32_t i = 0; i < count; ++i)
        sourceX[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(left + i) * raster.Width / destWidth);
    // With equal widths sourceX[i] is left + i, so a row can go straight to out, whatever the
    // heights are.
    const bool identity = destWidth == raster.Width;
    const std::int32_t firstX = sourceX.front();
    const std::int32_t span = sourceX.back() - firstX + 1;
    // Converting the whole span of a row and picking from it beats one call per pixel
    // at every zoom: a span is at most the raster's width.
    std::vector<std::uint32_t> sourceRow(identity ? 0 : static_cast<std::size_t>(span));

    // No source row is -1, so the first pass converts before previousRow is used.
    std::int32_t previousY = -1;
    const std::uint32_t* previousRow = nullptr;
    for (std::int32_t y = top; y < bottom; ++y) {
        std::uint32_t* row = out + static_cast<std::size_t>(y - top) * pixelsPerRow;
        const auto sourceY = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * raster.Height / destHeight);
        if (sourceY == previousY) {
            std::memcpy(row, previousRow, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
        } else if (identity) {
            RowToArgb(raster, sourceY, left, count, row);
        } else {
            RowToArgb(raster, sourceY, firstX, span, sourceRow.data());
            for (std::int32_t i = 0; i < count; ++i)
                row[i] = sourceRow[static_cast<std::size_t>(sourceX[i] - firstX)];
        }
        previousY = sourceY;
        previousRow = row;
    }
}

}  // namespace tesselvar
