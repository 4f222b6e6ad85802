// What in a settings file reads otherwise than it looks, said in sentences: the file
// itself is read as the game profiles' rules say (Profiles.h), silently; these tell
// the user why a game is missing or looks wrong.
#pragma once

#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tesselvar {

// Lines ended by CR alone; more names in section Games than the key listing holds;
// names cut to their first 50 characters; names that hold a NUL character.
std::vector<std::string> SettingsFindings(const IniFile& ini);

// Why no profile bears this name though section Games names it (past the listing's
// limit, or cut); empty when the file does not name it either.
std::string UnlistedGameDetail(const IniFile& ini, std::string_view name);

// The findings joined into one detail line (empty without findings).
std::string FindingsDetail(const std::vector<std::string>& findings);

// The findings of the settings file of that name, as one detail line; empty without
// findings or when the file cannot be read.
std::string SettingsFileDetail(const std::string& iniFileName);

}  // namespace tesselvar
