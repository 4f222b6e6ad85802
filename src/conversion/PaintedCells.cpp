#include "conversion/PaintedCells.h"

#include "conversion/TileGrid.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tesselvar {

namespace {

// Rows of up to this many pixels are compared or converted through stack buffers.
constexpr std::int32_t ChunkPixels = 1024;

// Whether n bytes agree, a word at a time: the rows compared are short (a tile's
// width), and a call to the library's memcmp costs more than the comparison.
inline bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace

// Compares pixels of two rasters as colours: bytes first where the formats agree,
// colours where they do not or the bytes differ (a colour table may hold a colour
// twice; unused bits of 16 and 32 bits may differ).
class ColourCompare {
public:
    ColourCompare(const Raster& a, const Raster& b)
        : a_(a), b_(b), sameBytes_(SameFormat(a, b) && a.BitsPerPixel >= 8), bytesPerPixel_(a.BitsPerPixel / 8),
          decodeA_(a), decodeB_(b)
    {
    }

    // The width x height pixels at (ax, ay) in a and (bx, by) in b, all inside both rasters.
    bool Same(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t width,
              std::int32_t height) const
    {
        const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel_;
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* rowA = a_.Row(ay + y);
            const std::uint8_t* rowB = b_.Row(by + y);
            if (sameBytes_ && SameBytes(rowA + static_cast<std::size_t>(ax) * bytesPerPixel_,
                                        rowB + static_cast<std::size_t>(bx) * bytesPerPixel_, bytes))
                continue;
            if (!SameColours(rowA, ax, rowB, bx, width))
                return false;
        }
        return true;
    }

private:
    bool SameColours(const std::uint8_t* rowA, std::int32_t ax, const std::uint8_t* rowB, std::int32_t bx,
                     std::int32_t width) const
    {
        std::uint32_t colorsA[ChunkPixels];
        std::uint32_t colorsB[ChunkPixels];
        for (std::int32_t x = 0; x < width; x += ChunkPixels) {
            const std::int32_t n = std::min(ChunkPixels, width - x);
            decodeA_.Decode(rowA, ax + x, n, colorsA);
            decodeB_.Decode(rowB, bx + x, n, colorsB);
            if (std::memcmp(colorsA, colorsB, static_cast<std::size_t>(n) * sizeof colorsA[0]) != 0)
                return false;
        }
        return true;
    }

    const Raster& a_;
    const Raster& b_;
    bool sameBytes_;
    std::size_t bytesPerPixel_;
    RowDecoder decodeA_;
    RowDecoder decodeB_;
};

PaintedCells::PaintedCells(const TGameInfo& game, const Raster& map, Raster& tiles, const Raster* base)
    : game_(game),
      map_(map),
      tiles_(tiles),
      base_(base),
      tileColumns_(tiles.Width / game.TileSize),
      tileRows_(tiles.Height / game.TileSize),
      copies_(game, map, tiles, CopyDirection::MapToTiles)
{
}

void PaintedCells::Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow)
{
    pairs_.push_back(Pair{mapColumn, mapRow, tileColumn, tileRow});
    if (!base_)
        copies_.Add(mapColumn, mapRow, tileColumn, tileRow);
}

void PaintedCells::Flush()
{
    if (!base_)
        copies_.Flush();
}

PaintedCells::Region PaintedCells::InsideMap(const Pair& p) const
{
    const Rect square = TileRect(game_, p.mapColumn, p.mapRow);
    const std::int64_t size = game_.TileSize;
    Region r;
    r.x0 = static_cast<std::int32_t>(std::max<std::int64_t>(0, -std::int64_t{square.Left}));
    r.y0 = static_cast<std::int32_t>(std::max<std::int64_t>(0, -std::int64_t{square.Top}));
    r.x1 = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{map_.Width} - square.Left, std::int64_t{0}, size));
    r.y1 = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{map_.Height} - square.Top, std::int64_t{0}, size));
    return r;
}

std::int64_t PaintedCells::TileOf(const Pair& p) const
{
    if (p.tileColumn < 0 || p.tileRow < 0 || p.tileColumn >= tileColumns_ || p.tileRow >= tileRows_)
        return -1;
    return std::int64_t{p.tileRow} * tileColumns_ + p.tileColumn;
}

// The tiles stacked in one column, tile t at (0, t * (TileSize + 1)), in the format
// of like: the rows of one tile lie together, so that a row of cells compared with
// their tiles does not touch rows a whole tileset row apart, and the spare row
// between tiles keeps tiles a power of two apart from meeting in the same cache
// sets. A tileset too tall to stack keeps its own layout.
Raster PaintedCells::StackedTiles(const Raster& like) const
{
    if (Stacked())
        return NewCompatibleRaster(like, game_.TileSize,
                                   static_cast<std::int32_t>(tileColumns_ * tileRows_ * (game_.TileSize + 1)));
    return NewCompatibleRaster(like, tiles_.Width, tiles_.Height);
}

bool PaintedCells::Stacked() const
{
    return tileColumns_ * tileRows_ * (std::int64_t{game_.TileSize} + 1) <= std::numeric_limits<std::int32_t>::max();
}

