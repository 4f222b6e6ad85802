/*
 * Turns the global options into a settings file, its profiles and the plan of one conversion, and
 * holds the checks and messages the subcommands share. PlanFromOptions runs the chain: LoadGames
 * reads the file SettingsFile picks, then the first game, or the one FindGame returns, goes to
 * PlanConversion. Failures leave as exceptions: Error for a file or profile, CLI::ValidationError
 * for clashing file names. The path is not kept, so SettingsFile works it out anew on each call.
 */
#include "cli/CliCommand.h"

#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ProgramPath.h"
#include "platform/Utf8Path.h"
#include "profiles/Profiles.h"
#include "profiles/SettingsFindings.h"
#include "profiles/SettingsPlace.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tesselvar::cli {

std::string SettingsFile(const CliOptions& options)
{
    if (!options.settingsFile.empty())
        return options.settingsFile;
    // The window program's file: beside the program, else (installed) the user's own, made
    // from the installed default on first use.
    const SettingsFileInUse found = FindSettingsFile(ExecutableDirectory() + "tesselvar.ini");
    // The window shows this problem and carries on; here it ends the command before a profile is
    // read.
    if (found.Problem)
        throw *found.Problem;
    return found.File;
}

std::vector<TGameInfo> LoadGames(const CliOptions& options)
{
    const std::string file = SettingsFile(options);
    // A folder or an unreadable file at that name is there: reading it reports why.
    std::error_code ec;
    const std::filesystem::path path = PathFromUtf8(file);
    // Only a file named with --settings has to exist; a missing default file goes on to
    // LoadProfiles.
    if (!options.settingsFile.empty() && !std::filesystem::exists(path, ec))
        throw Error("Settings file not found: " + file);
    std::vector<TGameInfo> games = LoadProfiles(file);
    // Without games the findings are the "lists no game" error's detail instead.
    if (!games.empty())
        for (const std::string& finding : SettingsFindings(IniFile(file)))
            std::fprintf(stderr, "warning: the settings file %s: %s\n", file.c_str(), finding.c_str());
    return games;
}

// The result refers into games, so the caller keeps that vector alive and unchanged while using
// it.
const TGameInfo& FindGame(const std::vector<TGameInfo>& games, const std::string& name, const CliOptions& options)
{
    if (const TGameInfo* game = FindProfile(games, name))
        return *game;
    const std::string file = SettingsFile(options);
    throw Error("No game named \"" + name + "\" in " + file, UnlistedGameDetail(IniFile(file), name));
}

ConversionPlan PlanFromOptions(const CliOptions& options, Direction direction, bool indexMadeAnew)
{
    const std::vector<TGameInfo> games = LoadGames(options);
    if (games.empty())
        throw Error(NoGameMessage(SettingsFile(options)), SettingsFileDetail(SettingsFile(options)));
    const TGameInfo& game = options.game.empty() ? games.front() : FindGame(games, options.game, options);
    std::optional<ConversionPlan> plan = PlanConversion(game, direction);
    // No plan means the index table is missing. That is no error for a command about to write it,
    // as map-to-tiles does with --new-tiles and --no-base, so the plan is made on the path the
    // table will get.
    if (!plan && indexMadeAnew)
        return ConversionPlan::Checked(game, direction, IndexTablePath(game));
    if (!plan)
        throw Error(MissingIndexMessage(game));
    return *std::move(plan);
}

void RefuseOverlaps(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs)
{
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const CommandFile& output = outputs[i];
        if (output.file.empty())
            continue;
        for (const CommandFile& input : inputs)
            if (!input.file.empty() && SameFile(input.file, output.file))
                throw CLI::ValidationError(input.role + " and " + output.role + " are the same file (" + output.file +
                                           "); the output would replace the input");
        // Looking only at earlier outputs compares each pair once: with three, 1 against 0, then 2
        // against 0 and 1.
        for (std::size_t j = 0; j < i; ++j)
            if (!outputs[j].file.empty() && SameFile(outputs[j].file, output.file))
                throw CLI::ValidationError(outputs[j].role + " and " + output.role + " are the same file (" +
                                           output.file + "); one output would replace the other");
    }
}

std::vector<CommandFile> ProfileInputs(const CliOptions& options, const ConversionPlan& plan)
{
    // The index table has to stay last: map-to-tiles drops it with pop_back when it writes that
    // table itself. Without a table its name is empty, which RefuseOverlaps skips.
    return {{"the settings file", SettingsFile(options)}, {"the game's index table", plan.IndexFile()}};
}

void Refuse(const ReplaceFinding& finding)
{
    throw Error(finding.Fact, "Nothing was written; add --force to " + finding.Action);
}

void Warn(const std::vector<LoadFinding>& findings)
{
    for (const LoadFinding& finding : findings)
        std::fprintf(stderr, "warning: %s\n", finding.Text.c_str());
    std::fflush(stderr);
}

void NothingWritten(const std::string& fileName, const std::string& why)
{
    throw Error("Nothing was written to " + fileName + ": " + why);
}

}  // namespace tesselvar::cli
