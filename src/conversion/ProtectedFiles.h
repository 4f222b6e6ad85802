// Files the program reads for itself, which no save may replace.
#pragma once

#include "profiles/GameInfo.h"

#include <string>

namespace tesselvar {

// The message that refuses a save to fileName when it is the settings file or the
// index table of the game (nullptr: no current game); empty when it is neither.
// Files are compared as files: links and other spellings of one path included.
std::string RefusedSaveMessage(const std::string& fileName, const std::string& iniFileName, const TGameInfo* game);

}  // namespace tesselvar
