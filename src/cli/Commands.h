// The subcommands of tesselvar-convert, one file each; main.cpp adds them in this order.
#pragma once

#include "cli/CliCommand.h"

namespace tesselvar::cli {

// games: lists the profiles of the settings file.
CliCommand AddGamesCommand(CLI::App& app, const CliOptions& options);

}  // namespace tesselvar::cli
