// What every subcommand of tesselvar-convert shares: the global options, the
// settings file and the lookup of a profile by name.
#pragma once

#include "conversion/ConversionPlan.h"
#include "conversion/PictureFit.h"
#include "conversion/TileGrid.h"
#include "profiles/GameInfo.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tesselvar::cli {

struct CliOptions {
    std::string settingsFile;  // --settings; empty: the window program's settings file
    std::string game;          // --game; empty: the first profile, as the window starts
};

// A registered subcommand and the work it does once the command line is parsed.
struct CliCommand {
    CLI::App* app = nullptr;
    std::function<void()> run;
};

// The settings file to read: --settings, else tesselvar.ini beside the program.
std::string SettingsFile(const CliOptions& options);

// The profiles as the window program loads them. A settings file named with
// --settings must exist; the default one may be missing (no profiles).
std::vector<TGameInfo> LoadGames(const CliOptions& options);

// The profile of that name (ASCII letter case ignored); raises Error when there is none.
const TGameInfo& FindGame(const std::vector<TGameInfo>& games, const std::string& name, const CliOptions& options);

// The plan of a conversion in this direction with the profile of --game (else the
// first), made as the window makes it. Raises Error when there is no such profile,
// when the profile is refused, or, with the window's missing-index text, when its
// index table is not there, unless the command only writes it (madeAnew).
ConversionPlan PlanFromOptions(const CliOptions& options, Direction direction, bool indexMadeAnew = false);

// A file a command reads or writes, with the name the user knows it by ("MAP", "--report").
struct CommandFile {
    std::string role;
    std::string file;  // empty: not given
};

// A usage error (CLI::ValidationError, exit status 2) when an output is the same file as
// an input or as another output, by whatever path (links and ".." resolved, hard links
// compared as files): the command would replace a file it reads, or one output the other.
// Checked before anything is written.
void RefuseOverlaps(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs);

// The inputs every conversion reads besides its picture: the settings file and the
// profile's index table, if it has one.
std::vector<CommandFile> ProfileInputs(const CliOptions& options, const ConversionPlan& plan);

// The refusal to destroy a file of another kind: what it is, and that --force replaces it.
[[noreturn]] void Refuse(const ReplaceFinding& finding);

// Each finding as "warning: ..." on standard error.
void Warn(const std::vector<LoadFinding>& findings);

// The failure of a conversion that ran but had no pixels to write to fileName.
[[noreturn]] void NothingWritten(const std::string& fileName, const std::string& why);

}  // namespace tesselvar::cli
