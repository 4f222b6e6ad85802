// The large case the conversion benchmarks share: TileSize 32, map 592 x 228 cells,
// tileset 64 x 64 tiles, IndexSize 2, with an index table naming tiles all over the tileset.
#pragma once

#include "platform/Raster.h"
#include "profiles/GameInfo.h"
#include "support/GameProfiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tesselvar::bench {

constexpr int TileSize = 32, MapWidth = 592, MapHeight = 228, TilesWidth = 64, TilesHeight = 64, IndexSize = 2;

inline TGameInfo LargeProfile(bool indexed = true)
{
    return test::Named(test::GameProfile({.TileSize = TileSize,
                                          .MapWidth = MapWidth,
                                          .MapHeight = MapHeight,
                                          .TilesWidth = TilesWidth,
                                          .TilesHeight = TilesHeight,
                                          .IndexTable = indexed,
                                          .IndexSize = IndexSize}),
                       "Large", "");
}

// The index table's bytes: tile numbers spread over the whole tileset.
inline std::vector<std::uint8_t> LargeIndexTable()
{
    std::vector<std::uint8_t> table(static_cast<std::size_t>(MapWidth) * MapHeight * IndexSize);
    for (std::size_t k = 0; k < table.size() / 2; ++k) {
        const auto n = static_cast<std::uint16_t>((k * 7919) % (TilesWidth * TilesHeight));
        table[2 * k] = static_cast<std::uint8_t>(n);
        table[2 * k + 1] = static_cast<std::uint8_t>(n >> 8);
    }
    return table;
}

// A tileset of the case's size at 8 bits (with a colour table of its own) or 24 bits.
inline std::shared_ptr<Raster> LargeTileset(int bits)
{
    auto tiles = std::make_shared<Raster>(NewRaster(TilesWidth * TileSize, TilesHeight * TileSize, bits));
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            tiles->ColorTable[static_cast<std::size_t>(i)] = RgbQuad{
                static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 7), 0};
    for (std::int32_t y = 0; y < tiles->Height; ++y)
        for (std::size_t x = 0; x < tiles->Stride; ++x)
            tiles->Row(y)[x] = static_cast<std::uint8_t>((x / 3) ^ (static_cast<std::size_t>(y) * 5));
    return tiles;
}

}  // namespace tesselvar::bench
