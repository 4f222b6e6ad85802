// Pictures opened without a dialog: the command line's file and game, files dropped on the
// window, File > Recent Files across restarts; and what the window keeps between runs.
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/Main.h"
#include "ui/RecentFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// Two games share one folder but differ in sizes, so the same picture can be a tileset for one and
// a plain map for the other.
class OpenByNameTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        fs::create_directories(game / "map");
        // One byte for each of the 3 x 2 cells of Demo's map, naming one of the tileset's four
        // tiles.
        WriteBytes((game / "map" / "index.tbl").string(), {3, 0, 2, 1, 0, 3});
        // The small game's tileset is 8 x 8 pixels and its map 12 x 8.
        WriteBmp(tiles, 8, 8, 24,
                 [](int x, int y) { return 0x102030u * static_cast<std::uint32_t>(1 + x / 4 + y / 4); });
        WriteBmp(map, 12, 8, 24, [](int x, int) { return x < 6 ? 0xFF0000u : 0x0000FFu; });
        // 5 x 3 pixels is neither a tileset nor a map in either game. Second's tileset is 5 x 3
        // tiles of 2 pixels, which makes 10 x 6.
        WriteBmp(other, 5, 3, 24, [](int, int) { return 0x00FF00u; });
        Start(SettingsText()
                  .Game("Demo", game.string(), SmallIndexedProfile())
                  .Game("Second", game.string(),
                        GameProfile({.TileSize = 2, .MapWidth = 6, .MapHeight = 4, .TilesWidth = 5, .TilesHeight = 3}))
                  .Text());
    }

    // The shown picture's size; 0 x 0 when none is shown.
    std::pair<int, int> Shown() const
    {
        const RasterHandle& raster = form->MapImage->Picture().Bitmap();
        return raster ? std::pair{raster->Width, raster->Height} : std::pair{0, 0};
    }
    std::string Caption() const { return form->windowTitle().toStdString(); }
    // The submenu's texts from top to bottom, with the "&" of their shortcuts.
    std::vector<std::string> RecentEntries() const
    {
        std::vector<std::string> entries;
        for (QAction* entry : form->RecentFiles1->actions())
            entries.push_back(entry->text().toStdString());
        return entries;
    }
    // The old window is destroyed before the new one is made, so that the new one reads what the
    // old one left. Assigning directly would build the new window first. The services stay the
    // same, with the messages and answers they hold.
    void Restart()
    {
        form.reset();
        form = std::make_unique<TMainForm>(services, ini);
    }
    // Plays a drop as Qt delivers it: first the enter event, which the window has to accept, then
    // the drop itself.
    void Drop(const QList<QUrl>& urls)
    {
        // The events only point to this object, so it has to outlive both of them.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        // Checked for refused drops too: the window takes the files in and explains afterwards. A
        // failure here ends only this helper, not the test.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
    }
    static QUrl Url(const std::string& file) { return QUrl::fromLocalFile(QString::fromStdString(file)); }

    // The paths below are built from this one, so it has to be declared before them.
    fs::path game = dir.Path() / "game";
    std::string tiles = (game / "tiles.bmp").string();
    std::string map = dir.File("island.bmp");
    std::string other = dir.File("small.bmp");
};