PaintedCells::Point PaintedCells::StackedCorner(std::int64_t tile, std::int32_t tileColumn, std::int32_t tileRow) const
{
    if (Stacked())
        return Point{0, static_cast<std::int32_t>(tile * (game_.TileSize + 1))};
    return Point{tileColumn * game_.TileSize, tileRow * game_.TileSize};
}

// Pair k of a walk is cell (k div MapHeight, k mod MapHeight). The chosen cells are
// compared with their squares in the other raster a row of cells at a time, and
// within it one row of pixels across all its cells, so that the map is read front
// to back. choose(k, region, otherX, otherY) gives the part of the cell to compare
// and the corner of the other square, or false to skip the cell; differ(k) is
// called for each cell that differs.
template <typename Choose, typename Differ>
void PaintedCells::CompareInMapOrder(const ColourCompare& compare, Choose&& choose, Differ&& differ) const
{
    struct Comparison {
        std::size_t pair;
        Region region;
        std::int32_t otherX, otherY;
        bool differs;
    };
    const std::size_t count = pairs_.size();
    const std::size_t height = static_cast<std::size_t>(std::max(game_.MapHeight, 1));
    const std::int32_t size = game_.TileSize;
    std::vector<Comparison> band;
    for (std::size_t row = 0; row < height && row < count; ++row) {
        band.clear();
        for (std::size_t k = row; k < count; k += height) {
            Comparison c{k, {}, 0, 0, false};
            if (choose(k, c.region, c.otherX, c.otherY) && !c.region.Empty())
                band.push_back(c);
        }
        for (std::int32_t y = 0; y < size; ++y) {
            for (Comparison& c : band) {
                if (c.differs || y < c.region.y0 || y >= c.region.y1)
                    continue;
                const Pair& p = pairs_[c.pair];
                c.differs = !compare.Same(p.mapColumn * size + c.region.x0, p.mapRow * size + y,
                                          c.otherX + c.region.x0, c.otherY + y, c.region.x1 - c.region.x0, 1);
            }
        }
        for (const Comparison& c : band)
            if (c.differs)
                differ(c.pair);
    }
}

// Without a base every cell inside the map picture is painted; with one, those
// whose colours differ from their tile in the base.
void PaintedCells::FindPaintedCells()
{
    painted_.assign(pairs_.size(), false);
    if (map_.Empty())
        return;
    const std::int32_t size = game_.TileSize;
    if (!base_) {
        for (std::size_t k = 0; k < pairs_.size(); ++k)
            painted_[k] = TileOf(pairs_[k]) >= 0 && !InsideMap(pairs_[k]).Empty();
        return;
    }
    Raster stacked = StackedTiles(*base_);
    for (std::int64_t t = 0; t < tileColumns_ * tileRows_; ++t) {
        const auto column = static_cast<std::int32_t>(t % tileColumns_), row = static_cast<std::int32_t>(t / tileColumns_);
        const Point at = StackedCorner(t, column, row);
        CopyRect(*base_, Rect{column * size, row * size, (column + 1) * size, (row + 1) * size}, stacked, at.X, at.Y);
    }
    const ColourCompare compare(map_, stacked);
    CompareInMapOrder(
        compare,
        [&](std::size_t k, Region& region, std::int32_t& otherX, std::int32_t& otherY) {
            const Pair& p = pairs_[k];
            const std::int64_t t = TileOf(p);
            if (t < 0)
                return false;
            region = InsideMap(p);
            const Point at = StackedCorner(t, p.tileColumn, p.tileRow);
            otherX = at.X;
            otherY = at.Y;
            return true;
        },
        [&](std::size_t k) { painted_[k] = true; });
}

// Per tile of the tiles raster, the pair of its last painted cell, or -1.
std::vector<std::int64_t> PaintedCells::LastPaintedCells() const
{
    std::vector<std::int64_t> winner(static_cast<std::size_t>(tileColumns_ * tileRows_), -1);
    for (std::size_t k = 0; k < pairs_.size(); ++k)
        if (painted_[k])
            winner[static_cast<std::size_t>(TileOf(pairs_[k]))] = static_cast<std::int64_t>(k);
    return winner;
}

