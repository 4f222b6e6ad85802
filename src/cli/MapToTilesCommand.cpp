#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "conversion/ConversionPlan.h"
#include "conversion/PictureFit.h"
#include "conversion/ProfileChecks.h"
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
    std::string base;      // --base: the tileset to start from; empty: the output file, if it is one
    bool noBase = false;   // --no-base: cut the map into a new tileset
    std::string report;    // --report: CSV of the tiles painted differently in different cells
    bool force = false;    // --force: replace a TILESET that is not a tileset of the game's size
    bool anySize = false;  // --any-size: cut a MAP that is not of the game's map size
};

// The window asks before these; the command line refuses unless told.
void CheckFiles(const TGameInfo& game, const MapToTilesArgs& args)
{
    const FileLook map = LookAtFile(args.map);
    if (map.Picture && !args.anySize)
        if (const auto finding = MapSizeMismatch(game, *map.Picture))
            throw Error(finding->Fact, "Nothing was written; add --any-size to cut it all the same");
    if (!args.force)
        if (const auto finding = TilesetOverOther(game, args.tileset))
            Refuse(*finding);
}

BaseTileset ChooseBase(const TGameInfo& game, const MapToTilesArgs& args)
{
    if (args.noBase)
        return {};
    if (!args.base.empty())
        return RequiredTileset(game, args.base);
    return ExistingTileset(game, args.tileset);
}

// Every file the command reads and writes differ, but the tileset may be written over its own base.
void RefuseMapToTilesOverlaps(const CliOptions& options, const ConversionPlan& plan, const MapToTilesArgs& args)
{
    std::vector<CommandFile> inputs = ProfileInputs(options, plan);
    inputs.push_back({"MAP", args.map});
    if (!args.base.empty() && !SameFile(args.base, args.tileset))
        inputs.push_back({"--base", args.base});
    RefuseOverlaps(inputs, {{"TILESET", args.tileset}, {"--report", args.report}});
}

// The report's file is made before the tileset replaces its own, so that a report that
// cannot be written fails the command while the old tileset is whole.
std::unique_ptr<ReplacingFileWriter> OpenReport(const std::string& fileName)
{
    if (fileName.empty())
        return nullptr;
    auto writer = std::make_unique<ReplacingFileWriter>(fileName);
    OpenOrRaise(*writer);
    return writer;
}

void MapToTilesRun(const CliOptions& options, const MapToTilesArgs& args)
{
    const ConversionPlan plan = PlanFromOptions(options, Direction::MapToTiles);
    const TGameInfo& game = plan.Profile();
    RefuseMapToTilesOverlaps(options, plan, args);
    CheckFiles(game, args);
    const std::unique_ptr<ReplacingFileWriter> reportWriter = OpenReport(args.report);
    OutOfTilesCount messages;
    SaveReport report;
    {
        const BaseTileset base = ChooseBase(game, args);
        TerminalProgress progress;
        report = StreamMapToTiles(plan, args.map, args.tileset, base, progress, messages);
    }
    messages.Report(game, stderr);
    // A tileset without pixels writes no file; success would say the file was written.
    if (!TilesetHasPixels(game))
        NothingWritten(args.tileset, "the game profile \"" + game.Name + "\" makes a tileset without pixels (" +
                                         "TilesWidth " + std::to_string(game.TilesWidth) + ")");
    for (const std::string& sentence : ReportSentences(report))
        std::fprintf(stderr, "%s\n", sentence.c_str());
    std::fflush(stderr);
    if (reportWriter)
        WriteReportText(ReportCsv(report), *reportWriter);
}

}  // namespace

CliCommand AddMapToTilesCommand(CLI::App& app, const CliOptions& options)
{
    CLI::App* command = app.add_subcommand("map-to-tiles", "Cut a whole-map picture back into a tileset, as Load Map "
                                                           "and Save As Tileset do in the window");
    auto args = std::make_shared<MapToTilesArgs>();
    command->add_option("MAP", args->map, "Map picture to read (BMP or PNG, by its extension)")->required();
    command
        ->add_option("TILESET", args->tileset,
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
    command->add_flag("--force", args->force,
                      "Replace TILESET even when it is not a tileset of the game's size (a map, another picture, "
                      "another file)");
    command->add_flag("--any-size", args->anySize, "Cut MAP even when it is not of the game's map size");
    return {command, [&options, args] { MapToTilesRun(options, *args); }};
}

}  // namespace tesselvar::cli
