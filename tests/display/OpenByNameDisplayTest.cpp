// Pictures opened without a dialog, on a real X display: the file named on the command line,
// and a file dragged from another program and dropped on the window (XDND, as from a file
// manager). Which way each opened is read from Recent Files in the program's preferences.
// TESSELVAR_SHOTS=FOLDER keeps a screenshot of each.
#include "XDisplay.h"

#include "conversion/ConversionFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
        TESSELVAR_START_X_SERVER(server_);
        SaveRaster(TilesetRaster(24, 6, 2, 8), tiles);
    }

    // Waits until Recent Files' first entry is the file, opened as a tileset or a map.
    bool OpenedAs(const RealProgram& program, const std::string& file, bool tileset) const
    {
        const std::string entry = "1\\file=" + file + "\n", kind = tileset ? "1\\tileset=true\n" : "1\\tileset=false\n";
        return Until([&] {
            const std::string text =
                std::filesystem::exists(program.PreferencesFile()) ? ReadText(program.PreferencesFile()) : "";
            return text.find(entry) != std::string::npos && text.find(kind) != std::string::npos;
        });
    }

    // Tries test until it holds, for up to 30 s; whether it did.
    static bool Until(const std::function<bool()>& test)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!test()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // Whether the drag source told that line.
    static bool Told(const std::string& status, const std::string& line)
    {
        return std::filesystem::exists(status) && ReadText(status).find(line + "\n") != std::string::npos;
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
    const std::string status = files_.File("drag status.txt");
    const std::string pid = program.Run(std::string("QT_QPA_PLATFORM=xcb '") + DRAG_SOURCE_EXE + "' '" + status +
                                        "' '" + map + "' >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(Until([&] { return !program.Run("xdotool search --onlyvisible --name '^Drag source$'").empty(); }))
        << "the drag source did not start";
    // Pressed on the source; once it drags, moved over the main window until the window takes
    // the files (the source tells), and released there.
    program.Run("xdotool mousemove 900 675 mousedown 1");
    ASSERT_TRUE(Until([&] { return Told(status, "started"); })) << "the drag did not start";
    program.Run("xdotool mousemove 880 660 sleep 0.1 mousemove 700 500 sleep 0.1 mousemove 450 350");
    int nudge = 0;
    const bool accepted = Until([&] {
        program.Run("xdotool mousemove " + std::to_string(440 + (++nudge % 2)) + " 340");
        return Told(status, "accepted");
    });
    program.Run("xdotool mouseup 1");
    ASSERT_TRUE(accepted) << "the main window did not take the files";
    EXPECT_TRUE(OpenedAs(program, map, false)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screenshot(program, "dropped-map.png");
    program.Run("kill " + pid);
}

}  // namespace
}  // namespace tesselvar::test
