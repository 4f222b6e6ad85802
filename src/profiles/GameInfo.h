// One game profile, as the settings file describes it.
#pragma once

#include <cstdint>
#include <string>

namespace tesselvar {

struct TGameInfo {
    std::string Name;            // at most 50 single-byte characters
    std::string Path;            // the game's folder, at most 255 single-byte characters
    std::int32_t TileSize = 32;  // edge of one square tile, in pixels
    std::int32_t MapWidth = 0;   // map size in cells
    std::int32_t MapHeight = 0;
    std::int32_t TilesWidth = 0;  // tileset size in tiles
    std::int32_t TilesHeight = 0;
    bool IndexTable = true;      // cells take their tiles through map/index.tbl
    std::int32_t IndexSize = 4;  // bytes per index-table entry
    std::string FreeTiles;       // tile numbers new tiles may take, "200-255,300"; empty: any unnamed one
};

inline constexpr std::size_t MaxNameLength = 50;
inline constexpr std::size_t MaxPathLength = 255;

}  // namespace tesselvar