TEST_F(OpenByNameTest, AFileNamedAtStartOpensAsTilesetOrMapByItsSize)
{
    // One start of the program: the game and file named, then the picture's size, the caption and
    // the first message or error expected. An empty text means that none is shown.
    struct Case {
        const char* what;
        std::string game, file;
        std::pair<int, int> shown;
        std::string caption, message, error;
    };
    const Case cases[] = {
        {"the tileset's size: built into the map", "", tiles, {12, 8}, "Tesselvar 0.2 - Demo Mode", "", ""},
        {"the map's size: shown as it is", "", map, {12, 8}, "Tesselvar 0.2 - Demo Mode", "", ""},
        {"another size: shown as a map", "", other, {5, 3}, "Tesselvar 0.2 - Demo Mode", "", ""},
        {"the other game by name, letter case ignored", "second", other, {5, 3}, "Tesselvar 0.2 - Second Mode", "", ""},
        {"Demo's tileset is no tileset of Second: a map",
         "Second",
         tiles,
         {8, 8},
         "Tesselvar 0.2 - Second Mode",
         "",
         ""},
        {"an unknown game: said, nothing opened",
         "Nope",
         tiles,
         {0, 0},
         "Tesselvar 0.2 - Demo Mode",
         "No game named \"Nope\" in " + ini,
         ""},
        {"a missing file: the usual error",
         "",
         dir.File("gone.bmp"),
         {0, 0},
         "Tesselvar 0.2 - Demo Mode",
         "",
         "Cannot open file " + dir.File("gone.bmp") + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case: it starts with Demo selected again, even after a case that
        // changed to Second.
        Restart();
        // The services outlive the restart, so the last case's texts have to be cleared.
        services.messages.clear();
        services.errors.clear();
        // Runs inside the window's own guard, so that a failed load ends up among the services'
        // errors, where the missing file's case looks for it.
        form->RunGuarded([&] { form->StartWith(c.game, c.file); });
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_EQ(services.messages.empty() ? "" : services.messages.front().text, c.message);
        const std::string error = services.errors.empty() ? "" : services.errors.front().text;
        // Only the error's first line is compared; whatever follows a line break is left open.
        EXPECT_EQ(error.substr(0, error.find('\n')), c.error);
    }
}

TEST_F(OpenByNameTest, OneDroppedFileOpensAndAnythingElseSaysWhatIsAccepted)
{
    // 8 x 8 is Demo's tileset size, so the picture is built into the 12 x 8 map.
    Drop({Url(tiles)});
    EXPECT_EQ(Shown(), (std::pair{12, 8}));
    EXPECT_TRUE(services.messages.empty());

    const std::string accepted = "Drop one BMP or PNG picture to open it: one of Demo's tileset size (8 × 8) opens as "
                                 "its tileset, any other as a map.";
    // Three drops that are refused for different reasons: two files at once, a folder, and an
    // address that is no local file. Each message gives its reason first and then the same hint.
    Drop({Url(map), Url(other)});
    Drop({QUrl::fromLocalFile(QString::fromStdString(game.string()))});
    Drop({QUrl(QStringLiteral("https://example.org/tiles.bmp"))});
    ASSERT_EQ(services.messages.size(), 3u);
    EXPECT_EQ(services.messages[0].text, "2 files were dropped. " + accepted);
    EXPECT_EQ(services.messages[1].text, game.string() + " is a folder. " + accepted);
    EXPECT_EQ(services.messages[2].text, "Only files on this computer can be opened. " + accepted);
    // The one entry is the tileset opened at the start.
    EXPECT_EQ(RecentEntries().size(), 1u) << "the refused drops opened nothing";
}

TEST_F(OpenByNameTest, RecentFilesSurviveARestartReopenWithTheirGameAndDropAMissingFile)
{
    EXPECT_FALSE(form->RecentFiles1->isEnabled()) << "empty: greyed out";
    // Two files in two ways, through the dialog and by name, so the list is shown to collect both.
    services.openAnswers.push_back(tiles);
    form->LoadTiles1->trigger();
    // Opening with a game named also selects that game, so this entry is kept under Second.
    form->RunGuarded([&] { form->StartWith("Second", other); });
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;

    Restart();
    const std::vector<std::string> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 2u);
    // The newest is on top, though it was opened with another game than the first.
    EXPECT_EQ(entries[0], "&1 small.bmp - Second map - " + dir.Path().string());
    EXPECT_EQ(entries[1], "&2 tiles.bmp - Demo tileset - " + game.string());
    EXPECT_TRUE(form->RecentFiles1->isEnabled());

    // The tileset reopens with its game, Demo, though Second is selected.
    form->RunGuarded([&] { form->SelectGame("Second"); });
    // Entry 1 is the tileset, below small.bmp.
    form->RecentFiles1->actions()[1]->trigger();
    EXPECT_EQ(Caption(), "Tesselvar 0.2 - Demo Mode");
    EXPECT_EQ(Shown(), (std::pair{12, 8}));
    EXPECT_EQ(RecentEntries()[0], "&1 tiles.bmp - Demo tileset - " + game.string()) << "back on top";

    fs::remove(other);
    // Reopening the tileset moved small.bmp down to entry 1. Its file is gone now, so it is
    // reported and removed while the shown picture stays.
    form->RecentFiles1->actions()[1]->trigger();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, other + " is no longer there; it is taken off Recent Files.");
    EXPECT_EQ(Shown(), (std::pair{12, 8}));
    // Shows that the removal was stored too, not only made in the menu.
    Restart();
    EXPECT_EQ(RecentEntries(), (std::vector<std::string>{"&1 tiles.bmp - Demo tileset - " + game.string()}));
}

