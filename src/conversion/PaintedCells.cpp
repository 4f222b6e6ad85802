#include "conversion/PaintedCells.h"

#include "conversion/TileGrid.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tesselvar {

namespace {

// Rows of up to this many pixels are compared or converted through stack buffers.
constexpr std::int32_t ChunkPixels = 1024;

// Whether n bytes agree: the rows compared are short (a tile's width), and a call
// to the library's memcmp costs more than the comparison. The differences of a
// row are gathered without stopping early, so that the loop runs on vectors
// (rows almost always agree).
inline bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    std::uint64_t differ = 0;
    std::size_t i = 0;
    const auto word = [](const std::uint8_t* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    for (; i + 32 <= n; i += 32)
        differ |= (word(a + i) ^ word(b + i)) | (word(a + i + 8) ^ word(b + i + 8)) |
                  (word(a + i + 16) ^ word(b + i + 16)) | (word(a + i + 24) ^ word(b + i + 24));
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    for (; i < n; ++i)
        differ |= static_cast<std::uint64_t>(a[i] ^ b[i]);
    return differ == 0;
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
    {}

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
    : game_(game), map_(CompatibleFormat(map, map.Width, map.Height)), tiles_(tiles), base_(base),
      tileColumns_(tiles.Width / game.TileSize), tileRows_(tiles.Height / game.TileSize)
{
    const std::int32_t size = game.TileSize;
    cut_ = Point{map.Width % size != 0 ? map.Width % size : size, map.Height % size != 0 ? map.Height % size : size};
}

void PaintedCells::Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow)
{
    pairs_.Add(mapColumn, mapRow, tileColumn, tileRow);
}

std::int32_t PaintedCells::CellRows() const
{
    if (map_.Empty())
        return 0;
    const std::int64_t size = game_.TileSize;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((std::int64_t{map_.Height} + size - 1) / size, 0, std::max(game_.MapHeight, 0)));
}

PaintedCells::Region PaintedCells::InsideMap(const CellPair& p) const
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

// Block b: left (b & 1 == 0) or right of the cut-off width, above (b < 2) or below the cut-off height.
PaintedCells::Region PaintedCells::Block(int block) const
{
    const std::int32_t size = game_.TileSize;
    const bool right = (block & 1) != 0, below = (block & 2) != 0;
    return Region{right ? cut_.X : 0, below ? cut_.Y : 0, right ? size : cut_.X, below ? size : cut_.Y};
}

unsigned PaintedCells::BlocksOf(const Region& inside) const
{
    unsigned mask = 0;
    for (int b = 0; b < Blocks; ++b) {
        const Region block = Block(b);
        if (!block.Empty() && block.x0 >= inside.x0 && block.y0 >= inside.y0 && block.x1 <= inside.x1 &&
            block.y1 <= inside.y1)
            mask |= 1u << b;
    }
    return mask;
}

std::int64_t PaintedCells::TileOf(const CellPair& p) const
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

PaintedCells::Point PaintedCells::StackedCorner(std::int64_t tile) const
{
    if (Stacked())
        return Point{0, static_cast<std::int32_t>(tile * (game_.TileSize + 1))};
    return Point{static_cast<std::int32_t>(tile % tileColumns_) * game_.TileSize,
                 static_cast<std::int32_t>(tile / tileColumns_) * game_.TileSize};
}

