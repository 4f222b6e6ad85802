#include "conversion/CopyBatch.h"

#include "conversion/SquareCopy.h"

#include <algorithm>

namespace tesselvar {

namespace {

// Whole squares that a raster holds across or down.
std::int64_t WholeSquares(std::int32_t pixels, std::int32_t tileSize) { return pixels / tileSize; }

bool WholeSquareInside(std::int32_t column, std::int32_t row, const Raster& raster, std::int32_t tileSize)
{
    return column >= 0 && row >= 0 && column < WholeSquares(raster.Width, tileSize) &&
           row < WholeSquares(raster.Height, tileSize);
}

}  // namespace

CopyBatch::CopyBatch(const TGameInfo& game, const Raster& source, Raster& target, CopyDirection direction)
    : game_(game), source_(source), target_(target), direction_(direction)
{
    pairs_.reserve(Capacity);
    if (direction == CopyDirection::MapToTiles)
        settled_.assign(static_cast<std::size_t>(WholeSquares(target.Width, game.TileSize) *
                                                 WholeSquares(target.Height, game.TileSize)),
                        false);
}

void CopyBatch::Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow)
{
    pairs_.push_back(Pair{mapColumn, mapRow, tileColumn, tileRow});
    if (pairs_.size() == Capacity)
        Flush();
}

void CopyBatch::Flush()
{
    if (direction_ == CopyDirection::TilesToMap)
        CopyToMap();
    else
        CopyToTiles();
    pairs_.clear();
}

// No two pairs share a cell, so the order is free: row of cells by row of cells,
// which fills the map raster front to back instead of a column at a time.
void CopyBatch::CopyToMap()
{
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) {
        return a.mapRow != b.mapRow ? a.mapRow < b.mapRow : a.mapColumn < b.mapColumn;
    });
    for (const Pair& p : pairs_)
        CopySquare(game_, source_, p.tileColumn, p.tileRow, target_, p.mapColumn, p.mapRow);
}

// Going back from the last pair: once a whole cell has been copied onto a whole tile,
// every earlier copy onto that tile would be overwritten, and is left out.
void CopyBatch::CopyToTiles()
{
    const std::int32_t size = game_.TileSize;
    const std::int64_t columns = WholeSquares(target_.Width, size);
    auto tileOf = [&](const Pair& p) { return static_cast<std::size_t>(p.tileRow * columns + p.tileColumn); };
    needed_.assign(pairs_.size(), true);
    for (std::size_t i = pairs_.size(); i-- > 0;) {
        const Pair& p = pairs_[i];
        if (!WholeSquareInside(p.tileColumn, p.tileRow, target_, size))
            continue;
        if (settled_[tileOf(p)])
            needed_[i] = false;
        else if (WholeSquareInside(p.mapColumn, p.mapRow, source_, size))
            settled_[tileOf(p)] = true;
    }
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& p = pairs_[i];
        if (needed_[i])
            CopySquare(game_, source_, p.mapColumn, p.mapRow, target_, p.tileColumn, p.tileRow);
        if (WholeSquareInside(p.tileColumn, p.tileRow, target_, size))
            settled_[tileOf(p)] = false;
    }
}

}  // namespace tesselvar
