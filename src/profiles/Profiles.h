// Reading and writing game profiles in a settings file, apart from the global table.
#pragma once

#include "platform/IniFile.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselvar {

inline constexpr const char* GamesSection = "Games";

// Whether a section of this name is section Games: the INI syntax trims the blanks
// around a section's name, and compares it without regard to ASCII letter case.
bool OpensGamesSection(std::string_view name);

// The names of section Games as the 8192-byte key listing delivers them, each cut to 50 bytes.
std::vector<std::string> ListProfileNames(const IniFile& ini);

// Reads the profile of one name (already cut) with its defaults.
TGameInfo ReadProfile(const IniFile& ini, const std::string& name);

// Every profile of the file, in the order of the lines of section Games.
std::vector<TGameInfo> ReadProfiles(const IniFile& ini);
// Reads the file's profiles, with the demo folder marker resolved (profiles/DemoFolder.h); a missing
// file has none. A file that is there but cannot be read raises Error with UnreadableSettingsMessage.
// pathsInFile, when given, receives each Path as the file holds it, before the marker is resolved.
std::vector<TGameInfo> LoadProfiles(const std::string& iniFileName, std::vector<std::string>* pathsInFile = nullptr);

// The file-error message of the number, then the file's name: "File access denied: <name>".
std::string UnreadableSettingsMessage(const std::string& iniFileName, int code);

// The first profile whose name equals name without regard to ASCII letter case; nullptr if none.
const TGameInfo* FindProfile(const std::vector<TGameInfo>& games, std::string_view name);

// Writes a profile's seven keys into its own section: every key (allKeys), those the
// section lacks, and, when loaded is given, those whose value differs from it. A profile
// whose section would be section Games (OpensGamesSection) has no section of its own (its keys would read as profiles
// there): nothing is written for it.
void WriteProfileKeys(IniFile& ini, const TGameInfo& game, bool allKeys, const TGameInfo* loaded = nullptr);

// Writes a profile whole: its line in section Games and every key.
void WriteProfile(IniFile& ini, const TGameInfo& game);

// What a session did to the profiles it loaded. Games holds the profiles now; Origins[i]
// is the loaded profile that Games[i] came from, -1 for one added in the session. Loaded
// holds the profiles as the file held them (Path before the demo folder marker was
// resolved). A loaded profile no row comes from, or one whose row now bears another
// name, was removed.
struct SessionEdits {
    const TGameInfo* Games = nullptr;
    std::int32_t Count = 0;
    const std::int32_t* Origins = nullptr;
    const TGameInfo* Loaded = nullptr;
    std::int32_t LoadedCount = 0;
};

// Stores what a session changed, in the file as it is now (read again, so that edits
// another program made meanwhile stay). A removed profile's line in section Games and
// its section's header and keys go (comments stay), unless a profile kept in the
// session bears its name. A profile still listed gets its folder when that differs from
// the loaded one, each key whose value the session changed, and the keys its section
// lacks; a profile the file no longer lists stays removed. An added (or renamed) profile
// is written whole. Every other line keeps its bytes; with nothing to write the file is
// not touched. A file gone meanwhile is written again, with every profile whole, only
// when the session changed something. When the file changes between the reading and
// the replacing, it is read and merged again (a few times). Raises "Unable to write to
// <full path>" when the file cannot be stored, or cannot be read while something is to
// be written. meanwhile, when given, runs before each check that the file is unchanged
// (the tests' other program).
void SaveSessionEdits(const std::string& iniFileName, const SessionEdits& edits,
                      const std::function<void()>& meanwhile = {});

// SaveSessionEdits for a session that changed folders only: games[i] was loaded with
// the folder loadedPaths[i].
void SaveProfiles(const std::string& iniFileName, const TGameInfo* games, const std::string* loadedPaths,
                  std::int32_t count, const std::function<void()>& meanwhile = {});

// The settings file of the program at programPath: on Windows its last three
// characters replaced by "ini", elsewhere the path with ".ini" appended.
std::string SettingsFileNameFor(const std::string& programPath);

}  // namespace tesselvar
