#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "conversion/ConversionPlan.h"
#include "conversion/PictureFit.h"
#include "conversion/ProfileChecks.h"
#include "conversion/SavePlanReport.h"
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
    std::string base;       // --base: the tileset to start from; empty: the output file, if it is one
    bool noBase = false;    // --no-base: cut the map into a new tileset
    std::string report;     // --report: CSV of the tiles painted differently in different cells
    bool newTiles = false;  // --new-tiles: painted cells that share a tile get tiles of their own
    std::string indexOut;   // --index-out: where the new index table goes; empty: the profile's
    bool force = false;     // --force: replace a TILESET that is not a tileset of the game's size
    bool anySize = false;   // --any-size: cut a MAP that is not of the game's map size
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

// The index table --new-tiles writes: --index-out, else the profile's own.
std::string IndexOut(const ConversionPlan& plan, const MapToTilesArgs& args)
{
    return args.indexOut.empty() ? plan.IndexFile() : args.indexOut;
}

// Every file the command reads and writes differ, but the tileset may be written over
// its own base, and --new-tiles may write the profile's index table over itself.
void RefuseMapToTilesOverlaps(const CliOptions& options, const ConversionPlan& plan, const MapToTilesArgs& args)
{
    std::vector<CommandFile> inputs = ProfileInputs(options, plan);
    if (args.newTiles && args.indexOut.empty())
        inputs.pop_back();  // the index table, written below
    inputs.push_back({"MAP", args.map});
    if (!args.base.empty() && !SameFile(args.base, args.tileset))
        inputs.push_back({"--base", args.base});
    std::vector<CommandFile> outputs = {{"TILESET", args.tileset}, {"--report", args.report}};
    if (args.newTiles)
        outputs.push_back({args.indexOut.empty() ? "the game's index table" : "--index-out", IndexOut(plan, args)});
    RefuseOverlaps(inputs, outputs);
}

// A tileset without pixels writes no file; success would say the file was written.
void RefuseTilesetWithoutPixels(const TGameInfo& game, const MapToTilesArgs& args)
{
    if (!TilesetHasPixels(game))
        NothingWritten(args.tileset, "the game profile \"" + game.Name + "\" makes a tileset without pixels (" +
                                         "TilesWidth " + std::to_string(game.TilesWidth) + ")");
}

// --new-tiles: the plan's save, streamed, and its report.
void NewTilesRun(const ConversionPlan& plan, const MapToTilesArgs& args, ReplacingFileWriter* reportWriter)
{
    const TGameInfo& game = plan.Profile();
    TilesetSavePlan result;
    {
        const BaseTileset base = ChooseBase(game, args);
        TerminalProgress progress;
        result = StreamMapToNewTiles(plan, args.map, args.tileset, IndexOut(plan, args), base, progress);
    }
    for (const std::string& sentence : PlanSentences(result))
        std::fprintf(stderr, "%s\n", sentence.c_str());
    std::fflush(stderr);
    if (reportWriter)
        WriteReportText(PlanCsv(result), *reportWriter);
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
    const ConversionPlan plan = PlanFromOptions(options, Direction::MapToTiles, args.newTiles && args.noBase);
    const TGameInfo& game = plan.Profile();
    if (args.newTiles && !plan.Indexed())
        throw CLI::ValidationError("--new-tiles",
                                   "the game profile \"" + game.Name +
                                       "\" has no index table (IndexTable=0): its cells take the "
                                       "tiles in order, so there are no tiles of their own to give them");
    RefuseMapToTilesOverlaps(options, plan, args);
    CheckFiles(game, args);
    if (args.newTiles)
        FreeTileNumbers{game.FreeTiles};  // a FreeTiles that does not read fails before anything is written
    const std::unique_ptr<ReplacingFileWriter> reportWriter = OpenReport(args.report);
    if (args.newTiles) {
        RefuseTilesetWithoutPixels(game, args);  // before the index table is touched
        NewTilesRun(plan, args, reportWriter.get());
        return;
    }
    OutOfTilesCount messages;
    SaveReport report;
    {
        const BaseTileset base = ChooseBase(game, args);
        TerminalProgress progress;
        report = StreamMapToTiles(plan, args.map, args.tileset, base, progress, messages);
    }
    messages.Report(game, stderr);
    RefuseTilesetWithoutPixels(game, args);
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
                        "(tile,column,row,kept); with --new-tiles every painted cell "
                        "(column,row,old_tile,new_tile,outcome)");
    CLI::Option* newTiles = command->add_flag(
        "--new-tiles", args->newTiles,
        "Give painted cells that share a tile with other cells tiles of their own (free slots of the tileset), and "
        "write the index table that names them; without a base, make the tileset of the map's distinct cells");
    command
        ->add_option("--index-out", args->indexOut,
                     "With --new-tiles: write the new index table to this file, leaving the game's own as it is")
        ->needs(newTiles);
    command->add_flag("--force", args->force,
                      "Replace TILESET even when it is not a tileset of the game's size (a map, another picture, "
                      "another file)");
    command->add_flag("--any-size", args->anySize, "Cut MAP even when it is not of the game's map size");
    return {command, [&options, args] { MapToTilesRun(options, *args); }};
}

}  // namespace tesselvar::cli
