/*
 * Builds the general-purpose colour table once, on first use, and searches any table linearly for
 * the nearest colour. PaletteMatcher calls that search and remembers its results; For keeps one
 * matcher per thread.
 */
#include "platform/Palette.h"

namespace tesselvar {

const std::vector<RgbQuad>& GeneralPurposePalette()
{
    static const std::vector<RgbQuad> table = [] {
        std::vector<RgbQuad> t;
        t.reserve(256);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    t.push_back(RgbQuad{static_cast<std::uint8_t>(51 * b), static_cast<std::uint8_t>(51 * g),
                                        static_cast<std::uint8_t>(51 * r), 0});
        for (int i = 0; i < 40; ++i) {
            // Adding 20, half of 41 rounded down, rounds to nearest: i = 39 gives 10220 / 41 =
            // 249, where plain division gives 248.
            const auto grey = static_cast<std::uint8_t>(((i + 1) * 255 + 20) / 41);
            t.push_back(RgbQuad{grey, grey, grey, 0});
        }
        return t;
    }();
    return table;
}

int NearestColorIndex(const std::vector<RgbQuad>& table, std::uint32_t rgb)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
    // taken.
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int dr = table[i].Red - r;
        const int dg = table[i].Green - g;
        const int db = table[i].Blue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

PaletteMatcher::PaletteMatcher(const std::vector<RgbQuad>& table) : table_(table) {}

PaletteMatcher& PaletteMatcher::For(const std::vector<RgbQuad>& table)
{
    thread_local std::unique_ptr<PaletteMatcher> kept;
    // Tables are compared by content. A new table destroys the old matcher, so references returned
    // earlier on this thread then dangle.
    if (!kept || kept->table_ != table)
        kept = std::make_unique<PaletteMatcher>(table);
    return *kept;
}

}  // namespace tesselvar
