/*
 * Defines the tiles-to-map subcommand and the work behind it. Parsing fills a TilesToMapArgs
 * shared with the returned callback; when that runs, it makes the plan from the options, checks
 * the output against the inputs, and only then streams the map.
 */
#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "conversion/ConversionPlan.h"
#include "conversion/PictureFit.h"
#include "conversion/StreamedConversions.h"

#include <cstdio>
#include <memory>

namespace tesselvar::cli {

namespace {

struct TilesToMapArgs {
    std::string tileset;
    std::string map;
    bool force = false;  // --force: replace a MAP that is a tileset of the game's size
};

void TilesToMapRun(const CliOptions& options, const TilesToMapArgs& args)
{
    const ConversionPlan plan = PlanFromOptions(options, Direction::TilesToMap);
    const TGameInfo& game = plan.Profile();
    std::vector<CommandFile> inputs = ProfileInputs(options, plan);
    inputs.push_back({"TILESET", args.tileset});
    RefuseOverlaps(inputs, {{"MAP", args.map}});
    // Without --force, a finding that MAP holds a tileset of the game's size is refused before the
    // conversion starts.
    if (!args.force)
        if (const auto finding = MapOverTileset(&game, args.map, MapSizeOf(game)))
            Refuse(*finding);
    const std::vector<LoadFinding> findings = TilesetLoadFindings(game, LookAtFile(args.tileset), plan.IndexFile());
    OutOfTilesCount messages;
    {
        // This scope destroys the progress display before the messages and warnings below are
        // written.
        TerminalProgress progress;
        if (!StreamTilesToMap(plan, args.tileset, args.map, progress, messages))
            NothingWritten(args.map, "the map has no pixels");
    }
    messages.Report(game, stderr);
    Warn(findings);
}

}  // namespace

CliCommand AddTilesToMapCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command =
        app.add_subcommand("tiles-to-map", "Build the whole-map picture from a tileset, as Load Tileset "
                                           "and Save As Map do in the window");
    // The parser writes into these values after this function has returned, so the callback shares
    // their ownership. The options are captured by reference and must outlive the command.
    auto args = std::make_shared<TilesToMapArgs>();
    command->add_option("TILESET", args->tileset, "Tileset BMP file to read")->required();
    command->add_option("MAP", args->map, "Map picture to write (PNG for a .png name, else BMP)")->required();
    command->add_flag("--force", args->force, "Replace MAP even when it is a tileset of the game's size");
    return {command, [&options, args] { TilesToMapRun(options, *args); }};
}

}  // namespace tesselvar::cli