// After the walk: without a base which cells are painted and which cell each block
// of a tile takes is known from the pairs alone; with one, the base's tiles are
// stacked for comparing.
void PaintedCells::Prepare()
{
    prepared_ = true;
    const auto tiles = static_cast<std::size_t>(tileColumns_ * tileRows_);
    painted_.assign(pairs_.Size(), false);
    winner_.assign(tiles, -1);
    seen_.assign(tiles, 0);
    differs_.assign(tiles, 0);
    if (pairs_.Size() == 0)
        return;
    // Painted cells are compared with each other only where a tile has two cells.
    std::vector<std::uint8_t> cells(tiles, 0);
    for (std::size_t k = 0; k < pairs_.Size() && !compared_; ++k) {
        const std::int64_t t = TileOf(pairs_[k]);
        if (t >= 0 && !InsideMap(pairs_[k]).Empty() && ++cells[static_cast<std::size_t>(t)] == 2)
            compared_ = true;
    }
    if (compared_)
        refs_ = StackedTiles(map_);
    if (base_) {
        const std::int32_t size = game_.TileSize;
        stackedBase_ = StackedTiles(*base_);
        for (std::int64_t t = 0; t < tileColumns_ * tileRows_; ++t) {
            const auto column = static_cast<std::int32_t>(t % tileColumns_),
                       row = static_cast<std::int32_t>(t / tileColumns_);
            const Point at = StackedCorner(t);
            CopyRect(*base_, Rect{column * size, row * size, (column + 1) * size, (row + 1) * size}, stackedBase_, at.X,
                     at.Y);
        }
        candidates_ = StackedTiles(map_);
        return;
    }
    blockOwner_.assign(tiles, {-1, -1, -1, -1});
    for (std::size_t k = 0; k < pairs_.Size(); ++k) {
        const std::int64_t t = TileOf(pairs_[k]);
        const Region inside = InsideMap(pairs_[k]);
        if (t < 0 || inside.Empty())
            continue;
        painted_[k] = true;
        winner_[static_cast<std::size_t>(t)] = static_cast<std::int64_t>(k);
        const unsigned mask = BlocksOf(inside);
        for (int b = 0; b < Blocks; ++b)
            if (mask & (1u << b))
                blockOwner_[static_cast<std::size_t>(t)][static_cast<std::size_t>(b)] = static_cast<std::int64_t>(k);
    }
}

// Each cell of the row, in walk order: over a base, painted when it differs from its
// tile in the base; each block it covers is kept as the first painted cell of that
// block of its tile, or compared with the one kept (painted cells that all agree with
// the first agree with each other, so with the one kept); and the tile takes its
// pixels where the cell is the last one there so far (over a base) or for good
// (without one).
void PaintedCells::AddCellRow(std::int32_t row, const Raster& rows, std::int32_t top)
{
    if (!prepared_)
        Prepare();
    const CellPairs::Places places = pairs_.InRow(row);
    if (places.size() == 0)
        return;
    const std::int32_t size = game_.TileSize;
    const ColourCompare withRefs(rows, refs_);
    const ColourCompare withBase(rows, base_ ? stackedBase_ : refs_);
    Region blocks[Blocks];
    for (int b = 0; b < Blocks; ++b)
        blocks[b] = Block(b);
    for (const std::size_t k : places) {
        const CellPair& p = pairs_[k];
        const std::int64_t t = TileOf(p);
        const Region inside = InsideMap(p);
        if (t < 0 || inside.Empty())
            continue;
        const auto tile = static_cast<std::size_t>(t);
        const auto place = static_cast<std::int64_t>(k);
        const std::int32_t x = p.mapColumn * size;
        const Point at = StackedCorner(t);
        if (base_) {
            if (withBase.Same(x + inside.x0, top + inside.y0, at.X + inside.x0, at.Y + inside.y0, inside.x1 - inside.x0,
                              inside.y1 - inside.y0))
                continue;
            painted_[k] = true;
        }
        for (unsigned todo = BlocksOf(inside); todo != 0; todo &= todo - 1) {
            const int b = std::countr_zero(todo);
            const unsigned bit = 1u << b;
            const Region& block = blocks[b];
            const Rect from{x + block.x0, top + block.y0, x + block.x1, top + block.y1};
            if (!compared_) {
                // no other cell names the tile
            } else if (!(seen_[tile] & bit)) {
                CopyRect(rows, from, refs_, at.X + block.x0, at.Y + block.y0);
                seen_[tile] = static_cast<std::uint8_t>(seen_[tile] | bit);
            } else if (!(differs_[tile] & bit) && !withRefs.Same(from.Left, from.Top, at.X + block.x0, at.Y + block.y0,
                                                                 block.x1 - block.x0, block.y1 - block.y0)) {
                differs_[tile] = static_cast<std::uint8_t>(differs_[tile] | bit);
            }
            // Without a base the tile's own pixels, a block at a time (the tileset may need other colours).
            if (!base_ && blockOwner_[tile][static_cast<std::size_t>(b)] == place)
                CopyRect(rows, from, tiles_, p.tileColumn * size + block.x0, p.tileRow * size + block.y0);
        }
        if (base_ && place > winner_[tile]) {
            winner_[tile] = place;
            CopyRect(rows, Rect{x + inside.x0, top + inside.y0, x + inside.x1, top + inside.y1}, candidates_,
                     at.X + inside.x0, at.Y + inside.y0);
        }
    }
}