TEST_F(OpenByNameTest, ARecentFileOfAGameNoLongerInTheSettingsIsSaidAndNotOpened)
{
    // Puts an entry in the stored list for a game that the settings do not have; the restart makes
    // the window read it.
    SaveRecentFiles({{tiles, "Gone", true}});
    Restart();
    form->RecentFiles1->actions()[0]->trigger();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "No game named \"Gone\" in " + ini + " to open " + tiles + " with.");
    // Neither the picture nor the selected game changes.
    EXPECT_EQ(Shown(), (std::pair{0, 0}));
    EXPECT_EQ(Caption(), "Tesselvar 0.2 - Demo Mode");
}

TEST_F(OpenByNameTest, RecentFilesKeepTheLastEightEachOnce)
{
    std::vector<RecentFile> files;
    // Ten files go in, each on top: /f9 down to /f2 remain, and /f0 and /f1 fall off the end.
    for (int i = 0; i < 10; ++i)
        files = WithRecentFile(files, {"/f" + std::to_string(i), "G", false});
    // The file is already listed with another game and flag. It moves to the top with the new
    // values instead of standing there twice, so the count stays at eight.
    files = WithRecentFile(files, {"/f5", "H", true});
    ASSERT_EQ(files.size(), MaxRecentFiles);
    EXPECT_EQ(files[0], (RecentFile{"/f5", "H", true}));
    const std::vector<std::string> expected{"/f5", "/f9", "/f8", "/f7", "/f6", "/f4", "/f3", "/f2"};
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].File, expected[i]);
}

TEST_F(OpenByNameTest, TheDialogsOpenInTheirLastFolderAfterARestart)
{
    services.openAnswers.push_back(map);
    form->LoadMap1->trigger();
    Restart();
    // Nothing chosen, as when a dialog is cancelled: only the folder each dialog opens in matters
    // here.
    services.openAnswers.push_back(std::nullopt);
    services.openAnswers.push_back(std::nullopt);
    form->LoadMap1->trigger();
    form->LoadTiles1->trigger();
    // The first entry is the map dialog before the restart, so the checks start at the second.
    ASSERT_EQ(services.openAsked.size(), 3u);
    EXPECT_EQ(services.openAsked[1], dir.Path().string() + "/") << "the map dialogs' last folder";
    EXPECT_EQ(services.openAsked[2], game.string() + "/") << "the tileset dialogs: still the game's folder";
}

TEST_F(OpenByNameTest, TheMainWindowKeepsItsSizeAndPlace)
{
    form->show();
    form->setGeometry(130, 140, 700, 500);
    // Read back after showing, so the comparison is with the place the window really took, not the
    // one asked for.
    const QRect kept = form->geometry();
    form->close();
    Restart();
    // The new window has its old place before it is shown.
    EXPECT_EQ(form->geometry(), kept);
}

}  // namespace
}  // namespace tesselvar::test
