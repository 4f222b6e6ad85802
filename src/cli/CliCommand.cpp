#include "cli/CliCommand.h"

#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ProgramPath.h"
#include "platform/Utf8Path.h"
#include "profiles/Profiles.h"

#include <filesystem>
#include <system_error>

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
    // A folder or an unreadable file at that name is there: reading it reports why.
    std::error_code ec;
    const std::filesystem::path path = PathFromUtf8(file);
    if (!options.settingsFile.empty() && !std::filesystem::exists(path, ec))
        throw Error("Settings file not found: " + file);
    return LoadProfiles(file);
}

const TGameInfo& FindGame(const std::vector<TGameInfo>& games, const std::string& name, const CliOptions& options)
{
    if (const TGameInfo* game = FindProfile(games, name))
        return *game;
    throw Error("No game named \"" + name + "\" in " + SettingsFile(options));
}

ConversionPlan PlanFromOptions(const CliOptions& options, Direction direction)
{
    const std::vector<TGameInfo> games = LoadGames(options);
    if (games.empty())
        throw Error(NoGameMessage(SettingsFile(options)));
    const TGameInfo& game = options.game.empty() ? games.front() : FindGame(games, options.game, options);
    std::optional<ConversionPlan> plan = PlanConversion(game, direction);
    if (!plan)
        throw Error(MissingIndexMessage(game));
    return *std::move(plan);
}

void RefuseSameFile(const std::string& inputName, const std::string& input, const std::string& outputName,
                    const std::string& output)
{
    // Same device and file number, whatever the names; false when either is missing.
    std::error_code ec;
    if (std::filesystem::equivalent(PathFromUtf8(input), PathFromUtf8(output), ec))
        throw CLI::ValidationError(inputName + " and " + outputName + " are the same file (" + output +
                                   "); the output would replace the input");
}

void NothingWritten(const std::string& fileName, const std::string& why)
{
    throw Error("Nothing was written to " + fileName + ": " + why);
}

}  // namespace tesselvar::cli
