// The square copies of one conversion, gathered as its walk names them and made a
// batch at a time in an order that suits memory, with the result that copying in
// the walk's own order gives.
#pragma once

#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselvar {

enum class CopyDirection {
    TilesToMap,  // tile square onto map cell: each cell is named at most once
    MapToTiles,  // map cell onto tile square: a tile named again takes the later cell
};

class CopyBatch {
public:
    static constexpr std::size_t Capacity = std::size_t{1} << 16;

    // Copies from source (the tileset or the map raster) onto target (the other one).
    CopyBatch(const TGameInfo& game, const Raster& source, Raster& target, CopyDirection direction);

    // One pair of the walk; copies the batch when it is full.
    void Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow);

    // Makes every copy gathered so far.
    void Flush();

private:
    struct Pair {
        std::int32_t mapColumn, mapRow, tileColumn, tileRow;
    };
    void CopyToMap();
    void CopyToTiles();

    TGameInfo game_;
    const Raster& source_;
    Raster& target_;
    CopyDirection direction_;
    std::vector<Pair> pairs_;
    std::vector<bool> settled_;  // MapToTiles: per whole tile of the target, a whole copy made later
    std::vector<bool> needed_;
};

}  // namespace tesselvar
