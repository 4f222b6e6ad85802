/*
 * Checks the games and guess commands and the general command line by running the real program and
 * comparing its exit code and output. Most tests write a settings file into a temporary folder,
 * run the program on it and then look at the folder again, since listing must not alter the
 * settings. Tests of the default settings file copy the program into a folder of their own,
 * because the place of the executable decides which file is read. Exit code 1 stands for a command
 * that failed and 2 for a wrong command line.
 */
#include "ConvertRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using tesselvar::test::ReadText;
using tesselvar::test::RunConvert;
using tesselvar::test::TempDir;
using tesselvar::test::WriteText;

namespace {

// The column line is printed even when there are no profiles, so each expected listing starts with
// it.
const std::string Header =
    "Name\tPath\tTileSize\tMapWidth\tMapHeight\tTilesWidth\tTilesHeight\tIndexTable\tIndexSize\n";

// Covers the ways a value may be written: 0x10 loads as 16, $100 as 256, and the quotes around a
// path are dropped. Crusader Kings has no section of its own, so its row shows the defaults.
// TilesHeight is -2 on purpose: it is loaded as it stands, and only the verbose listing calls it
// wrong.
const std::string Settings = "[Games]\r\n"
                             "Victoria=C:\\Games\\Victoria\r\n"
                             "Crusader Kings='D:\\CK'\r\n"
                             "[Victoria]\r\n"
                             "TileSize=0x10\r\n"
                             "MapWidth=$100\r\n"
                             "MapHeight=30\r\n"
                             "TilesWidth=8\r\n"
                             "TilesHeight=-2\r\n"
                             "IndexTable=0\r\n"
                             "IndexSize=2\r\n";

TEST(GamesCommand, ListsTheProfilesAsLoadedAndLeavesTheFileAlone)
{
    TempDir dir;
    // The space in the name also checks that the path reaches the program as one argument.
    const std::string path = dir.File("my settings.ini");
    WriteText(path, Settings);
    const auto run = RunConvert({"--settings", path, "games"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Header + "Victoria\tC:\\Games\\Victoria\t16\t256\t30\t8\t-2\t0\t2\n"
                                "Crusader Kings\tD:\\CK\t32\t0\t0\t0\t0\t1\t4\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadText(path), Settings);
    // The settings file is still the only entry, so the run left no backup or temporary file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(GamesCommand, ReadsAReadOnlySettingsFile)
{
    TempDir dir;
    const std::string path = dir.File("ro.ini");
    WriteText(path, Settings);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Here the option follows the command, while other tests put it in front; both orders are
    // accepted.
    const auto run = RunConvert({"games", "--settings", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Victoria\t"), std::string::npos);
}

TEST(GamesCommand, DefaultSettingsFileLiesBesideTheProgram)
{
    TempDir dir;
    const fs::path program = dir.Path() / fs::path(TESSELVAR_CONVERT_EXE).filename();
    // Running a copy keeps the test apart from whatever lies beside the built program. The copy
    // starts out alone in its folder.
    fs::copy_file(TESSELVAR_CONVERT_EXE, program);
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);

    // Without a settings file there are no profiles, and none is created.
    auto run = RunConvert({"games"}, program.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Header);
    EXPECT_FALSE(fs::exists(dir.Path() / "tesselvar.ini"));

    WriteText((dir.Path() / "tesselvar.ini").string(), "[Games]\r\nBeside=here\r\n");
    run = RunConvert({"games"}, program.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Beside has a path but no section, so the other columns are defaults: tile size 32, no
    // dimensions, an index table with entries of size 4.
    EXPECT_EQ(run.out, Header + "Beside\there\t32\t0\t0\t0\t0\t1\t4\n");
}

TEST(GamesCommand, AnInstalledProgramListsTheDemoFromTheUsersOwnFile)
{
    // An installation: bin/tesselvar-convert, share/tesselvar/ with the default settings file and the demo.
    TempDir dir;
    const fs::path bin = dir.Path() / "bin", share = dir.Path() / "share" / "tesselvar";
    fs::create_directories(bin);
    fs::create_directories(share / "demo");
    const fs::path program = bin / fs::path(TESSELVAR_CONVERT_EXE).filename();
    fs::copy_file(TESSELVAR_CONVERT_EXE, program);
    fs::copy_file(fs::path(TESSELVAR_SOURCE_DIR) / "demo" / "tesselvar.ini", share / "tesselvar.ini");
    // Must be set before the first run, which inherits the environment. It points the program at a
    // folder in the temporary directory, so the settings of whoever runs the tests are neither
    // read nor changed.
    const tesselvar::test::ScopedEnvironment config("XDG_CONFIG_HOME", dir.File("config").c_str());
    // The test creates neither this file nor its folders; the first run has to make both.
    const std::string user = dir.File("config/tesselvar/tesselvar.ini");
    const std::string demo = (share / "demo").string();

    auto run = RunConvert({"games"}, program.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Header + "Demo Island\t" + demo + "\t16\t48\t30\t8\t2\t1\t2\n" + "Demo Island Sequential\t" +
                           demo + "\t16\t48\t30\t30\t48\t0\t4\n");
    // The entry holds the full path of the installed demo, up to the end of the line.
    EXPECT_NE(ReadText(user).find("Demo Island=" + demo + "\n"), std::string::npos) << "made on first use";

    // A settings file beside the program wins.
    WriteText((bin / "tesselvar.ini").string(), "[Games]\r\nBeside=here\r\n");
    // By now the user's own file exists as well, so this run shows which one takes precedence.
    run = RunConvert({"games"}, program.string());
    EXPECT_EQ(run.out, Header + "Beside\there\t32\t0\t0\t0\t0\t1\t4\n");
}

TEST(GamesCommand, MissingNamedSettingsFileIsAnError)
{
    TempDir dir;
    const auto run = RunConvert({"--settings", dir.File("absent.ini"), "games"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(dir.File("absent.ini")), std::string::npos) << run.err;
    // A mistyped name must not leave an empty settings file behind.
    EXPECT_FALSE(fs::exists(dir.File("absent.ini")));
}

TEST(ConvertCommandLine, UsageErrorsExitWithTwo)
{
    // In order: no command, an unknown command, an unknown option, an argument too many, and an
    // option without its value.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"nosuchcommand"}, {"--nosuchoption", "games"}, {"games", "extra"}, {"--settings"},
    };
    for (const auto& args : cases) {
        const auto run = RunConvert(args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        EXPECT_FALSE(run.err.empty()) << testing::PrintToString(args);
    }
}

TEST(ConvertCommandLine, HelpNamesTheCommands)
{
    const auto run = RunConvert({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("games"), std::string::npos);
    EXPECT_NE(run.out.find("--settings"), std::string::npos);
}

TEST(GamesCommand, VerboseNamesEveryFieldAndWhatIsWrong)
{
    TempDir dir;
    const std::string path = dir.File("s.ini");
    WriteText(path, Settings);
    const auto run = RunConvert({"--settings", path, "games", "--verbose"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Profiles are separated by a blank line, so cutting at the first one leaves the Victoria
    // block without its last line break.
    EXPECT_EQ(run.out.substr(0, run.out.find("\n\n")), "Victoria\n"
                                                       "  Name        Victoria\n"
                                                       "  Path        C:\\Games\\Victoria\n"
                                                       "  TileSize    16\n"
                                                       "  MapWidth    256\n"
                                                       "  MapHeight   30\n"
                                                       "  TilesWidth  8\n"
                                                       "  TilesHeight -2  (wrong: at least 1)\n"
                                                       "  IndexTable  0\n"
                                                       "  IndexSize   2");
    EXPECT_NE(run.out.find("\nCrusader Kings\n"), std::string::npos);
    // This comes from Crusader Kings, whose missing MapWidth defaults to 0; Victoria's is 256.
    EXPECT_NE(run.out.find("  MapWidth    0  (wrong: at least 1)\n"), std::string::npos);
    EXPECT_EQ(ReadText(path), Settings);
}

TEST(GuessCommand, PrintsTheDemoProfileAsASectionToPaste)
{
    const std::string demo = (fs::path(TESSELVAR_SOURCE_DIR) / "demo").string();
    const auto run = RunConvert({"guess", demo, "--name", "Island"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string section = "[Island]\nTileSize=16\nMapWidth=48\nMapHeight=30\nTilesWidth=8\nTilesHeight=2\n"
                                "IndexTable=1\nIndexSize=2\n";
    // The [Games] entry is printed as a comment line above the section, so the output can be
    // pasted as it is. The leading line break in the search makes sure that the comment starts a
    // line.
    EXPECT_NE(run.out.find("\n; in [Games]: Island=" + demo + "\n" + section), std::string::npos) << run.out;
}

TEST(GuessCommand, AFolderWithoutATilesetFails)
{
    TempDir dir;
    const auto run = RunConvert({"guess", dir.Path().string()});
    EXPECT_EQ(run.exitCode, 1);
    // rfind with position 0 matches only at the start, so this tests that the message begins with
    // these words.
    EXPECT_EQ(run.err.rfind("Nothing to guess from in " + dir.Path().string(), 0), 0u) << run.err;
    // Leaving out the folder is a usage error with code 2, unlike a folder that offers nothing,
    // which gives 1.
    const auto usage = RunConvert({"guess"});
    EXPECT_EQ(usage.exitCode, 2);
}

}  // namespace
