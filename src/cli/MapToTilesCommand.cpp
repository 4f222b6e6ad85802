#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "conversion/ProfileConversion.h"
#include "conversion/StreamedConversions.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cstdio>
#include <memory>

namespace tesselvar::cli {

namespace {

struct MapToTilesArgs {
    std::string map;
    std::string tileset;
    std::string base;    // --base: the tileset to start from; empty: the output file, if it is one
    bool noBase = false;  // --no-base: cut the map into a new tileset
    std::string report;  // --report: CSV of the tiles painted differently in different cells
};

BaseTileset ChooseBase(const TGameInfo& game, const MapToTilesArgs& args)
{
    if (args.noBase)
        return {};
    if (!args.base.empty())
        return RequiredTileset(game, args.base);
    return ExistingTileset(game, args.tileset);
}

void WriteReportCsv(const SaveReport& report, const std::string& fileName)
{
    const std::string text = ReportCsv(report);
    ReplacingFileWriter writer(fileName);
    if (!writer.Open())
        throw Error(Messages::CannotCreateFile(fileName));
    if (!writer.Write(text.data(), text.size()) || !writer.Commit())
        throw Error(Messages::StreamWrite);
}

void MapToTilesRun(const CliOptions& options, const MapToTilesArgs& args)
{
    const ConversionSetup setup = PrepareConversion(options, MapToTilesKind);
    OutOfTilesCount messages;
    SaveReport report;
    {
        const BaseTileset base = ChooseBase(setup.game, args);
        TerminalProgress progress;
        report = StreamMapToTiles(setup.game, args.map, args.tileset, setup.indexPath, base, progress, messages);
    }
    messages.Report(setup.game, stderr);
    // A tileset without pixels writes no file; success would say the file was written.
    if (!TilesetHasPixels(setup.game))
        NothingWritten(args.tileset, "the game profile \"" + setup.game.Name + "\" makes a tileset without pixels (" +
                                         "TilesWidth " + std::to_string(setup.game.TilesWidth) + ")");
    for (const std::string& sentence : ReportSentences(report))
        std::fprintf(stderr, "%s\n", sentence.c_str());
    std::fflush(stderr);
    if (!args.report.empty())
        WriteReportCsv(report, args.report);
}

}  // namespace

CliCommand AddMapToTilesCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command = app.add_subcommand("map-to-tiles", "Cut a whole-map picture back into a tileset, as Load Map "
                                                           "and Save As Tileset do in the window");
    auto args = std::make_shared<MapToTilesArgs>();
    command->add_option("MAP", args->map, "Map picture to read (BMP or PNG, by its extension)")->required();
    command->add_option("TILESET", args->tileset,
                        "Tileset BMP file to write; when it is already a tileset of the game's size, what the map "
                        "leaves unchanged is kept from it")
        ->required();
    CLI::Option* base = command->add_option(
        "--base", args->base, "Tileset to keep what the map leaves unchanged from, in place of TILESET's old content");
    command->add_flag("--no-base", args->noBase, "Cut the map into a new tileset, keeping nothing of an old one")
        ->excludes(base);
    command->add_option("--report", args->report,
                        "Write the tiles painted differently in different map cells to this CSV file "
                        "(tile,column,row,kept)");
    command->callback([args] { RefuseSameFile("MAP", args->map, "TILESET", args->tileset); });
    return {command, [&options, args] { MapToTilesRun(options, *args); }};
}

}  // namespace tesselvar::cli
