#include "conversion/PaintedCells.h"

#include <algorithm>

namespace tesselvar {

PaintedCells::PaintedCells(const TGameInfo& game, const Raster& map, Raster& tiles, const Raster* base)
    : game_(game), map_(CompatibleFormat(map, map.Width, map.Height)), tiles_(tiles), base_(base),
      layout_(game.TileSize, tiles), blocks_(game_, map.Width, map.Height, layout_.TileColumns(), layout_.TileRows())
{
    if (base)
        policy_ = std::make_unique<LastPaintedCellPolicy>(blocks_, layout_, map_, tiles);
    else
        policy_ = std::make_unique<LastCellPolicy>(blocks_, layout_.Tiles(), tiles);
}

std::int32_t PaintedCells::CellRows() const
{
    if (map_.Empty())
        return 0;
    const std::int64_t size = game_.TileSize;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((std::int64_t{map_.Height} + size - 1) / size, 0, std::max(game_.MapHeight, 0)));
}

// After the walk: the policy learns the pairs; the base's tiles are stacked for
// comparing, and painted cells are kept for comparing where a tile has two cells.
void PaintedCells::Prepare()
{
    prepared_ = true;
    painted_.assign(pairs_.Size(), false);
    policy_->Prepare(pairs_);
    if (pairs_.Size() == 0)
        return;
    if (CellDifferences::Needed(pairs_, blocks_, layout_.Tiles()))
        betweenPainted_.emplace(blocks_, layout_, map_);
    if (base_)
        fromBase_.emplace(layout_, *base_);
}

// Each cell of the row inside the map that names a tile, in walk order: painted
// unless it is the same as its tile in the base; a painted cell is compared with the
// other painted cells of its tile, then given to the policy.
void PaintedCells::AddCellRow(std::int32_t row, const Raster& rows, std::int32_t top)
{
    if (!prepared_)
        Prepare();
    const CellPairs::Places places = pairs_.InRow(row);
    if (places.size() == 0)
        return;
    std::optional<BaseDifferences::InRows> withBase;
    if (fromBase_)
        withBase.emplace(fromBase_->For(rows));
    std::optional<CellDifferences::InRows> withPainted;
    if (betweenPainted_)
        withPainted.emplace(betweenPainted_->For(rows));
    for (const std::size_t k : places) {
        const CellPair& p = pairs_[k];
        const std::int64_t t = blocks_.TileOf(p);
        const Region inside = blocks_.InsideMap(p);
        if (t < 0 || inside.Empty())
            continue;
        const GivenCell cell{.pair = p,
                             .place = k,
                             .tile = static_cast<std::size_t>(t),
                             .inside = inside,
                             .blocks = blocks_.BlocksOf(inside),
                             .x = p.mapColumn * game_.TileSize,
                             .top = top,
                             .stacked = layout_.Corner(t)};
        if (withBase && !withBase->Differs(cell))
            continue;
        painted_[k] = true;
        if (withPainted)
            withPainted->Note(cell);
        policy_->Take(cell, rows);
    }
}

std::int64_t PaintedCells::ShownTile(std::size_t place) const
{
    const CellPair& p = pairs_[place];
    return blocks_.InsideMap(p).Empty() ? -1 : blocks_.TileOf(p);
}

std::int32_t PaintedCells::TileNumber(std::int64_t tile) const
{
    const std::int64_t tileColumns = layout_.TileColumns();
    return static_cast<std::int32_t>(tile / tileColumns * game_.TilesWidth + tile % tileColumns);
}

SaveReport PaintedCells::Finish()
{
    if (!prepared_)
        Prepare();
    SaveReport report;
    report.TilesetHasColorTable = tiles_.BitsPerPixel <= 8;
    policy_->Settle(report);
    const std::vector<std::int64_t>& kept = policy_->Kept();
    changed_ = std::any_of(kept.begin(), kept.end(), [](std::int64_t k) { return k >= 0; });
    // A tile conflicts where painted cells differ inside the part its kept cell shows.
    std::vector<bool>& conflict = conflict_;
    conflict.assign(kept.size(), false);
    for (std::size_t t = 0; t < kept.size() && betweenPainted_; ++t) {
        if (kept[t] < 0)
            continue;
        const Region shown = blocks_.InsideMap(pairs_[static_cast<std::size_t>(kept[t])]);
        conflict[t] = (betweenPainted_->Differing(t) & blocks_.BlocksOf(shown)) != 0;
    }
    std::vector<std::size_t> at(kept.size(), 0);  // conflicting tile -> its place in the report
    for (std::size_t t = 0; t < conflict.size(); ++t) {
        if (!conflict[t])
            continue;
        at[t] = report.Conflicts.size();
        report.Conflicts.push_back(TileConflict{TileNumber(static_cast<std::int64_t>(t)), {}});
    }
    if (!report.Conflicts.empty())
        for (std::size_t k = 0; k < pairs_.Size(); ++k)
            if (painted_[k] && conflict[static_cast<std::size_t>(blocks_.TileOf(pairs_[k]))])
                report.Conflicts[at[static_cast<std::size_t>(blocks_.TileOf(pairs_[k]))]].Cells.push_back(
                    CellAt{pairs_[k].mapColumn, pairs_[k].mapRow});
    return report;
}

}  // namespace tesselvar