// Per tile, whether a painted cell differs from the one kept. The kept cells are
// first gathered into a tileset-shaped raster of the map's format, so that the
// map is then read once, front to back.
std::vector<bool> PaintedCells::FindConflicts(const std::vector<std::int64_t>& winner) const
{
    std::vector<bool> conflict(winner.size(), false);
    std::size_t painted = 0, kept = 0;
    for (std::size_t k = 0; k < painted_.size(); ++k)
        painted += painted_[k] ? 1 : 0;
    for (const std::int64_t k : winner)
        kept += k >= 0 ? 1 : 0;
    if (painted == kept)  // every painted cell is the one kept of its tile
        return conflict;
    const std::int32_t size = game_.TileSize;
    Raster keptTiles = StackedTiles(map_);
    for (std::size_t t = 0; t < winner.size(); ++t) {
        if (winner[t] < 0)
            continue;
        const Pair& p = pairs_[static_cast<std::size_t>(winner[t])];
        const Region r = InsideMap(p);
        const Point at = StackedCorner(static_cast<std::int64_t>(t), p.tileColumn, p.tileRow);
        CopyRect(map_, Rect{p.mapColumn * size + r.x0, p.mapRow * size + r.y0, p.mapColumn * size + r.x1,
                            p.mapRow * size + r.y1},
                 keptTiles, at.X + r.x0, at.Y + r.y0);
    }
    const ColourCompare compare(map_, keptTiles);
    CompareInMapOrder(
        compare,
        [&](std::size_t k, Region& region, std::int32_t& otherX, std::int32_t& otherY) {
            const Pair& p = pairs_[k];
            if (!painted_[k])
                return false;
            const std::int64_t t = TileOf(p);
            if (winner[static_cast<std::size_t>(t)] == static_cast<std::int64_t>(k))
                return false;
            // Only the part that both cells show inside the map picture is compared.
            const Region mine = InsideMap(p);
            const Region theirs = InsideMap(pairs_[static_cast<std::size_t>(winner[static_cast<std::size_t>(t)])]);
            region = Region{std::max(mine.x0, theirs.x0), std::max(mine.y0, theirs.y0), std::min(mine.x1, theirs.x1),
                            std::min(mine.y1, theirs.y1)};
            const Point at = StackedCorner(t, p.tileColumn, p.tileRow);
            otherX = at.X;
            otherY = at.Y;
            return true;
        },
        [&](std::size_t k) { conflict[static_cast<std::size_t>(TileOf(pairs_[k]))] = true; });
    return conflict;
}

// Over a base: each tile with a painted cell takes that cell's pixels in the base's
// format; pixels whose colour the base's format cannot hold are counted.
void PaintedCells::WriteWinners(const std::vector<std::int64_t>& winner)
{
    const std::int32_t size = game_.TileSize;
    const bool same = SameFormat(map_, tiles_);
    const RowDecoder decodeMap(map_);
    const RowDecoder decodeTiles(tiles_);
    RowEncoder encode(tiles_);
    std::uint32_t colors[ChunkPixels];
    std::uint32_t written[ChunkPixels];
    for (std::size_t t = 0; t < winner.size(); ++t) {
        if (winner[t] < 0)
            continue;
        changed_ = true;
        const Pair& p = pairs_[static_cast<std::size_t>(winner[t])];
        const Region r = InsideMap(p);
        const std::int32_t mx = p.mapColumn * size + r.x0, my = p.mapRow * size + r.y0;
        const std::int32_t tx = p.tileColumn * size + r.x0, ty = p.tileRow * size + r.y0;
        const std::int32_t width = r.x1 - r.x0;
        if (same) {
            CopyRect(map_, Rect{mx, my, mx + width, p.mapRow * size + r.y1}, tiles_, tx, ty);
            continue;
        }
        for (std::int32_t y = 0; y < r.y1 - r.y0; ++y) {
            const std::uint8_t* from = map_.Row(my + y);
            std::uint8_t* to = tiles_.Row(ty + y);
            for (std::int32_t x = 0; x < width; x += ChunkPixels) {
                const std::int32_t n = std::min(ChunkPixels, width - x);
                decodeMap.Decode(from, mx + x, n, colors);
                encode.Encode(to, tx + x, n, colors);
                decodeTiles.Decode(to, tx + x, n, written);
                for (std::int32_t i = 0; i < n; ++i)
                    report_.InexactPixels += colors[i] != written[i] ? 1 : 0;
            }
        }
    }
}

SaveReport PaintedCells::Finish()
{
    Flush();
    report_ = SaveReport{};
    report_.TilesetHasColorTable = tiles_.BitsPerPixel <= 8;
    FindPaintedCells();
    const std::vector<std::int64_t> winner = LastPaintedCells();
    if (base_)
        WriteWinners(winner);
    else
        changed_ = std::any_of(winner.begin(), winner.end(), [](std::int64_t k) { return k >= 0; });
    const std::vector<bool> conflict = FindConflicts(winner);
    std::vector<std::size_t> at(winner.size(), 0);  // conflicting tile -> its place in the report
    for (std::size_t t = 0; t < conflict.size(); ++t) {
        if (!conflict[t])
            continue;
        at[t] = report_.Conflicts.size();
        report_.Conflicts.push_back(
            TileConflict{static_cast<std::int32_t>(static_cast<std::int64_t>(t / tileColumns_) * game_.TilesWidth +
                                                   static_cast<std::int64_t>(t % tileColumns_)),
                         {}});
    }
    if (!report_.Conflicts.empty())
        for (std::size_t k = 0; k < pairs_.size(); ++k)
            if (painted_[k] && conflict[static_cast<std::size_t>(TileOf(pairs_[k]))])
                report_.Conflicts[at[static_cast<std::size_t>(TileOf(pairs_[k]))]].Cells.push_back(
                    CellAt{pairs_[k].mapColumn, pairs_[k].mapRow});
    return report_;
}

}  // namespace tesselvar
