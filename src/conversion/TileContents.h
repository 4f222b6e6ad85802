// Distinct tile squares in one pixel format, each kept once: what painted cells hold
// after mapping to the tileset's format, found again by their bytes. A content is
// TileSize rows of the format's packed pixels; bits past the last pixel stay zero, so
// equal pixels are equal bytes.
#pragma once

#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tesselvar {

class TileContents {
public:
    // format: the pixel format (and colour table) of every content.
    TileContents(const Raster& format, std::int32_t tileSize);

    std::size_t Bytes() const { return rowBytes_ * static_cast<std::size_t>(size_); }
    std::size_t RowBytes() const { return rowBytes_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(pool_.size() / Bytes()); }
    const std::uint8_t* At(std::int32_t id) const { return pool_.data() + static_cast<std::size_t>(id) * Bytes(); }

    // The id of content (Bytes() bytes), added when new.
    std::int32_t FindOrAdd(const std::uint8_t* content);

    // The tile square with its corner at (x, y) of raster (of this format) into out, and back.
    void Read(const Raster& raster, std::int32_t x, std::int32_t y, std::uint8_t* out) const;
    void Write(const std::uint8_t* content, Raster& raster, std::int32_t x, std::int32_t y) const;

    // count pixels from pixel x of row `from` to pixel toX of row `to`, in this format.
    void CopyPixels(const std::uint8_t* from, std::int32_t x, std::uint8_t* to, std::int32_t toX,
                    std::int32_t count) const;
    // Whether two contents hold the same pixels inside columns x0..x1, rows y0..y1 (exclusive ends).
    bool SameIn(const std::uint8_t* a, const std::uint8_t* b, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                std::int32_t y1) const;

    static std::uint64_t Hash(const std::uint8_t* bytes, std::size_t size);

private:
    int bits_;
    std::int32_t size_;
    std::size_t rowBytes_;
    std::vector<std::uint8_t> pool_;
    std::unordered_multimap<std::uint64_t, std::int32_t> byHash_;
};

}  // namespace tesselvar
