// Reading and writing game profiles in a settings file, apart from the global table.
#pragma once

#include "platform/IniFile.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselvar {

inline constexpr const char* GamesSection = "Games";

// The names of section Games as the 8192-byte key listing delivers them, each cut to 50 bytes.
std::vector<std::string> ListProfileNames(const IniFile& ini);

// Reads the profile of one name (already cut) with its defaults.
TGameInfo ReadProfile(const IniFile& ini, const std::string& name);

// Every profile of the file, in the order of the lines of section Games.
std::vector<TGameInfo> ReadProfiles(const IniFile& ini);
// The same from the file iniFileName, with the demo folder marker resolved (profiles/DemoFolder.h).
std::vector<TGameInfo> LoadProfiles(const std::string& iniFileName);

// The first profile whose name equals name without regard to ASCII letter case; nullptr if none.
const TGameInfo* FindProfile(const std::vector<TGameInfo>& games, std::string_view name);

// The eight writes of one profile, in memory.
void WriteProfile(IniFile& ini, const TGameInfo& game);

// Writes count profiles and stores the file once. With count 0 nothing is
// written and no file is created. Raises "Unable to write to <full path>".
void SaveProfiles(const std::string& iniFileName, const TGameInfo* games, std::int32_t count);

// The settings file of the program at programPath: on Windows its last three
// characters replaced by "ini", elsewhere the path with ".ini" appended.
std::string SettingsFileNameFor(const std::string& programPath);

}  // namespace tesselvar
