// tesselvar-convert: the conversions and the game profiles from the command line.
// Exit status: 0 done, 1 the work failed, 2 the command line is wrong.
#include "cli/Commands.h"
#include "platform/Errors.h"

#include <exception>
#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    using namespace tesselvar::cli;

    CLI::App app("Converts a game's tileset to a whole-map picture and back, using the profiles of the "
                 "settings file.",
                 "tesselvar-convert");
    CliOptions options;
    app.add_option("--settings", options.settingsFile,
                   "Settings file to read (default: tesselvar.ini beside the program)");
    app.require_subcommand(1);
    app.fallthrough();  // --settings may also follow the subcommand

    std::vector<CliCommand> commands;
    commands.push_back(AddGamesCommand(app, options));

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    try {
        for (const CliCommand& command : commands)
            if (command.app->parsed())
                command.run();
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "tesselvar-convert: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
