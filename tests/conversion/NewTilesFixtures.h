// A generated indexed game with shared tiles and free slots, the map its tileset and
// index table make, and paints on that map: what the saves with new tiles are tried on.
#pragma once

#include "conversion/ConversionFixtures.h"
#include "conversion/IndexTable.h"

#include <cstdint>
#include <vector>

namespace tesselvar::test {

inline constexpr std::int32_t Size = 4;

// 4 x 3 cells over 4 x 2 tiles, entries of 2 bytes. Tiles 0, 1, 2, 3 and 5 are
// named; 4, 6 and 7 are free. Entry 12 lies past the map and names tile 2; a lone
// byte ends the table.
inline TGameInfo NewTilesGame()
{
    return GameProfile({.TileSize = Size,
                        .MapWidth = 4,
                        .MapHeight = 3,
                        .TilesWidth = 4,
                        .TilesHeight = 2,
                        .IndexTable = true,
                        .IndexSize = 2});
}

inline const std::vector<std::int32_t> NewTilesEntries = {0, 1, 2, /**/ 0, 1, 3, /**/ 3, 5, 5, /**/ 5, 3, 0, /**/ 2};

inline std::vector<std::uint8_t> NewTilesTable()
{
    std::vector<std::uint8_t> bytes;
    for (const std::int32_t n : NewTilesEntries) {
        bytes.push_back(static_cast<std::uint8_t>(n));
        bytes.push_back(0);
    }
    bytes.push_back(0x7E);
    return bytes;
}

inline std::int32_t EntryOf(const std::vector<std::uint8_t>& table, std::int32_t column, std::int32_t row)
{
    return ReadIndexValue(table.data() + (column * 3 + row) * 2, 2);
}

// The map the tileset and table make: cell (c, r) shows the tile its entry names.
inline Raster BuildMap(const TGameInfo& game, const Raster& tiles, const std::vector<std::uint8_t>& table)
{
    Raster map = NewCompatibleRaster(tiles, game.MapWidth * Size, game.MapHeight * Size);
    for (std::int32_t c = 0; c < game.MapWidth; ++c)
        for (std::int32_t r = 0; r < game.MapHeight; ++r) {
            const std::int32_t n = EntryOf(table, c, r);
            CopyRect(tiles, Rect{n % 4 * Size, n / 4 * Size, n % 4 * Size + Size, n / 4 * Size + Size}, map, c * Size,
                     r * Size);
        }
    return map;
}

// A paint: a pattern of its own (Pattern >= 0), or a copy of a tile of the base.
struct Paint {
    std::int32_t Column, Row;
    std::int32_t Pattern = -1;
    std::int32_t CopyOf = -1;
};

inline void Apply(Raster& map, const Raster& base, const Paint& p)
{
    if (p.CopyOf >= 0) {
        CopyRect(base,
                 Rect{p.CopyOf % 4 * Size, p.CopyOf / 4 * Size, p.CopyOf % 4 * Size + Size, p.CopyOf / 4 * Size + Size},
                 map, p.Column * Size, p.Row * Size);
        return;
    }
    for (std::int32_t y = 0; y < Size; ++y)
        for (std::int32_t x = 0; x < Size; ++x)
            map.Row(p.Row * Size + y)[p.Column * Size + x] = TileByte(100 + p.Pattern, x, y, 0);
}

}  // namespace tesselvar::test
