/*
 * Builds the text describing the map pixel at a position: its cell, the tile and its number of
 * showings when marks are given, the colour, and the table index for pictures with a colour table.
 * A position outside the map gives an empty text.
 */
#include "conversion/CellUnderMouse.h"

#include <cstdio>

namespace tesselvar {

namespace {

// The pixel's entry in the colour table of a raster of 1, 4 or 8 bits per pixel.
int TableIndex(const Raster& map, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* row = map.Row(y);
    const int bits = map.BitsPerPixel;
    const std::int64_t bit = std::int64_t{x} * bits;
    // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
    // shift 8 - 4 - 4 = 0, the low half.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1 << bits) - 1);
}

}  // namespace

std::string CellUnderMouse(const Raster& map, std::int32_t tileSize, const SaveMarks* marks, std::int32_t x,
                           std::int32_t y)
{
    if (map.Empty() || x < 0 || y < 0 || x >= map.Width || y >= map.Height || tileSize <= 0)
        return {};
    const std::int32_t column = x / tileSize;
    const std::int32_t row = y / tileSize;
    std::string text = "Cell " + std::to_string(column) + "," + std::to_string(row);
    if (marks) {
        const std::int32_t tile = marks->Tile(column, row);
        if (tile >= 0) {
            const std::int32_t showing = marks->CellsShowing(tile);
            text += " \u00b7 tile " + std::to_string(tile) + ", shown in " + std::to_string(showing) +
                    (showing == 1 ? " cell" : " cells");
        }
    }
    std::uint32_t argb = 0;
    RowToArgb(map, y, x, 1, &argb);
    // Holds the # sign, six digits and the closing zero; the mask below drops the alpha byte,
    // which would need two more digits.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(argb & 0xFFFFFFu));
    text += std::string(" \u00b7 ") + colour;
    if (map.BitsPerPixel <= 8 && !map.ColorTable.empty())
        text += " \u00b7 index " + std::to_string(TableIndex(map, x, y));
    return text;
}

}  // namespace tesselvar