// Over a base: each tile with a painted cell takes that cell's pixels in the base's
// format; pixels whose colour the base's format cannot hold are counted.
void PaintedCells::WriteWinners()
{
    const std::int32_t size = game_.TileSize;
    const bool same = SameFormat(candidates_, tiles_);
    const RowDecoder decodeCell(candidates_);
    const RowDecoder decodeTiles(tiles_);
    RowEncoder encode(tiles_);
    std::uint32_t colors[ChunkPixels];
    std::uint32_t written[ChunkPixels];
    for (std::size_t t = 0; t < winner_.size(); ++t) {
        if (winner_[t] < 0)
            continue;
        const CellPair& p = pairs_[static_cast<std::size_t>(winner_[t])];
        const Region r = InsideMap(p);
        const Point at = StackedCorner(static_cast<std::int64_t>(t));
        const std::int32_t cx = at.X + r.x0, cy = at.Y + r.y0;
        const std::int32_t tx = p.tileColumn * size + r.x0, ty = p.tileRow * size + r.y0;
        const std::int32_t width = r.x1 - r.x0;
        if (same) {
            CopyRect(candidates_, Rect{cx, cy, cx + width, at.Y + r.y1}, tiles_, tx, ty);
            continue;
        }
        const std::int64_t inexactBefore = report_.InexactPixels;
        for (std::int32_t y = 0; y < r.y1 - r.y0; ++y) {
            const std::uint8_t* from = candidates_.Row(cy + y);
            std::uint8_t* to = tiles_.Row(ty + y);
            for (std::int32_t x = 0; x < width; x += ChunkPixels) {
                const std::int32_t n = std::min(ChunkPixels, width - x);
                decodeCell.Decode(from, cx + x, n, colors);
                encode.Encode(to, tx + x, n, colors);
                decodeTiles.Decode(to, tx + x, n, written);
                for (std::int32_t i = 0; i < n; ++i)
                    report_.InexactPixels += colors[i] != written[i] ? 1 : 0;
            }
        }
        if (report_.InexactPixels > inexactBefore)
            report_.InexactTiles.push_back(p.tileRow * game_.TilesWidth + p.tileColumn);
    }
}

SaveReport PaintedCells::Finish()
{
    if (!prepared_)
        Prepare();
    report_ = SaveReport{};
    report_.TilesetHasColorTable = tiles_.BitsPerPixel <= 8;
    if (base_ && pairs_.Size() > 0)
        WriteWinners();
    changed_ = std::any_of(winner_.begin(), winner_.end(), [](std::int64_t k) { return k >= 0; });
    // A tile conflicts where painted cells differ inside the part its kept cell shows.
    std::vector<bool> conflict(winner_.size(), false);
    for (std::size_t t = 0; t < winner_.size(); ++t)
        conflict[t] =
            winner_[t] >= 0 && (differs_[t] & BlocksOf(InsideMap(pairs_[static_cast<std::size_t>(winner_[t])]))) != 0;
    std::vector<std::size_t> at(winner_.size(), 0);  // conflicting tile -> its place in the report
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
        for (std::size_t k = 0; k < pairs_.Size(); ++k)
            if (painted_[k] && conflict[static_cast<std::size_t>(TileOf(pairs_[k]))])
                report_.Conflicts[at[static_cast<std::size_t>(TileOf(pairs_[k]))]].Cells.push_back(
                    CellAt{pairs_[k].mapColumn, pairs_[k].mapRow});
    return report_;
}

}  // namespace tesselvar
