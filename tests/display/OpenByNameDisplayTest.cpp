// Pictures opened without a dialog, on a real X display: the file named on the command line,
// and a file dragged from another program and dropped on the window (XDND, as from a file
// manager). Which way each opened is read from Recent Files in the program's preferences.
// TESSELVAR_SHOTS=FOLDER keeps a screenshot of each.
#include "XDisplay.h"

#include "conversion/ConversionFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace tesselvar::test {
namespace {

// A sequential game: a 6 x 2 tileset of 8-pixel tiles (48 x 16), a 4 x 3 map (32 x 24).
const std::string Settings = "[Games]\nDrop Island=/no/such/folder\n[Drop Island]\nTileSize=8\nMapWidth=4\n"
                             "MapHeight=3\nTilesWidth=6\nTilesHeight=2\nIndexTable=0\n";
const std::string Title = "Tesselvar 0.2 - Drop Island Mode";

class OpenByNameDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string missing = MissingXTools();
        if (missing.empty()) {
            server_ = std::make_unique<XServer>();
            if (!server_->Started())
                missing = "Xvfb did not start";
        }
        if (!missing.empty()) {
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true")
                FAIL() << "no X server for the real-display tests: " << missing;
            GTEST_SKIP() << "no X server for the real-display tests: " << missing;
        }
        SaveRaster(TilesetRaster(24, 6, 2, 8), tiles);
    }

    // Waits until Recent Files' first entry is the file, opened as a tileset or a map.
    bool OpenedAs(const RealProgram& program, const std::string& file, bool tileset) const
    {
        const std::string entry = "1\\file=" + file + "\n", kind = tileset ? "1\\tileset=true\n" : "1\\tileset=false\n";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            const std::string text =
                std::filesystem::exists(program.PreferencesFile()) ? ReadText(program.PreferencesFile()) : "";
            if (text.find(entry) != std::string::npos && text.find(kind) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    void Screenshot(const RealProgram& program, const std::string& name) const
    {
        if (const char* folder = std::getenv("TESSELVAR_SHOTS"))
            program.Run("import -window root '" + std::string(folder) + "/" + name + "'");
    }

    std::unique_ptr<XServer> server_;
    TempDir files_;
    std::string tiles = files_.File("drop tiles.bmp");
};

TEST_F(OpenByNameDisplayTest, AFileNamedOnTheCommandLineOpensAsTheGamesTileset)
{
    RealProgram program(*server_, Settings, {"--game", "drop island", tiles});
    ASSERT_TRUE(program.WaitForTitle(Title)) << program.Output();
    EXPECT_TRUE(OpenedAs(program, tiles, true)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screenshot(program, "command-line-tileset.png");
}

TEST_F(OpenByNameDisplayTest, AFileDraggedFromAnotherProgramAndDroppedOpens)
{
    RealProgram program(*server_, Settings);
    const std::optional<XWindow> main = program.WaitForTitle(Title);
    ASSERT_TRUE(main) << program.Output();
    const std::string map = files_.File("other map.bmp");
    SaveRaster(NewRaster(20, 12, 24), map);
    // The other program, its window at (800, 600), out of the main window's way.
    const std::string pid =
        program.Run(std::string("'") + DRAG_SOURCE_EXE + "' '" + map + "' >/dev/null 2>&1 & echo $!");
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
        shown = !program.Run("xdotool search --onlyvisible --name '^Drag source$'").empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(shown) << "the drag source did not start";
    // Pressed on the source, moved in steps over the main window, released there.
    program.Run("xdotool mousemove 900 675 mousedown 1 sleep 0.3 mousemove 880 660 sleep 0.2 mousemove 700 500 "
                "sleep 0.2 mousemove 450 350 sleep 0.2 mousemove 440 340 sleep 0.5 mouseup 1");
    EXPECT_TRUE(OpenedAs(program, map, false)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screenshot(program, "dropped-map.png");
    program.Run("kill " + pid);
}

}  // namespace
}  // namespace tesselvar::test
