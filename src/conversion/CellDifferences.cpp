/*
 * Compares cells in rows of map pixels with tiles held in a stacked raster. BaseDifferences stacks
 * the base's tiles up front, while CellDifferences fills its raster from the cells it is given.
 * Each set of rows gets its own InRows comparer; the kept pixels and the bits per tile stay in the
 * owner and carry over from one set to the next. The comparers hold references, so the rasters
 * must outlive them.
 */
#include "conversion/CellDifferences.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tesselvar {

namespace {

// Whether n bytes agree: the rows compared are short (a tile's width), and a call
// to the library's memcmp costs more than the comparison. The differences of a
// row are gathered without stopping early, so that the loop runs on vectors
// (rows almost always agree).
inline bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    // XOR leaves a bit set where bytes differ and OR keeps it, so zero at the end means that all
    // agree. For n = 45 the three loops take 32, 8 and 5 bytes.
    std::uint64_t differ = 0;
    std::size_t i = 0;
    // Copying with memcpy lets a word start at any address, since a pixel's bytes need not be
    // aligned to 8.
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

// Bytes are compared only from 8 bits per pixel up: below that a pixel can start inside a byte and
// bytesPerPixel_ is 0.
ColourCompare::ColourCompare(const Raster& a, const Raster& b)
    : a_(a), b_(b), sameBytes_(SameFormat(a, b) && a.BitsPerPixel >= 8), bytesPerPixel_(a.BitsPerPixel / 8),
      decodeA_(a), decodeB_(b)
{}

bool ColourCompare::Same(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t width,
                         std::int32_t height) const
{
    const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel_;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* rowA = a_.Row(ay + y);
        const std::uint8_t* rowB = b_.Row(by + y);
        // Equal bytes settle a row, but unequal ones only pass it on to SameColours, which alone
        // can decide that the pixels differ.
        if (sameBytes_ && SameBytes(rowA + static_cast<std::size_t>(ax) * bytesPerPixel_,
                                    rowB + static_cast<std::size_t>(bx) * bytesPerPixel_, bytes))
            continue;
        if (!SameColours(rowA, ax, rowB, bx, width))
            return false;
    }
    return true;
}

bool ColourCompare::SameColours(const std::uint8_t* rowA, std::int32_t ax, const std::uint8_t* rowB, std::int32_t bx,
                                std::int32_t width) const
{
    // The fixed buffers limit each step, so a row of 2500 pixels is decoded and compared as 1024,
    // 1024 and 452.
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

BaseDifferences::BaseDifferences(const StackedLayout& layout, const Raster& base) : stacked_(layout.Stack(base)) {}

bool BaseDifferences::InRows::Differs(const GivenCell& cell) const
{
    const Region& r = cell.inside;
    return !compare_.Same(cell.x + r.x0, cell.top + r.y0, cell.stacked.X + r.x0, cell.stacked.Y + r.y0, r.x1 - r.x0,
                          r.y1 - r.y0);
}

CellDifferences::CellDifferences(const CellBlocks& blocks, const StackedLayout& layout, const Raster& map)
    : blocks_(blocks), kept_(layout.NewRaster(map)), seen_(static_cast<std::size_t>(layout.Tiles()), 0),
      differs_(static_cast<std::size_t>(layout.Tiles()), 0)
{}

CellDifferences::InRows::InRows(CellDifferences& owner, const Raster& rows)
    : owner_(owner), rows_(rows), withKept_(rows, owner.kept_)
{}

void CellDifferences::InRows::Note(const GivenCell& cell)
{
    std::uint8_t& seen = owner_.seen_[cell.tile];
    std::uint8_t& differs = owner_.differs_[cell.tile];
    // Each round takes the lowest set bit and then clears it: a mask of 5 gives block 0, then
    // block 2.
    for (unsigned todo = cell.blocks; todo != 0; todo &= todo - 1) {
        const int b = std::countr_zero(todo);
        const auto bit = static_cast<std::uint8_t>(1u << b);
        const Region& block = owner_.blocks_.Block(b);
        const std::int32_t left = cell.x + block.x0, top = cell.top + block.y0;
        const std::int32_t keptX = cell.stacked.X + block.x0, keptY = cell.stacked.Y + block.y0;
        // The seen bit is set only after the copy, so the kept pixels are not read before they are
        // filled. Once a block is marked as differing, later cells skip the comparison, as nothing
        // clears the mark.
        if (!(seen & bit)) {
            CopyRect(rows_, Rect{left, top, cell.x + block.x1, cell.top + block.y1}, owner_.kept_, keptX, keptY);
            seen = static_cast<std::uint8_t>(seen | bit);
        } else if (!(differs & bit) &&
                   !withKept_.Same(left, top, keptX, keptY, block.x1 - block.x0, block.y1 - block.y0)) {
            differs = static_cast<std::uint8_t>(differs | bit);
        }
    }
}

}  // namespace tesselvar
