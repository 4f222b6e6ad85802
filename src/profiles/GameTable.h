// The loaded profiles and the settings file that holds them.
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar {

// One contiguous block of GameCount profiles, in settings-file order. The block is owned
// here (AllocGameTable makes it, FreeGameTable gives it back); the globals only point into it.
using GameTableHandleType = TGameInfo*;
extern TGameInfo* GameTable;
extern GameTableHandleType GameTableHandle;
extern std::int32_t GameCount;
extern std::int32_t CurrentGame;

// Full path of the settings file beside the program.
std::string IniFileName();

// Reads every profile from the settings file (IniFileName() unless a path is given).
// A file that is there but cannot be read raises its file error with its name and
// leaves no profile.
void LoadSettings();
void LoadSettings(const std::string& iniFileName);

// Stores the session's changes: profiles added, removed or renamed, the values that
// differ from those loaded, and the keys missing from the profiles the file still lists
// (SaveSessionEdits). Raises "Unable to write to %s".
void SaveSettings();
void SaveSettings(const std::string& iniFileName);

void AllocGameTable(std::int32_t count);

// Replaces the table with the profiles the settings dialog confirmed. fromRows[i] is the
// row of the present table that games[i] came from, -1 for a profile added. The exit save
// then writes what differs from the profiles as loaded. CurrentGame stays within the table.
void ReplaceGameTable(std::vector<TGameInfo> games, const std::vector<std::int32_t>& fromRows);
void FreeGameTable(GameTableHandleType handle);

// The current profile, or nullptr when the table holds no profile.
const TGameInfo* CurrentProfile();

}  // namespace tesselvar
