#include "cli/CliCommand.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ProgramPath.h"
#include "profiles/Profiles.h"

namespace tesselvar::cli {

std::string SettingsFile(const CliOptions& options)
{
    if (!options.settingsFile.empty())
        return options.settingsFile;
    return ExecutableDirectory() + "tesselvar.ini";
}

std::vector<TGameInfo> LoadGames(const CliOptions& options)
{
    const std::string file = SettingsFile(options);
    if (!options.settingsFile.empty() && !FileExists(file))
        throw Error("Settings file not found: " + file);
    return LoadProfiles(file);
}

const TGameInfo& FindGame(const std::vector<TGameInfo>& games, const std::string& name, const CliOptions& options)
{
    if (const TGameInfo* game = FindProfile(games, name))
        return *game;
    throw Error("No game named \"" + name + "\" in " + SettingsFile(options));
}

}  // namespace tesselvar::cli
