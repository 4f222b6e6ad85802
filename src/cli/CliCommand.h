// What every subcommand of tesselvar-convert shares: the global options, the
// settings file and the lookup of a profile by name.
#pragma once

#include "profiles/GameInfo.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tesselvar::cli {

struct CliOptions {
    std::string settingsFile;  // --settings; empty: the window program's settings file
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

}  // namespace tesselvar::cli
