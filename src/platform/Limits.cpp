/*
 * Holds one process-wide set of limits; ScopedLimits replaces it whole and restores its saved
 * copy, so nested scopes must end in reverse order.
 */
#include "platform/Limits.h"

namespace tesselvar {

namespace {

InputLimits& Current()
{
    static InputLimits limits;
    return limits;
}

}  // namespace

const InputLimits& CurrentLimits() { return Current(); }

ScopedLimits::ScopedLimits(const InputLimits& limits) : previous_(Current()) { Current() = limits; }

ScopedLimits::~ScopedLimits() { Current() = previous_; }

}  // namespace tesselvar
