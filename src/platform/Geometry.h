// Pixel rectangles: right and bottom exclusive, 32-bit signed.
#pragma once

#include <cstdint>

namespace tesselvar {

struct Rect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tesselvar
