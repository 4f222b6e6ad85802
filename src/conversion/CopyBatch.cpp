/*
 * Gathers the walk's pairs and copies them row of cells by row of cells when the batch is full or
 * the caller asks.
 */
#include "conversion/CopyBatch.h"

#include "conversion/SquareCopy.h"
#include "platform/Limits.h"

#include <algorithm>

namespace tesselvar {

// A limit of 0 becomes 1, which makes each Add copy at once.
CopyBatch::CopyBatch(const TGameInfo& game, const Raster& tiles, Raster& map)
    : game_(game), tiles_(tiles), map_(map), capacity_(std::max<std::size_t>(CurrentLimits().copyBatchPairs, 1))
{
    pairs_.Reserve(capacity_);
}

void CopyBatch::Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow)
{
    pairs_.Add(mapColumn, mapRow, tileColumn, tileRow);
    if (pairs_.Size() >= capacity_)
        Flush();
}

void CopyBatch::Flush()
{
    for (std::int32_t row = 0; row < pairs_.Rows(); ++row)
        for (const std::size_t k : pairs_.InRow(row)) {
            const CellPair& p = pairs_[k];
            CopySquare(game_, tiles_, p.tileColumn, p.tileRow, map_, p.mapColumn, p.mapRow);
        }
    // Emptying the batch lets Flush be called again at any time, midway through a walk and once
    // more at its end, without repeating copies.
    pairs_.Clear();
}

}  // namespace tesselvar
