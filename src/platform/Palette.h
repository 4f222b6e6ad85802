// Colour tables: the general-purpose 256-colour table and nearest-colour search.
//
// The general-purpose table (GeneralPurposePalette, declared in Raster.h) is a
// 6 x 6 x 6 colour cube followed by 40 greys:
//   index r*36 + g*6 + b (r, g, b in 0..5) holds the colour (51r, 51g, 51b);
//   index 216 + i (i in 0..39) holds the grey round((i + 1) * 255 / 41),
//   levels that the cube's own greys (multiples of 51) do not already give.
//
// Nearest colour: the entry with the smallest squared RGB distance; among
// entries at the same distance the lowest index wins.
#pragma once

#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tesselvar {

// Exact nearest entry of table for the colour 0x??RRGGBB (ties to the lowest index);
// 0 for an empty table.
int NearestColorIndex(const std::vector<RgbQuad>& table, std::uint32_t rgb);

// Nearest-entry lookups for one colour table, remembered per distinct colour:
// after a few thousand lookups a direct table of 2^24 entries (32 MiB) is filled
// lazily, so a whole map costs one search per distinct colour.
class PaletteMatcher {
public:
    explicit PaletteMatcher(const std::vector<RgbQuad>& table);
    const std::vector<RgbQuad>& Table() const { return table_; }

    int Nearest(std::uint32_t rgb)
    {
        rgb &= 0xFFFFFFu;
        if (rgb == lastColor_)
            return lastIndex_;
        lastColor_ = rgb;
        if (cache_) {
            std::uint16_t& slot = cache_[rgb];
            if (slot == 0)
                slot = static_cast<std::uint16_t>(NearestColorIndex(table_, rgb) + 1);
            lastIndex_ = slot - 1;
        } else {
            lastIndex_ = NearestColorIndex(table_, rgb);
            if (++searches_ >= CacheAfterSearches)
                cache_.reset(new std::uint16_t[std::size_t{1} << 24]());
        }
        return lastIndex_;
    }

    // The matcher for this thread kept for table, made anew when the table changes.
    static PaletteMatcher& For(const std::vector<RgbQuad>& table);

private:
    static constexpr int CacheAfterSearches = 4096;
    std::vector<RgbQuad> table_;
    std::unique_ptr<std::uint16_t[]> cache_;
    int searches_ = 0;
    std::uint32_t lastColor_ = 0xFFFFFFFFu;
    int lastIndex_ = 0;
};

}  // namespace tesselvar
