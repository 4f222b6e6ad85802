// Raised through a conversion by the display it reports progress to, when the user
// stops the work: the conversion ends at that step, having written nothing.
#pragma once

#include <stdexcept>

namespace tesselvar {

class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("Cancelled") {}
};

}  // namespace tesselvar
