#include "conversion/PaintedCells.h"

#include "conversion/RowPairs.h"

#include <algorithm>

namespace tesselvar {

namespace {

bool InWalkOrder(const CellPair& a, const CellPair& b) { return WalkPlace(a) < WalkPlace(b); }

}  // namespace

PaintedCells::PaintedCells(const ConversionPlan& plan, const IndexTable& index, const CopyReach& reach,
                           const Raster& map, Raster& tiles, const Raster* base)
    : plan_(plan), index_(index), reach_(reach), game_(plan.Profile()),
      map_(CompatibleFormat(map, map.Width, map.Height)), tiles_(tiles), base_(base), layout_(game_.TileSize, tiles),
      blocks_(game_, map.Width, map.Height, layout_.TileColumns(), layout_.TileRows())
{
    if (base)
        policy_ = std::make_unique<LastPaintedCellPolicy>(blocks_, layout_, map_, tiles);
    else
        policy_ = std::make_unique<LastCellPolicy>(blocks_, layout_.Tiles(), tiles);
}

void PaintedCells::PairsOfRow(std::int32_t row, std::vector<CellPair>& pairs) const
{
    pairs.clear();
    PairsInRow(plan_, index_.View(), reach_, row,
               [&](std::int32_t mx, std::int32_t my, std::int32_t tx, std::int32_t ty) {
                   pairs.push_back(CellPair{mx, my, tx, ty});
               });
}

std::int32_t PaintedCells::CellRows() const
{
    if (map_.Empty())
        return 0;
    const std::int64_t size = game_.TileSize;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((std::int64_t{map_.Height} + size - 1) / size, 0, std::max(game_.MapHeight, 0)));
}

// Before the first row, a pass over the pairs: the policy learns the cells; the
// base's tiles are stacked for comparing, and painted cells are kept for comparing
// where a tile has two cells.
void PaintedCells::Prepare()
{
    prepared_ = true;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(layout_.Tiles()), 0);  // per tile, up to two
    bool any = false;
    bool shared = false;
    for (std::int32_t row = 0; row < CellRows(); ++row) {
        PairsOfRow(row, rowPairs_);
        for (const CellPair& p : rowPairs_) {
            const std::int64_t t = blocks_.TileOf(p);
            const Region inside = blocks_.InsideMap(p);
            if (t < 0 || inside.Empty())
                continue;
            const auto tile = static_cast<std::size_t>(t);
            any = true;
            shared = shared || cells[tile] == 1;
            cells[tile] = 1;
            policy_->Learn(p, tile, inside);
        }
    }
    policy_->Prepare(any);
    if (!any)
        return;
    if (shared)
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
    PairsOfRow(row, rowPairs_);
    if (rowPairs_.empty())
        return;
    std::optional<BaseDifferences::InRows> withBase;
    if (fromBase_)
        withBase.emplace(fromBase_->For(rows));
    std::optional<CellDifferences::InRows> withPainted;
    if (betweenPainted_)
        withPainted.emplace(betweenPainted_->For(rows));
    for (const CellPair& p : rowPairs_) {
        const std::int64_t t = blocks_.TileOf(p);
        const Region inside = blocks_.InsideMap(p);
        if (t < 0 || inside.Empty())
            continue;
        const GivenCell cell{.pair = p,
                             .place = WalkPlace(p),
                             .tile = static_cast<std::size_t>(t),
                             .inside = inside,
                             .blocks = blocks_.BlocksOf(inside),
                             .x = p.mapColumn * game_.TileSize,
                             .top = top,
                             .stacked = layout_.Corner(t)};
        if (withBase && !withBase->Differs(cell))
            continue;
        if (base_)
            painted_.push_back(p);
        if (withPainted)
            withPainted->Note(cell);
        policy_->Take(cell, rows);
    }
}

std::int64_t PaintedCells::ShownTile(const CellPair& pair) const
{
    return blocks_.InsideMap(pair).Empty() ? -1 : blocks_.TileOf(pair);
}

// Over a base the painted cells are held; without one every cell inside the map that
// names a tile is painted, and those wanted are found again row by row.
std::vector<CellPair> PaintedCells::PaintedOf(const std::function<bool(std::size_t tile)>& of) const
{
    std::vector<CellPair> found;
    const auto take = [&](const CellPair& p) {
        const std::int64_t t = ShownTile(p);
        if (t >= 0 && of(static_cast<std::size_t>(t)))
            found.push_back(p);
    };
    if (base_) {
        std::for_each(painted_.begin(), painted_.end(), take);
        return found;
    }
    std::vector<CellPair> row;
    for (std::int32_t r = 0; r < CellRows(); ++r) {
        PairsOfRow(r, row);
        std::for_each(row.begin(), row.end(), take);
    }
    std::sort(found.begin(), found.end(), InWalkOrder);
    return found;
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
    std::sort(painted_.begin(), painted_.end(), InWalkOrder);
    std::vector<CellPair>().swap(rowPairs_);
    SaveReport report;
    report.TilesetHasColorTable = tiles_.BitsPerPixel <= 8;
    policy_->Settle(report);
    const std::vector<std::int64_t>& kept = policy_->Kept();
    changed_ = std::any_of(kept.begin(), kept.end(), [](std::int64_t k) { return k >= 0; });
    // A tile conflicts where painted cells differ inside the part its kept cell shows.
    std::vector<bool>& conflict = conflict_;
    conflict.assign(kept.size(), false);
    bool anyConflict = false;
    for (std::size_t t = 0; t < kept.size() && betweenPainted_; ++t) {
        if (kept[t] < 0)
            continue;
        const Region shown = blocks_.InsideMap(blocks_.PairAt(kept[t], static_cast<std::int64_t>(t)));
        conflict[t] = (betweenPainted_->Differing(t) & blocks_.BlocksOf(shown)) != 0;
        anyConflict = anyConflict || conflict[t];
    }
    if (!anyConflict)
        return report;
    std::vector<std::size_t> at(kept.size(), 0);  // conflicting tile -> its place in the report
    for (std::size_t t = 0; t < conflict.size(); ++t) {
        if (!conflict[t])
            continue;
        at[t] = report.Conflicts.size();
        report.Conflicts.push_back(TileConflict{TileNumber(static_cast<std::int64_t>(t)), {}});
    }
    for (const CellPair& p : PaintedOf([&](std::size_t tile) { return conflict[tile]; }))
        report.Conflicts[at[static_cast<std::size_t>(ShownTile(p))]].Cells.push_back(CellAt{p.mapColumn, p.mapRow});
    return report;
}

}  // namespace tesselvar
