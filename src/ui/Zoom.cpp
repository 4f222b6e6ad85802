/*
 * Turns a pixel extent into its zoomed size, dividing for indexes from 0 up and multiplying below
 * 0.
 */
#include "ui/Zoom.h"

#include <algorithm>

namespace tesselvar {

namespace {
constexpr std::int64_t Largest = 16777215;
}  // namespace

std::int32_t ZoomedExtent(std::int64_t pixels, std::int32_t factor)
{
    if (factor <= 0)
        return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pixels / factor, 0, Largest));
}

std::int32_t ExtentAtZoom(std::int64_t pixels, std::int32_t index)
{
    if (index >= 0)
        return ZoomedExtent(pixels, ZoomFactors[static_cast<std::size_t>(index)]);
    // Index -1 takes entry 0 and -3 entry 2.
    const std::int64_t factor = MagnifyFactors[static_cast<std::size_t>(-index - 1)];
    // Cutting pixels first keeps the product within 64 bits.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(pixels, Largest) * factor, 0, Largest));
}

}  // namespace tesselvar
