// What every subcommand of tesselvar-convert shares: the global options, the
// settings file and the lookup of a profile by name.
#pragma once

#include "conversion/ConversionPlan.h"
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
// index table is not there.
ConversionPlan PlanFromOptions(const CliOptions& options, Direction direction);

// A usage error (exit status 2) when output names the same file as input, by whatever
// path (links and ".." resolved): the conversion would replace the file it reads.
void RefuseSameFile(const std::string& inputName, const std::string& input, const std::string& outputName,
                    const std::string& output);

// The failure of a conversion that ran but had no pixels to write to fileName.
[[noreturn]] void NothingWritten(const std::string& fileName, const std::string& why);

}  // namespace tesselvar::cli
