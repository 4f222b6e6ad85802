// The real program on an X server (Xvfb, xcb platform): the titles the server holds
// for its windows, and the menus reached from the keyboard alone.
#include "XDisplay.h"

#include "conversion/ConversionFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace tesselvar::test {
namespace {

const std::string MainTitle = "Tesselvar 0.2 - Demo Island Mode";

std::string Describe(const std::vector<XWindow>& windows)
{
    std::string text;
    for (const XWindow& w : windows)
        text += "\n  " + w.id + " \"" + w.title + "\"" + (w.popup ? " popup" : "");
    return text.empty() ? " none" : text;
}

bool HasMenu(const std::vector<XWindow>& windows)
{
    for (const XWindow& w : windows)
        if (w.popup)
            return true;
    return false;
}

// The id of the window titled so, or nothing.
std::string Titled(const std::vector<XWindow>& windows, const std::string& title)
{
    for (const XWindow& w : windows)
        if (w.title == title)
            return w.id;
    return {};
}

bool HasTitle(const std::vector<XWindow>& windows, const std::string& title) { return !Titled(windows, title).empty(); }

class RealDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        TESSELVAR_START_X_SERVER(server_);
        program_ = std::make_unique<RealProgram>(
            *server_, "[Games]\nDemo Island=/no/such/folder\n[Demo Island]\nTileSize=8\nMapWidth=4\nMapHeight=3\n"
                      "TilesWidth=2\nTilesHeight=2\nIndexTable=1\nIndexSize=1\n");
        const std::optional<XWindow> main = program_->WaitForTitle(MainTitle);
        ASSERT_TRUE(main) << "windows:" << Describe(program_->Windows()) << "\nprogram output:\n" << program_->Output();
        main_ = main->id;
    }

    // Types the keys, into the window given if any, and waits for the windows to pass the test.
    std::vector<XWindow> KeysThenWait(const std::string& keys, const std::string& into,
                                      const std::function<bool(const std::vector<XWindow>&)>& test)
    {
        program_->Keys(keys, into);
        return program_->WaitFor(test);
    }

    std::unique_ptr<XServer> server_;
    std::unique_ptr<RealProgram> program_;
    std::string main_;
};

TEST_F(RealDisplayTest, MainWindowTitleIsItsCaptionAlone)
{
    const std::vector<XWindow> windows = program_->Windows();
    ASSERT_EQ(windows.size(), 1u) << Describe(windows);
    EXPECT_EQ(windows[0].title, MainTitle);
}

TEST_F(RealDisplayTest, F10AndALoneAltOpenAndCloseTheFileMenu)
{
    for (const char* key : {"F10", "alt"}) {
        SCOPED_TRACE(key);
        auto windows = KeysThenWait(key, main_, HasMenu);
        ASSERT_TRUE(HasMenu(windows)) << Describe(windows);
        windows = KeysThenWait(key, {}, [](const auto& w) { return !HasMenu(w); });
        EXPECT_FALSE(HasMenu(windows)) << Describe(windows);
    }
}

TEST_F(RealDisplayTest, SettingsAndFolderDialogsReachedByF10HaveTheirOwnTitles)
{
    // F10 opens File at "Load Tileset..."; with no map shown the two saves are greyed and
    // skipped, so two steps down, past the separator, is "Settings...".
    auto windows = KeysThenWait("F10 Down Down Return", main_, [](const auto& w) { return HasTitle(w, " Settings"); });
    const std::string settings = Titled(windows, " Settings");
    ASSERT_FALSE(settings.empty()) << Describe(windows);
    // "Set path..." is last in the focus order: OK, Cancel, the grid, then it.
    windows = KeysThenWait("shift+Tab space", settings, [](const auto& w) { return HasTitle(w, "Select Directory"); });
    const std::string folders = Titled(windows, "Select Directory");
    ASSERT_FALSE(folders.empty()) << Describe(windows);
    windows = KeysThenWait("Escape", folders, [](const auto& w) { return !HasTitle(w, "Select Directory"); });
    EXPECT_FALSE(HasTitle(windows, "Select Directory")) << Describe(windows);
    windows = KeysThenWait("Escape", settings, [](const auto& w) { return !HasTitle(w, " Settings"); });
    EXPECT_FALSE(HasTitle(windows, " Settings")) << Describe(windows);
    EXPECT_TRUE(HasTitle(windows, MainTitle)) << Describe(windows);
}

