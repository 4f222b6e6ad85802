// tesselvar-convert: the conversions and the game profiles from the command line.
// Exit status: 0 done, 1 the work failed, 2 the command line is wrong.
#include "cli/Commands.h"
#include "platform/Errors.h"
#include "platform/Version.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

// The window's texts break lines with CR LF; the console takes its own line ends.
std::string ConsoleText(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// Prints the error report of a failed command; its exit status.
int Failed(const std::string& message)
{
    std::cout.flush();
    std::cerr << ConsoleText(tesselvar::ErrorReportText(message)) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tesselvar::cli;

    CLI::App app("Converts a game's tileset to a whole-map picture and back, using the profiles of the "
                 "settings file.",
                 "tesselvar-convert");
    // A name beginning with "/" is a file name on Windows too (as MSYS passes /data/map.bmp).
    app.allow_windows_style_options(false);
    CliOptions options;
    app.add_option("--settings", options.settingsFile,
                   "Settings file to read (default: tesselvar.ini beside the program, else the user's own of an "
                   "installed program)");
    app.add_option("--game", options.game,
                   "Game profile to convert with, letter case ignored (default: the first profile)");
    app.set_version_flag("--version", std::string("tesselvar-convert ") + tesselvar::ProgramVersion);
    app.require_subcommand(1);
    app.fallthrough();  // the global options may also follow the subcommand

    std::vector<CliCommand> commands;
    commands.push_back(AddGamesCommand(app, options));
    commands.push_back(AddGuessCommand(app, options));
    commands.push_back(AddTilesToMapCommand(app, options));
    commands.push_back(AddMapToTilesCommand(app, options));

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
    } catch (const CLI::ParseError& e) {  // a usage error found once the files are known
        app.exit(e);
        return 2;
    } catch (const std::bad_alloc&) {
        return Failed(tesselvar::Messages::OutOfMemory);
    } catch (const std::exception& e) {
        return Failed(tesselvar::ErrorText(e));
    }
    return 0;
}
