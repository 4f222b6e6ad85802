#include "conversion/CopyBatch.h"

#include "conversion/SquareCopy.h"

#include <algorithm>

namespace tesselvar {

CopyBatch::CopyBatch(const TGameInfo& game, const Raster& tiles, Raster& map) : game_(game), tiles_(tiles), map_(map)
{
    pairs_.reserve(Capacity);
}

void CopyBatch::Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow)
{
    pairs_.push_back(CellPair{mapColumn, mapRow, tileColumn, tileRow});
    if (pairs_.size() == Capacity)
        Flush();
}

// Row of cells by row of cells, which fills the map raster front to back instead
// of a column at a time.
void CopyBatch::Flush()
{
    std::sort(pairs_.begin(), pairs_.end(), [](const CellPair& a, const CellPair& b) {
        return a.mapRow != b.mapRow ? a.mapRow < b.mapRow : a.mapColumn < b.mapColumn;
    });
    for (const CellPair& p : pairs_)
        CopySquare(game_, tiles_, p.tileColumn, p.tileRow, map_, p.mapColumn, p.mapRow);
    pairs_.clear();
}

}  // namespace tesselvar
