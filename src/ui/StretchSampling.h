// The visible part of a raster shown stretched to another size, sampled straight
// from the raster's rows: only the requested area is converted.
#pragma once

#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>

namespace tesselvar {

// Fills area (in the coordinates of a destWidth x destHeight view of the whole
// raster, clipped to that view) with 0xAARRGGBB pixels, nearest source pixel;
// out has pixelsPerRow pixels per row and its first pixel is the area's top-left.
void StretchToArgb(const Raster& raster, std::int32_t destWidth, std::int32_t destHeight, const Rect& area,
                   std::uint32_t* out, std::size_t pixelsPerRow);

}  // namespace tesselvar
