/*
 * Stores each distinct tile square once in one continuous pool and finds it again through a hash
 * of its bytes. Read cuts a square out of a raster into the packed form, FindOrAdd turns that into
 * an id, and Write puts a content back. Ids are positions in the pool, counted from 0 in order of
 * arrival, and nothing is removed, so an id stays valid.
 */
#include "conversion/TileContents.h"

#include "platform/PixelRows.h"

#include <cstring>

namespace tesselvar {

// Rows are rounded up to whole bytes, not to the raster's row spacing: 9 pixels of 4 bits are 36
// bits, so (36 + 7) / 8 = 5 bytes with 4 bits spare.
TileContents::TileContents(const Raster& format, std::int32_t tileSize)
    : bits_(format.BitsPerPixel), size_(tileSize),
      rowBytes_((static_cast<std::size_t>(tileSize) * static_cast<std::size_t>(format.BitsPerPixel) + 7) / 8)
{}

std::uint64_t TileContents::Hash(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t h = 1469598103934665603ull;
    std::size_t i = 0;
    // Eight bytes at a time for speed; memcpy because bytes may not be aligned for a 64-bit read.
    // The result depends on the machine's byte order, so it suits lookups in memory, not storage.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 1099511628211ull;
        // Multiplying carries differences only towards the high bits; the shift brings them back
        // down.
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h ^ (h >> 32);
}

std::int32_t TileContents::FindOrAdd(const std::uint8_t* content)
{
    const std::size_t bytes = Bytes();
    const std::uint64_t hash = Hash(content, bytes);
    // Different contents can share a hash, so each candidate is compared byte by byte before its
    // id is given out.
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (std::memcmp(At(it->second), content, bytes) == 0)
            return it->second;
    // The id is taken before the pool grows. Growing may move the pool, so a pointer from At must
    // not be kept across a call that adds a content.
    const std::int32_t id = Count();
    pool_.insert(pool_.end(), content, content + bytes);
    byHash_.emplace(hash, id);
    return id;
}

void TileContents::CopyPixels(const std::uint8_t* from, std::int32_t x, std::uint8_t* to, std::int32_t toX,
                              std::int32_t count) const
{
    if (bits_ >= 8) {
        const auto pixel = static_cast<std::size_t>(bits_ / 8);
        std::memcpy(to + static_cast<std::size_t>(toX) * pixel, from + static_cast<std::size_t>(x) * pixel,
                    static_cast<std::size_t>(count) * pixel);
        return;
    }
    // Below 8 bits, x and toX may fall at different places within a byte, so pixels are moved
    // singly and their neighbours in the same byte are kept.
    for (std::int32_t i = 0; i < count; ++i)
        SetIndex(to, toX + i, bits_, GetIndex(from, x + i, bits_));
}

void TileContents::Read(const Raster& raster, std::int32_t x, std::int32_t y, std::uint8_t* out) const
{
    // Clears the spare bits at the row ends, which CopyPixels does not touch. Left as they were,
    // they would make equal squares hash and compare as different.
    std::memset(out, 0, Bytes());
    for (std::int32_t row = 0; row < size_; ++row)
        CopyPixels(raster.Row(y + row), x, out + static_cast<std::size_t>(row) * rowBytes_, 0, size_);
}

void TileContents::Write(const std::uint8_t* content, Raster& raster, std::int32_t x, std::int32_t y) const
{
    // The whole square must lie inside raster; nothing is clipped here. The same holds for Read.
    for (std::int32_t row = 0; row < size_; ++row)
        CopyPixels(content + static_cast<std::size_t>(row) * rowBytes_, 0, raster.Row(y + row), x, size_);
}

bool TileContents::SameIn(const std::uint8_t* a, const std::uint8_t* b, std::int32_t x0, std::int32_t y0,
                          std::int32_t x1, std::int32_t y1) const
{
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* rowA = a + static_cast<std::size_t>(y) * rowBytes_;
        const std::uint8_t* rowB = b + static_cast<std::size_t>(y) * rowBytes_;
        // x0 must not exceed x1, as the difference becomes an unsigned byte count. An empty range
        // counts as the same.
        if (bits_ >= 8) {
            const auto pixel = static_cast<std::size_t>(bits_ / 8);
            if (std::memcmp(rowA + static_cast<std::size_t>(x0) * pixel, rowB + static_cast<std::size_t>(x0) * pixel,
                            static_cast<std::size_t>(x1 - x0) * pixel) != 0)
                return false;
            continue;
        }
        for (std::int32_t x = x0; x < x1; ++x)
            if (GetIndex(rowA, x, bits_) != GetIndex(rowB, x, bits_))
                return false;
    }
    return true;
}

}  // namespace tesselvar
