/*
 * Checks which settings file a start of the program uses: the one beside it, or the user's own
 * when the program is installed. The decision is tested first on plain flags and paths, then the
 * user's path on given environment values, and last the whole search on a small installation in a
 * temporary folder. There XDG_CONFIG_HOME points into that folder, and the tests look at both the
 * answer and what was written to disk.
 */
#include "profiles/SettingsPlace.h"

#include "profiles/Profiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace tesselvar;
using tesselvar::test::ReadText;
using tesselvar::test::ScopedEnvironment;
using tesselvar::test::TempDir;
using tesselvar::test::WriteText;

namespace {

TEST(SettingsPlace, TheFileBesideTheProgramWinsAndAnInstalledProgramUsesTheUsersFile)
{
    struct Case {
        const char* what;
        // Stand for what a look at the disk and the environment would find, so each combination
        // can be tried without creating files.
        bool beside, installedDefault, userNamed, userExists;
        // The path to use, and whether it must first be made from the installed default; that is
        // true only for an installed first start.
        SettingsChoice expected;
    };
    const std::string beside = "/opt/t/bin/tesselvar.ini", user = "/home/u/.config/tesselvar/tesselvar.ini";
    const Case cases[] = {
        {"portable copy beside an installation", true, true, true, true, {beside, false}},
        {"portable copy (zip, build folder)", true, false, true, false, {beside, false}},
        {"build folder without a file: as before, none", false, false, true, false, {beside, false}},
        {"installed, first start: made from the default", false, true, true, false, {user, true}},
        {"installed, later starts: the user's file as it is", false, true, true, true, {user, false}},
        {"installed, no configuration folder known", false, true, false, false, {beside, false}},
    };
    for (const Case& c : cases) {
        // Filled by position, so the order of the values matters: each path is followed by its
        // flag. An empty user path means that no configuration folder is known.
        SettingsPlaces places{beside,
                              c.beside,
                              "/opt/t/share/tesselvar/tesselvar.ini",
                              c.installedDefault,
                              c.userNamed ? user : std::string(),
                              c.userExists};
        EXPECT_EQ(ChooseSettingsFile(places), c.expected) << c.what;
    }
}

#ifndef _WIN32
TEST(SettingsPlace, UsersFileFollowsXdgConfigHomeElseHome)
{
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // A slash at the end is not doubled. An unset, empty or relative XDG value falls back to
    // .config under the home folder, and without a home folder either the result is empty.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/tesselvar/tesselvar.ini"},
        {"/cfg/", "/home/u", "/cfg/tesselvar/tesselvar.ini"},
        {nullptr, "/home/u", "/home/u/.config/tesselvar/tesselvar.ini"},
        {"", "/home/u/", "/home/u/.config/tesselvar/tesselvar.ini"},
        {"relative/cfg", "/home/u", "/home/u/.config/tesselvar/tesselvar.ini"},  // only an absolute path counts
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    // The AppData path is passed in every case, to show that it has no effect here.
    for (const Case& c : cases)
        EXPECT_EQ(UserSettingsFileFrom(c.xdg, c.home, "C:\\Users\\u\\AppData\\Roaming"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}
#else
TEST(SettingsPlace, UsersFileIsInAppData)
{
    EXPECT_EQ(UserSettingsFileFrom(nullptr, nullptr, "C:\\Users\\u\\AppData\\Roaming"),
              "C:\\Users\\u\\AppData\\Roaming\\Tesselvar\\tesselvar.ini");
    // Without the AppData folder there is no user's file, told by an empty path.
    EXPECT_EQ(UserSettingsFileFrom(nullptr, nullptr, nullptr), "");
}
#endif

// An installation under dir: bin/ for the programs, share/tesselvar/ for the default and the demo.
struct Installation {
    // Must stay the first member: the paths below are built from it in declaration order.
    TempDir dir;
    std::string bin = dir.File("bin");
    // Only the path; the file is not created, so the installation is not portable until a test
    // writes it.
    std::string beside = (dir.Path() / "bin" / "tesselvar.ini").string();
    // Normalised because a test compares it as text with the path read from the user's file, where
    // a "." or ".." part would make equal folders differ.
    std::string demo = (dir.Path() / "share" / "tesselvar" / "demo").lexically_normal().string();
    // Not created here, so that tests can tell whether the program made it.
    std::string config = dir.File("config");
    std::string user = (dir.Path() / "config" / "tesselvar" / "tesselvar.ini").string();
    // Declared after config, whose text it takes, and set before any test body runs, so the search
    // looks for the user's file in the temporary folder.
    ScopedEnvironment xdg{"XDG_CONFIG_HOME", config.c_str()};
    Installation()
    {
        fs::create_directories(bin);
        fs::create_directories(demo);
        // Demo Island holds the placeholder that the first start must replace with the demo
        // folder; Other has an ordinary path, which must come through as it is.
        WriteText((dir.Path() / "share" / "tesselvar" / "tesselvar.ini").string(),
                  "; shipped\n[Games]\nDemo Island=@DEMO_DIR@\nOther=/games/other\n[Demo Island]\nTileSize=16\n");
    }
};

TEST(SettingsPlace, FirstStartMakesTheUsersFileOnceWithTheInstalledDemoFolder)
{
    Installation installed;
    // Neither the file beside the program nor the user's file exists yet, so this call makes the
    // latter from the default.
    const SettingsFileInUse first = FindSettingsFile(installed.beside);
    EXPECT_EQ(first.File, installed.user);
    EXPECT_FALSE(first.Problem);
    const std::vector<TGameInfo> games = LoadProfiles(first.File);
    // Stops the test here if the count is wrong, since the lines below index both games.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].Path, installed.demo);
    EXPECT_EQ(games[0].TileSize, 16);
    EXPECT_EQ(games[1].Path, "/games/other");
    EXPECT_NE(ReadText(first.File).find("; shipped\n"), std::string::npos) << "the rest of the file kept as shipped";

    // Later starts keep the user's edits.
    WriteText(installed.user, "[Games]\nMine=/games/mine\n");
    // The user's file now differs from the default, so making it again would show as lost edits in
    // the next check.
    EXPECT_EQ(FindSettingsFile(installed.beside).File, installed.user);
    EXPECT_EQ(ReadText(installed.user), "[Games]\nMine=/games/mine\n");

    // A portable file beside the program wins.
    WriteText(installed.beside, "[Games]\nPortable=/p\n");
    EXPECT_EQ(FindSettingsFile(installed.beside).File, installed.beside);
    EXPECT_EQ(ReadText(installed.user), "[Games]\nMine=/games/mine\n");
}

TEST(SettingsPlace, AUsersFileThatCannotBeMadeIsSaidAndNothingElseIsUsed)
{
    Installation installed;
    fs::create_directories(installed.config);
    // A plain file takes the name of the folder that must hold the user's file, so that folder
    // cannot be created.
    WriteText(installed.config + "/tesselvar", "a file where the folder should be");
    const SettingsFileInUse found = FindSettingsFile(installed.beside);
    // The path still names the user's file, and the failure is reported beside it in Problem;
    // there is no silent switch to the file beside the program.
    EXPECT_EQ(found.File, installed.user);
    ASSERT_TRUE(found.Problem);
    EXPECT_STREQ(found.Problem->what(), ("Unable to write to " + installed.user).c_str());
    EXPECT_FALSE(fs::exists(installed.beside));
}

TEST(SettingsPlace, WithoutAnInstalledDefaultTheProgramStaysPortable)
{
    Installation installed;
    // Takes away the shipped default, the sign of an installation. The answer is then the path
    // beside the program, even though no file is there, and no configuration folder is made.
    fs::remove_all(installed.dir.File("share"));
    EXPECT_EQ(FindSettingsFile(installed.beside).File, installed.beside);
    EXPECT_FALSE(fs::exists(installed.config));
}

}  // namespace
