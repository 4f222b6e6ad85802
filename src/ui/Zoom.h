// The zoom scales 1:n of the map view.
#pragma once

#include <array>
#include <cstdint>

namespace tesselvar {

inline constexpr std::array<std::int32_t, 15> ZoomFactors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 32, 64};

// Above full size: zoom index -1 shows the map at 2:1, -2 at 4:1, -3 at 8:1.
inline constexpr std::array<std::int32_t, 3> MagnifyFactors = {2, 4, 8};
inline constexpr std::int32_t LowestZoomIndex = -static_cast<std::int32_t>(MagnifyFactors.size());
inline constexpr std::int32_t HighestZoomIndex = static_cast<std::int32_t>(ZoomFactors.size()) - 1;

// The extent of pixels at zoom index (LowestZoomIndex to HighestZoomIndex), as ZoomedExtent.
std::int32_t ExtentAtZoom(std::int64_t pixels, std::int32_t index);

// An extent of cells x tileSize pixels shown at 1:factor, truncated, kept within
// what a widget can be (0 to 16777215) for profiles outside the usual range.
std::int32_t ZoomedExtent(std::int64_t pixels, std::int32_t factor);

}  // namespace tesselvar
