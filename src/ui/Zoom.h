// The zoom scales 1:n of the map view.
#pragma once

#include <array>
#include <cstdint>

namespace tesselvar {

inline constexpr std::array<std::int32_t, 15> ZoomFactors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 32, 64};

// An extent of cells x tileSize pixels shown at 1:factor, truncated, kept within
// what a widget can be (0 to 16777215) for profiles outside the usual range.
std::int32_t ZoomedExtent(std::int64_t pixels, std::int32_t factor);

}  // namespace tesselvar
