// The square copies of tiles onto map cells, gathered as the walk names them and
// made a batch at a time row of cells by row of cells, which fills the map raster
// front to back instead of a column at a time: each cell is named at most once, so
// the result is that of copying in the walk's own order.
#pragma once

#include "conversion/CellPairs.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstddef>
#include <cstdint>

namespace tesselvar {

class CopyBatch {
public:
    CopyBatch(const TGameInfo& game, const Raster& tiles, Raster& map);

    // One pair of the walk; copies the batch when it holds the limit's copyBatchPairs.
    void Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow);

    // Makes every copy gathered so far.
    void Flush();

private:
    const TGameInfo& game_;  // the plan's profile, which outlives the batch
    const Raster& tiles_;
    Raster& map_;
    std::size_t capacity_;
    CellPairs pairs_;
};

}  // namespace tesselvar
