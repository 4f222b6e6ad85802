#include "ui/Zoom.h"

#include <algorithm>

namespace tesselvar {

std::int32_t ZoomedExtent(std::int64_t pixels, std::int32_t factor)
{
    if (factor <= 0)
        return 0;
    constexpr std::int64_t Largest = 16777215;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pixels / factor, 0, Largest));
}

}  // namespace tesselvar
