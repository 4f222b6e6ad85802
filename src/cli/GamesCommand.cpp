/*
 * Prints the profiles of the settings file, as a table or field by field with what is wrong, and
 * guesses a profile from a game folder. The two Add functions only register options; the printing
 * happens when the returned run is called, after parsing. Parsed values sit in shared_ptrs held by
 * the run lambda, because the parser writes to them after the Add function has returned. Each
 * printer sends its text to standard output and ends with Flush.
 */
#include "cli/Commands.h"
#include "platform/Errors.h"
#include "profiles/ProfileCheck.h"
#include "profiles/ProfileGuess.h"

#include <iomanip>
#include <iostream>
#include <memory>

namespace tesselvar::cli {

namespace {

// A stream that failed stays failed, so one test after the flush covers every write before it.
// Without it, output redirected to a full disk would be lost and the command still succeed.
void Flush(std::ostream& out, const char* what)
{
    out.flush();
    if (!out)
        throw Error(std::string("Unable to write the ") + what);
}

void PrintGames(const CliOptions& options)
{
    const std::vector<TGameInfo> games = LoadGames(options);
    std::ostream& out = std::cout;
    // The columns here and in the rows below must keep the same order. With no games the header is
    // still printed.
    out << "Name\tPath\tTileSize\tMapWidth\tMapHeight\tTilesWidth\tTilesHeight\tIndexTable\tIndexSize\n";
    for (const TGameInfo& game : games) {
        out << game.Name << '\t' << game.Path << '\t' << game.TileSize << '\t' << game.MapWidth << '\t'
            << game.MapHeight << '\t' << game.TilesWidth << '\t' << game.TilesHeight << '\t'
            << (game.IndexTable ? 1 : 0) << '\t' << game.IndexSize << '\n';
    }
    Flush(out, "list of games");
}

// Each game as a block: every field on its own line, a wrong value followed by why.
void PrintGamesVerbose(const CliOptions& options)
{
    const std::vector<TGameInfo> games = LoadGames(options);
    // Checked as a whole table; problems[i] belongs to games[i].
    const std::vector<std::vector<FieldProblem>> problems = TableProblems(games);
    std::ostream& out = std::cout;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const TGameInfo& g = games[i];
        const auto line = [&](ProfileField field, const std::string& value) {
            // setw holds for the next item only, so it pads the field's name to 12 columns and
            // leaves the value as it is.
            out << "  " << std::left << std::setw(12) << FieldName(field) << value;
            for (const FieldProblem& problem : problems[i])
                if (problem.Field == field)
                    out << "  (wrong: " << problem.Reason << ")";
            out << '\n';
        };
        if (i > 0)
            out << '\n';
        out << g.Name << '\n';
        line(ProfileField::Name, g.Name);
        line(ProfileField::Path, g.Path);
        line(ProfileField::TileSize, std::to_string(g.TileSize));
        line(ProfileField::MapWidth, std::to_string(g.MapWidth));
        line(ProfileField::MapHeight, std::to_string(g.MapHeight));
        line(ProfileField::TilesWidth, std::to_string(g.TilesWidth));
        line(ProfileField::TilesHeight, std::to_string(g.TilesHeight));
        line(ProfileField::IndexTable, g.IndexTable ? "1" : "0");
        line(ProfileField::IndexSize, std::to_string(g.IndexSize));
    }
    Flush(out, "list of games");
}

// The likeliest profile as a section to paste, the others after it as comments.
void PrintGuess(const std::string& folder, const std::string& name)
{
    const std::vector<ProfileGuess> guesses = GuessProfiles(folder);
    // Thrown before any output, so a failed guess leaves nothing half printed to paste.
    if (guesses.empty())
        throw Error("Nothing to guess from in " + folder,
                    "a game folder holds its tileset as a .bmp file (tiles.bmp), and map/index.tbl when it has one");
    std::ostream& out = std::cout;
    out << GuessSection(guesses.front(), name, folder);
    if (guesses.size() > 1) {
        out << "; also possible, less likely:\n";
        // Starts at 1, as the front guess is already printed as the section; the leading
        // semicolons keep these lines comments when all of it is pasted.
        for (std::size_t i = 1; i < guesses.size(); ++i)
            out << ";   " << GuessText(guesses[i]) << '\n';
    }
    Flush(out, "guess");
}

}  // namespace

CliCommand AddGamesCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command = app.add_subcommand("games", "List the game profiles of the settings file, tab-separated");
    auto verbose = std::make_shared<bool>(false);
    command->add_flag("--verbose,-v", *verbose, "Every field of each game on its own line, with what is wrong");
    // options is captured by reference and read only when run is called, so it must outlive the
    // command.
    return {command, [&options, verbose] { *verbose ? PrintGamesVerbose(options) : PrintGames(options); }};
}

CliCommand AddGuessCommand(CLI::App& app, const CliOptions&)
{
    CLI::App* command =
        app.add_subcommand("guess", "Guess a game's profile from its folder, printed as a settings file section");
    auto folder = std::make_shared<std::string>();
    auto name = std::make_shared<std::string>();
    command->add_option("FOLDER", *folder, "The game's folder (its tileset .bmp, map/index.tbl)")->required();
    command->add_option("--name", *name, "The game's name for the section (default: New game)");
    return {command, [folder, name] { PrintGuess(*folder, *name); }};
}

}  // namespace tesselvar::cli
