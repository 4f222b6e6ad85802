#include "cli/Commands.h"
#include "platform/Errors.h"

#include <iostream>

namespace tesselvar::cli {

namespace {

void PrintGames(const CliOptions& options)
{
    const std::vector<TGameInfo> games = LoadGames(options);
    std::ostream& out = std::cout;
    out << "Name\tPath\tTileSize\tMapWidth\tMapHeight\tTilesWidth\tTilesHeight\tIndexTable\tIndexSize\n";
    for (const TGameInfo& game : games) {
        out << game.Name << '\t' << game.Path << '\t' << game.TileSize << '\t' << game.MapWidth << '\t'
            << game.MapHeight << '\t' << game.TilesWidth << '\t' << game.TilesHeight << '\t'
            << (game.IndexTable ? 1 : 0) << '\t' << game.IndexSize << '\n';
    }
    out.flush();
    if (!out)
        throw Error("Unable to write the list of games");
}

}  // namespace

CliCommand AddGamesCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command = app.add_subcommand("games", "List the game profiles of the settings file, tab-separated");
    return {command, [&options] { PrintGames(options); }};
}

}  // namespace tesselvar::cli
