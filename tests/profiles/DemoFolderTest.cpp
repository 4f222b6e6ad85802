/*
 * Checks that a leading marker in a game's folder becomes the full path of the demo folder beside
 * the settings file. The first tests call the resolver directly with a folder text and a settings
 * file name. The last one goes through the global game table: load, look at the resolved paths,
 * save, free, then read the file back.
 */
#include "profiles/DemoFolder.h"
#include "profiles/GameInfo.h"
#include "profiles/GameTable.h"
#include "profiles/Profiles.h"
#include "support/GameTableGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using tesselvar::ResolveDemoFolder;
using tesselvar::test::ReadText;
using tesselvar::test::TempDir;
using tesselvar::test::WriteText;

namespace {

// Normalising works on the text alone, so the demo folder need not exist.
std::string DemoBeside(const TempDir& dir) { return (fs::path(dir.File("demo"))).lexically_normal().string(); }

TEST(DemoFolder, MarkerStandsForTheDemoFolderBesideTheSettingsFile)
{
    TempDir dir;
    const std::string ini = dir.File("tesselvar.ini");
    struct Case {
        std::string folder;
        std::string expected;
    };
    // The marker is a prefix: what follows it is kept, and it is matched with its exact case. An
    // empty folder stays empty.
    const Case cases[] = {
        {"@DEMO_DIR@", DemoBeside(dir)},
        {"@DEMO_DIR@-edited", DemoBeside(dir) + "-edited"},
        {"", ""},
        {"C:\\Games\\Victoria", "C:\\Games\\Victoria"},
        {"/games/@DEMO_DIR@", "/games/@DEMO_DIR@"},  // only a leading marker counts
        {"@demo_dir@", "@demo_dir@"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDemoFolder(c.folder, ini), c.expected) << c.folder;
}

TEST(DemoFolder, RelativeSettingsFileGivesAFullPath)
{
    // The settings file has no folder of its own here, so the current directory has to supply it.
    const std::string resolved = ResolveDemoFolder("@DEMO_DIR@", "tesselvar.ini");
    EXPECT_TRUE(fs::path(resolved).is_absolute()) << resolved;
    EXPECT_EQ(fs::path(resolved), (fs::current_path() / "demo").lexically_normal());
}

TEST(DemoFolder, ResolvedFolderIsCutLikeAnyFolder)
{
    TempDir dir;
    // 250 characters plus "/demo" are already 255 before the temporary folder's own path is added,
    // so the result must be cut.
    const std::string deep = (fs::path(dir.File(std::string(250, 'd'))) / "tesselvar.ini").string();
    const std::string resolved = ResolveDemoFolder("@DEMO_DIR@", deep);
    EXPECT_EQ(resolved,
              (fs::path(dir.File(std::string(250, 'd'))) / "demo").string().substr(0, tesselvar::MaxPathLength));
}

// The shipped settings file: the first run reads the marker as the demo folder, and
// the exit writes that full folder back, so later dialogs moving the current directory do not matter.
TEST(DemoFolder, LoadingResolvesAndSavingWritesTheFullFolder)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string ini = dir.File("tesselvar.ini");
    WriteText(ini, "[Games]\r\nDemo Island=@DEMO_DIR@\r\nOther=D:\\Other\r\n[Demo Island]\r\nTileSize=16\r\n");
    tesselvar::LoadSettings(ini);
    ASSERT_EQ(tesselvar::GameCount, 2);
    EXPECT_EQ(tesselvar::GameTable[0].Path, DemoBeside(dir));
    EXPECT_EQ(tesselvar::GameTable[1].Path, "D:\\Other");
    tesselvar::SaveSettings(ini);
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    const std::string text = ReadText(ini);
    // The line end is part of the search, so a path with anything after it would not match.
    EXPECT_NE(text.find("Demo Island=" + DemoBeside(dir) + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("@DEMO_DIR@"), std::string::npos) << text;
}

}  // namespace
