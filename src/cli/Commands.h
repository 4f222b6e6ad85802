// The subcommands of tesselvar-convert, one file each; main.cpp adds them in this order.
#pragma once

#include "cli/CliCommand.h"

namespace tesselvar::cli {

// games: lists the profiles of the settings file (--verbose: every field named, with what is wrong).
CliCommand AddGamesCommand(CLI::App& app, const CliOptions& options);

// guess FOLDER: the likeliest profiles for a game folder, as a settings file section.
CliCommand AddGuessCommand(CLI::App& app, const CliOptions& options);

// tiles-to-map TILESET MAP: builds the map picture from a tileset and writes it.
CliCommand AddTilesToMapCommand(CLI::App& app, const CliOptions& options);

// map-to-tiles MAP TILESET: cuts a map picture into a tileset and writes it.
CliCommand AddMapToTilesCommand(CLI::App& app, const CliOptions& options);

}  // namespace tesselvar::cli