TEST_F(RealDisplayTest, AboutBoxReachedFromTheKeyboardHasItsOwnTitle)
{
    // Alt opens File; right past Game Mode, Zoom and View stands the About command.
    auto windows =
        KeysThenWait("alt Right Right Right Right Return", main_, [](const auto& w) { return HasTitle(w, "About"); });
    const std::string about = Titled(windows, "About");
    ASSERT_FALSE(about.empty()) << Describe(windows);
    windows = KeysThenWait("Return", about, [](const auto& w) { return !HasTitle(w, "About"); });
    EXPECT_FALSE(HasTitle(windows, "About")) << Describe(windows);
}

TEST_F(RealDisplayTest, SaveAsMapOverTheTilesetAsksAndNoFromTheKeyboardKeepsIt)
{
    // The profile's tileset is 16 x 16 pixels, its map 32 x 24.
    const std::string tiles = program_->Folder().File("tiles.bmp");
    const std::string map = program_->Folder().File("map.bmp");
    SaveRaster(TilesetRaster(24, 2, 2, 8), tiles);
    SaveRaster(NewRaster(32, 24, 24), map);
    const std::vector<std::uint8_t> before = ReadBytes(tiles);
    const auto gone = [](const std::string& title) {
        return [title](const std::vector<XWindow>& w) { return !HasTitle(w, title); };
    };
    program_->Keys("ctrl+shift+o", main_);
    ASSERT_TRUE(program_->WaitForTitle("Open")) << Describe(program_->Windows());
    program_->Type(map);
    program_->Keys("Return");
    program_->WaitFor(gone("Open"));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Y" : "Enter");
        program_->Keys("ctrl+shift+s", main_);
        ASSERT_TRUE(program_->WaitForTitle("Save As")) << Describe(program_->Windows());
        program_->Type(tiles);
        program_->Keys("Return");
        // The question, captioned with the application title; Enter answers No.
        const std::optional<XWindow> question = program_->WaitForTitle("Tesselvar");
        ASSERT_TRUE(question) << Describe(program_->Windows());
        program_->Keys(yes ? "y" : "Return", question->id);
        const auto windows = program_->WaitFor(gone("Tesselvar"));
        EXPECT_FALSE(HasTitle(windows, "Tesselvar")) << Describe(windows);
        if (!yes) {
            EXPECT_EQ(ReadBytes(tiles), before);
        } else {
            program_->WaitFor([&](const auto&) { return ReadBytes(tiles) != before; });
            EXPECT_EQ(ReadBytes(tiles), ReadBytes(map));
        }
    }
}

TEST_F(RealDisplayTest, AMapFileAnotherProgramRewritesIsShownAgain)
{
    // Another program writes the shown map's file in place, then replaces it through a
    // rename; each time what Save As Map then writes is the file's new picture.
    const TempDir& folder = program_->Folder();
    const auto picture = [](std::uint8_t red) {
        Raster map = NewRaster(32, 24, 24);
        FillRect(map, Rect{0, 0, 32, 24}, Rgb{red, 40, 60});
        return map;
    };
    const auto shown = [&](const std::string& out) {
        const auto gone = [](const std::vector<XWindow>& w) { return !HasTitle(w, "Save As"); };
        // The window reads the file again once it has been quiet a moment: a few seconds is plenty.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        program_->Keys("ctrl+shift+s", main_);
        EXPECT_TRUE(program_->WaitForTitle("Save As")) << Describe(program_->Windows());
        program_->Type(out);
        program_->Keys("Return");
        program_->WaitFor(gone);
        program_->WaitFor([&](const auto&) { return std::filesystem::exists(out); });
        return PixelColor(LoadRaster(out), 5, 5).Red;
    };
    const std::string map = folder.File("map.bmp");
    SaveRaster(picture(10), map);
    program_->Keys("ctrl+shift+o", main_);
    ASSERT_TRUE(program_->WaitForTitle("Open")) << Describe(program_->Windows());
    program_->Type(map);
    program_->Keys("Return");
    program_->WaitFor([](const auto& w) { return !HasTitle(w, "Open"); });

    // In place: the same file, truncated and written again.
    SaveRaster(picture(120), folder.File("new.bmp"));
    WriteBytes(map, ReadBytes(folder.File("new.bmp")));
    EXPECT_EQ(shown(folder.File("seen1.bmp")), 120);
    // The window now shows and follows seen1.bmp; the other program replaces it by a rename.
    SaveRaster(picture(200), folder.File("seen1.tmp"));
    std::filesystem::rename(folder.File("seen1.tmp"), folder.File("seen1.bmp"));
    EXPECT_EQ(shown(folder.File("seen2.bmp")), 200);
}

}  // namespace
}  // namespace tesselvar::test
