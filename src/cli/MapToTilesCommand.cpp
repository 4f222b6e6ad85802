#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "conversion/ProfileConversion.h"

#include <cstdio>
#include <memory>

namespace tesselvar::cli {

namespace {

struct MapToTilesArgs {
    std::string map;
    std::string tileset;
};

void MapToTilesRun(const CliOptions& options, const MapToTilesArgs& args)
{
    const ConversionSetup setup = PrepareConversion(options, MapToTilesKind);
    OutOfTilesCount messages;
    {
        Picture map;
        map.LoadFromFile(args.map);
        TerminalProgress progress;
        MapToTiles(setup.game, map, args.tileset, setup.indexPath, progress, messages);
    }
    messages.Report(setup.game, stderr);
    // A tileset without pixels writes no file; success would say the file was written.
    if (!TilesetHasPixels(setup.game))
        NothingWritten(args.tileset, "the game profile \"" + setup.game.Name + "\" makes a tileset without pixels (" +
                                         "TilesWidth " + std::to_string(setup.game.TilesWidth) + ")");
}

}  // namespace

CliCommand AddMapToTilesCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command = app.add_subcommand("map-to-tiles", "Cut a whole-map picture back into a tileset, as Load Map "
                                                           "and Save As Tileset do in the window");
    auto args = std::make_shared<MapToTilesArgs>();
    command->add_option("MAP", args->map, "Map BMP file to read")->required();
    command->add_option("TILESET", args->tileset, "Tileset BMP file to write")->required();
    command->callback([args] { RefuseSameFile("MAP", args->map, "TILESET", args->tileset); });
    return {command, [&options, args] { MapToTilesRun(options, *args); }};
}

}  // namespace tesselvar::cli
