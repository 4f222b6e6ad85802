#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "conversion/ProfileConversion.h"
#include "conversion/StreamedConversions.h"

#include <cstdio>
#include <memory>

namespace tesselvar::cli {

namespace {

struct TilesToMapArgs {
    std::string tileset;
    std::string map;
};

void TilesToMapRun(const CliOptions& options, const TilesToMapArgs& args)
{
    const ConversionSetup setup = PrepareConversion(options, TilesToMapKind);
    OutOfTilesCount messages;
    {
        TerminalProgress progress;
        if (!StreamTilesToMap(setup.game, args.tileset, setup.indexPath, args.map, progress, messages))
            NothingWritten(args.map, "the map has no pixels");
    }
    messages.Report(setup.game, stderr);
}

}  // namespace

CliCommand AddTilesToMapCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command = app.add_subcommand("tiles-to-map", "Build the whole-map picture from a tileset, as Load Tileset "
                                                           "and Save As Map do in the window");
    auto args = std::make_shared<TilesToMapArgs>();
    command->add_option("TILESET", args->tileset, "Tileset BMP file to read")->required();
    command->add_option("MAP", args->map, "Map picture to write (PNG for a .png name, else BMP)")->required();
    command->callback([args] { RefuseSameFile("TILESET", args->tileset, "MAP", args->map); });
    return {command, [&options, args] { TilesToMapRun(options, *args); }};
}

}  // namespace tesselvar::cli
