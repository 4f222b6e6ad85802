// The message shown when a profile's index table is not there.
#pragma once

#include "profiles/GameInfo.h"

#include <string>

namespace tesselvar {

// "Unable to load index file <path>", CR LF, then the advice naming the profile.
std::string MissingIndexMessage(const TGameInfo& game);

}  // namespace tesselvar
