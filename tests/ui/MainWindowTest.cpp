/*
 * Drives the main window through its menu actions and key events, then checks what a user would be
 * left with: the picture and its size, captions and checks, messages, and files on disk. A typical
 * test calls Start with a settings text, queues file names in services.openAnswers or
 * services.saveAnswers, triggers an action and reads the outcome from form, services and dir. The
 * answer has to be queued before the trigger, because the command asks for its file while
 * trigger() runs. CurrentGame, GameCount and GameTable are globals shared with the window, so
 * tests read or change them directly. Handles of the shown raster are compared to tell "the same
 * map is still there" from "an equal map was made again".
 */
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "platform/Picture.h"
#include "profiles/GameTable.h"
#include "support/GameProfiles.h"
#include "support/Permissions.h"
#include "support/TestSupport.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// Values are 0xRRGGBB, the form ColorAt returns. All six differ, so a tile drawn in the wrong cell
// shows up as a wrong colour; the 2 x 2 tileset uses only the first four.
constexpr std::uint32_t Colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
// Cells in cell order (column by column) of the indexed 3 x 2 map: tile numbers.
constexpr std::uint8_t IndexBytes[] = {3, 0, 2, 1, 0, 3};

// Packs a pixel into 0xRRGGBB so that it compares directly with Colors and TableColor. It
// dereferences the bitmap, so callers first make sure that the picture is not empty.
std::uint32_t ColorAt(const Picture& picture, int x, int y)
{
    const Rgb c = PixelColor(*picture.Bitmap(), x, y);
    return static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
}

// Strips the access-key marks, so "Load &Map..." becomes "Load Map...". A separator has no text
// and gives an empty string, which is why the expected lists hold "" at those places; hidden
// actions are listed too.
QStringList Captions(const QList<QAction*>& actions)
{
    QStringList captions;
    for (const QAction* action : actions)
        captions << QString(action->text()).remove(QLatin1Char('&'));  // as shown, the access letter underlined
    return captions;
}

// Adds to the window fixture the files for two small games, one with an index table and one
// without. SetUp prepares only files; a test still has to call Start before it touches form.
class MainWindowTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The index table sits two folders down, and a file cannot be written into a folder that
        // does not exist, so both levels are made first.
        fs::create_directories(dir.Path() / "game" / "map");
        WriteBytes(IndexFile(), std::vector<std::uint8_t>(std::begin(IndexBytes), std::end(IndexBytes)));
        // Indexed: 2 x 2 tiles of 4 pixels, 24 bits, tile n in Colors[n].
        WriteBmp(dir.File("tiles.bmp"), 8, 8, 24, [](int x, int y) { return Colors[(y / 4) * 2 + x / 4]; });
        // Sequential: 2 x 3 tiles, 8 bits, tile n in table entry 10 + n.
        WriteBmp(dir.File("tiles8.bmp"), 8, 12, 8, [](int x, int y) { return 10u + (y / 4) * 2 + x / 4; });
    }

    std::string IndexFile() const { return (dir.Path() / "game" / "map" / "index.tbl").string(); }

    // The order matters: Indexed becomes game 0 and Sequential game 1, and the tests rely on those
    // numbers in CurrentGame and in the GameMenu actions. Both games share one folder, but their
    // maps differ in shape, 12 x 8 pixels against 8 x 12, so a size tells which profile was used.
    std::string StandardSettings() const
    {
        const std::string game = (dir.Path() / "game").string();
        return SettingsText()
            .Game("Indexed", game, SmallIndexedProfile())
            .Game("Sequential", game,
                  GameProfile({.TileSize = 4, .MapWidth = 2, .MapHeight = 3, .TilesWidth = 2, .TilesHeight = 3}))
            .Text();
    }

    // Brings the window to the state many tests start from: the indexed map shown at 1:1. It needs
    // game 0 selected, as Start(StandardSettings()) leaves it. A failed ASSERT here returns from
    // this helper only, so the calling test runs on after the failure is recorded.
    void LoadIndexed()
    {
        services.openAnswers.push_back(dir.File("tiles.bmp"));
        form->LoadTiles1->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
        ASSERT_FALSE(form->MapImage->Picture().Empty());
    }

    // Sends one key press straight to the window, without needing focus. '+' goes out as Key_Plus
    // and any other character as Key_Minus, while the character itself travels as the event's
    // text; for '=' the two therefore differ.
    void Press(char key)
    {
        QKeyEvent event(QEvent::KeyPress, key == '+' ? Qt::Key_Plus : Qt::Key_Minus, Qt::NoModifier,
                        QString(QLatin1Char(key)));
        QApplication::sendEvent(form.get(), &event);
    }

    // Position and size relative to the parent widget, so one comparison covers both a moved and a
    // resized image.
    QRect ImageBounds() const { return form->MapImage->geometry(); }
};

TEST_F(MainWindowTest, MenusHaveTheirCaptionsOrderAndChecks)
{
    Start(StandardSettings());
    QStringList bar = Captions(form->MainMenu1->actions());
    EXPECT_EQ(bar, (QStringList{"File", "Game Mode", "Zoom", "View", "About"}));
    EXPECT_TRUE(form->File1->menuAction()->isVisible());
    // The View menu holds the save's marks; its bound box entry stays out of reach.
    EXPECT_TRUE(form->View1->menuAction()->isVisible());
    EXPECT_EQ(form->About->menu(), nullptr);
    // actions() also returns invisible entries, so Boundboxes is in the list although the check
    // below expects it hidden.
    EXPECT_EQ(Captions(form->View1->actions()),
              (QStringList{"Boundboxes", "Show Changes (off: no map shown)", "Compare With Tileset...",
                           "Preview With New Tiles", "Next Change", "Previous Change"}));
    EXPECT_FALSE(form->Boundboxes1->isVisible());

    const QList<QAction*> file = form->File1->actions();
    EXPECT_EQ(Captions(file), (QStringList{"Load Tileset...", "Load Map...", "Save As Tileset...", "Save As Map...",
                                           "Recent Files", "", "Settings...", "", "Exit"}));
    EXPECT_EQ(file[4]->menu(), form->RecentFiles1);
    EXPECT_TRUE(file[5]->isSeparator());
    EXPECT_EQ(file[5], form->N2);
    EXPECT_EQ(file[7], form->N1);

    EXPECT_EQ(Captions(form->GameMenu->actions()), (QStringList{"Indexed", "Sequential"}));
    // The divisors, then, past a separator, the zooms above full size.
    EXPECT_EQ(Captions(form->ZoomMenu->actions()),
              (QStringList{"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9", "1:10", "1:12", "1:16",
                           "1:24", "1:32", "1:64", "", "2:1", "4:1", "8:1"}));
    // The bound of 15 covers the divisors and stops before the separator at index 15; for the two
    // games the size ends the loop first. Tags equal positions here, and only entry 0 is checked
    // at the start.
    for (QMenu* menu : {form->GameMenu, form->ZoomMenu}) {
        const QList<QAction*> entries = menu->actions();
        for (int i = 0; i < entries.size() && i < 15; ++i) {
            EXPECT_TRUE(entries[i]->isCheckable());
            EXPECT_EQ(TMainForm::Tag(entries[i]), i);
            EXPECT_EQ(entries[i]->isChecked(), i == 0) << entries[i]->text().toStdString();
        }
    }
    // Zooms above full size carry negative tags: index 16 (2:1) gives 15 - 16 = -1, index 17 (4:1)
    // gives -2 and index 18 (8:1) gives -3. ZoomIndex takes the same values.
    for (int i = 16; i < 19; ++i)
        EXPECT_EQ(TMainForm::Tag(form->ZoomMenu->actions()[i]), 15 - i);

    // Keys a desktop user reaches for, and an access letter on every fixed entry.
    const struct {
        // An empty key sequence in a row states that the command must have no shortcut; it does
        // not skip the check.
        QAction* command;
        QKeySequence keys;
        QString caption;
    } keys[] = {
        {form->File1->menuAction(), {}, "&File"},
        {form->LoadTiles1, QKeySequence(Qt::CTRL | Qt::Key_O), "&Load Tileset..."},
        {form->LoadMap1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), "Load &Map..."},
        {form->SaveAsTileset1, QKeySequence(Qt::CTRL | Qt::Key_S), "Save As &Tileset..."},
        {form->SaveAsMap1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Save &As Map..."},
        {form->Settings1, {}, "S&ettings..."},
        {form->Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q), "E&xit"},
        {form->GameMenu->menuAction(), {}, "&Game Mode"},
        {form->ZoomMenu->menuAction(), {}, "&Zoom"},
        {form->About, {}, "&About"},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(k.command->shortcut(), k.keys) << k.caption.toStdString();
        EXPECT_EQ(k.command->text(), k.caption);
    }
}

// Pins the state before any file is opened, including the image's design position and size, which
// later tests use to show that an empty image is left alone.
TEST_F(MainWindowTest, StartSelectsTheFirstGameAndLeavesTheImageEmpty)
{
    Start(StandardSettings());
    EXPECT_EQ(form->windowTitle(), "Tesselvar 0.2 - Indexed Mode");
    EXPECT_EQ(ApplicationTitle(), "Tesselvar");
    EXPECT_EQ(CurrentGame, 0);
    EXPECT_EQ(form->ZoomIndex, 0);
    EXPECT_TRUE(form->MapImage->Picture().Empty());
    EXPECT_EQ(ImageBounds(), QRect(96, 80, 100, 100));
    EXPECT_EQ(form->ProgressBar->minimum(), 0);
    EXPECT_EQ(form->ProgressBar->maximum(), 100);
    EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->singleStep(), 100);
    EXPECT_EQ(form->ScrollBox->verticalScrollBar()->singleStep(), 100);
}

TEST_F(MainWindowTest, LoadTilesetIndexedShowsTheMapAtFullSize)
{
    Start(StandardSettings());
    // A zoom asked for before the load must not carry over: the index is expected back at 0 once
    // the map is shown.
    form->SetZoom(4);
    LoadIndexed();
    const Picture& map = form->MapImage->Picture();
    EXPECT_EQ(map.Bitmap(), form->MapBitmap);
    ASSERT_EQ(map.Bitmap()->Width, 12);
    ASSERT_EQ(map.Bitmap()->Height, 8);
    // Cell k lies in column k / 2 and row k % 2, as the table runs down the columns. For k = 3
    // that is column 1, row 1, so pixel (5, 6); IndexBytes[3] is 1, hence Colors[1], 0x00FF00.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ColorAt(map, (k / 2) * 4 + 1, (k % 2) * 4 + 2), Colors[IndexBytes[k]]) << k;
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 12, 8));
    EXPECT_EQ(form->ZoomIndex, 0);
    EXPECT_TRUE(form->ZoomMenu->actions()[0]->isChecked());
    // The maximum matches the map's width in tiles, 3 here and 2 in the sequential test, and the
    // value is back at 0 once the command has ended.
    EXPECT_EQ(form->ProgressBar->maximum(), 3);
    EXPECT_EQ(form->ProgressBar->value(), 0);
    EXPECT_FALSE(BusyCursorShown());
    // Loading leaves the working directory at the chosen file's folder. Both sides are made
    // canonical because a temporary folder may be reached through a symbolic link, and the plain
    // paths could then differ.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(QString::fromStdString(dir.Path().string())).canonicalPath());

    // The view paints the map from its raster.
    const QImage shown = form->MapImage->grab().toImage();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(shown.pixel((k / 2) * 4 + 1, (k % 2) * 4 + 1) & 0xFFFFFF, Colors[IndexBytes[k]]) << k;

    // The dialog opens with the name chosen last.
    services.openAnswers.push_back(std::nullopt);
    form->LoadTiles1->trigger();
    EXPECT_EQ(services.openAsked.back(), dir.File("tiles.bmp"));
}

// Covers a profile without an index table, where cells take tiles 0, 1, 2 and so on down the
// columns. The picture must stay at 8 bits instead of being widened to 24.
TEST_F(MainWindowTest, LoadTilesetSequentialKeepsTheColourTable)
{
    Start(StandardSettings());
    form->GameMenu->actions()[1]->trigger();
    services.openAnswers.push_back(dir.File("tiles8.bmp"));
    form->LoadTiles1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    EXPECT_TRUE(services.messages.empty());
    const Picture& map = form->MapImage->Picture();
    ASSERT_FALSE(map.Empty());
    EXPECT_EQ(map.Bitmap()->BitsPerPixel, 8);
    ASSERT_EQ(map.Bitmap()->Width, 8);
    ASSERT_EQ(map.Bitmap()->Height, 12);
    // Cell k (column k div 3, row k mod 3) shows tile k.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ColorAt(map, (k / 3) * 4, (k % 3) * 4 + 3), TableColor(10 + k)) << k;
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 8, 12));
    EXPECT_EQ(form->ProgressBar->maximum(), 2);
    EXPECT_EQ(form->ProgressBar->value(), 0);
    const QImage shown = form->MapImage->grab().toImage();
    // Pixel (5, 9) falls in column 5 / 4 = 1 and row 9 / 4 = 2, which is cell 1 * 3 + 2 = 5, so it
    // shows table entry 15.
    EXPECT_EQ(shown.pixel(5, 9) & 0xFFFFFF, TableColor(10 + 5));
}

// Running out of tiles is a message, not an error: the map is still built and shown, and the five
// bad cells are summed up in one report instead of five.
TEST_F(MainWindowTest, TilesetThatRunsOutShowsErrorOnceAndStillShowsTheMap)
{
    Start(SettingsText()
              .Game("Short", dir.Path().string(),
                    GameProfile({.TileSize = 4, .MapWidth = 3, .MapHeight = 2, .TilesWidth = 1, .TilesHeight = 1}))
              .Text());
    WriteBmp(dir.File("one.bmp"), 4, 4, 24, [](int, int) { return 0x123456u; });
    services.openAnswers.push_back(dir.File("one.bmp"));
    form->LoadTiles1->trigger();
    EXPECT_TRUE(services.errors.empty());
    ASSERT_EQ(services.messages.size(), 1u);
    // 3 x 2 cells, one tile: five cells take tile numbers past it.
    EXPECT_EQ(services.messages[0].text, "Error!\r\n5 map cells went past the last tile of the tileset");
    EXPECT_TRUE(services.messages[0].busyCursor);
    EXPECT_FALSE(form->MapImage->Picture().Empty());
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 12, 8));
}

TEST_F(MainWindowTest, GameSwitchChangesOnlyCaptionAndCheck)
{
    Start(StandardSettings());
    LoadIndexed();
    // Holding the handle lets the checks below compare identity, so a map rebuilt with the same
    // pixels would fail.
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    QAction* second = form->GameMenu->actions()[1];
    second->trigger();
    EXPECT_EQ(form->windowTitle(), "Tesselvar 0.2 - Sequential Mode");
    EXPECT_EQ(CurrentGame, 1);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(form->GameMenu->actions()[0]->isChecked());
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 12, 8));
    EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown);
    EXPECT_EQ(form->MapBitmap, shown);

    form->ZoomMenu->actions()[0]->trigger();  // the checked entry again: the new profile's size
    // The raster is still the 12 x 8 one, but the view now follows the Sequential profile: 2 x 3
    // tiles of 4 pixels give 8 x 12, and 2:1 doubles that to 16 x 24.
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 8, 12));
    Press('+');  // above full size, at the new profile's size too
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 16, 24));
}

TEST_F(MainWindowTest, MissingIndexTableShowsTheMessageAndChangesNothing)
{
    Start(StandardSettings());
    LoadIndexed();
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    // A successful load sets the zoom to 0, so a zoom of 1 serves as a marker: finding it again
    // with the 6 x 4 image shows that the failed load left the view alone.
    form->SetZoom(1);
    // The table is removed only after a good load, so the message expected below also shows that a
    // later command goes back to the file on disk.
    fs::remove(IndexFile());
    const std::string expected = "Unable to load index file " + IndexFile() +
                                 "\r\nPlease check that you have set the path to Indexed correctly in the Settings!";

    services.openAnswers.push_back(dir.File("tiles.bmp"));
    form->LoadTiles1->trigger();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, expected);
    EXPECT_TRUE(services.messages[0].busyCursor);  // Load Tileset shows it after the busy cursor is up
    EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown);
    EXPECT_EQ(form->MapBitmap, shown);
    EXPECT_EQ(form->ZoomIndex, 1);
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 6, 4));

    services.saveAnswers.push_back(dir.File("out.bmp"));
    form->SaveAsTileset1->trigger();
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[1].text, expected);
    EXPECT_FALSE(services.messages[1].busyCursor);  // Save As Tileset asks before the busy cursor
    EXPECT_FALSE(fs::exists(dir.File("out.bmp")));
    EXPECT_TRUE(services.errors.empty());
    EXPECT_FALSE(BusyCursorShown());
}

TEST_F(MainWindowTest, CancelledDialogsChangeNothing)
{
    Start(StandardSettings());
    LoadIndexed();
    form->SetZoom(2);
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    // The load left the working directory at dir. Moving it to the parent first makes a change by
    // a cancelled command visible.
    QDir::setCurrent(QString::fromStdString(dir.Path().parent_path().string()));
    const QString before = QDir::currentPath();
    // No answers are queued for these four commands, and that is what makes each dialog end as
    // cancelled.
    for (QAction* command : {form->LoadTiles1, form->LoadMap1, form->SaveAsTileset1, form->SaveAsMap1}) {
        command->trigger();
        EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown) << command->text().toStdString();
        EXPECT_EQ(form->MapBitmap, shown);
        EXPECT_EQ(form->ZoomIndex, 2);
        // At 1:3 the 12 x 8 map is 4 x 2, because 8 / 3 is cut down to 2.
        EXPECT_EQ(ImageBounds(), QRect(0, 0, 4, 2));
        EXPECT_EQ(QDir::currentPath(), before);
        EXPECT_FALSE(BusyCursorShown());
    }
    EXPECT_EQ(services.openAsked.size(), 3u);  // the first load and the two cancelled
    EXPECT_EQ(services.saveAsked.size(), 2u);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(services.errors.empty());
    // The iterator does not descend, so the game folder counts as one entry beside the two tile
    // pictures from SetUp. A file written by a cancelled save would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 4);  // nothing new
}

TEST_F(MainWindowTest, FailedLoadReportsWithFullStopAndKeepsThePreviousMap)
{
    Start(StandardSettings());
    LoadIndexed();
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    form->SetZoom(3);
    // map.gif is never written, yet the expected report is about its extension and not about a
    // missing file, so the extension is judged before the file is opened.
    const struct {
        QAction* command;
        std::string file;
        std::string report;
    } cases[] = {
        {form->LoadTiles1, dir.File("none.bmp"),
         "Cannot open file " + dir.File("none.bmp") + ".\nthe file does not exist"},
        {form->LoadMap1, dir.File("none.bmp"),
         "Cannot open file " + dir.File("none.bmp") + ".\nthe file does not exist"},
        {form->LoadMap1, dir.File("map.gif"), "Unknown picture file extension (.gif)"},
        {form->LoadTiles1, dir.File("tesselvar.ini"), "Unknown picture file extension (.ini)"},
    };
    for (const auto& c : cases) {
        // Cleared in every round so that a count of one belongs to this command alone.
        services.errors.clear();
        services.openAnswers.push_back(c.file);
        c.command->trigger();
        ASSERT_EQ(services.errors.size(), 1u) << c.file;
        EXPECT_EQ(services.errors[0].text, c.report);
        EXPECT_FALSE(services.errors[0].busyCursor);  // the arrow is back before the report
        EXPECT_FALSE(BusyCursorShown());
        EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown);
        EXPECT_EQ(form->MapBitmap, shown);
        EXPECT_EQ(form->ZoomIndex, 3);
        EXPECT_EQ(CurrentGame, 0);
    }
}

// The picture named here exists, so the only thing to refuse is the tile size of 0. The report
// must name both the game and the key, while its exact wording stays free.
TEST_F(MainWindowTest, ProfileOutOfRangeIsRefusedBeforeAnythingIsRead)
{
    Start("[Games]\nBroken=" + dir.Path().string() +
          "\n[Broken]\nTileSize=0\nMapWidth=3\nMapHeight=2\n"
          "TilesWidth=2\nTilesHeight=2\nIndexTable=0\n");
    services.openAnswers.push_back(dir.File("tiles.bmp"));
    form->LoadTiles1->trigger();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].text.find("Broken"), std::string::npos) << services.errors[0].text;
    EXPECT_NE(services.errors[0].text.find("TileSize"), std::string::npos) << services.errors[0].text;
    EXPECT_TRUE(form->MapImage->Picture().Empty());
    EXPECT_FALSE(BusyCursorShown());
}

TEST_F(MainWindowTest, SavesWriteTheSameFilesAtAnyZoom)
{
    Start(StandardSettings());
    LoadIndexed();
    std::string lastMap = dir.File("game") + "/";
    std::string lastTiles = dir.File("tiles.bmp");
    // Zoom 0 has to come first: its files are the reference the later rounds are compared with.
    // Indices 4 and 14 stand for 1:5 and 1:64, where saving the scaled view would give different
    // bytes.
    for (int zoom : {0, 4, 14}) {
        form->SetZoom(zoom);
        const std::string map = dir.File("map" + std::to_string(zoom) + ".bmp");
        const std::string tiles = dir.File("tiles" + std::to_string(zoom) + ".bmp");
        services.saveAnswers.push_back(map);
        form->SaveAsMap1->trigger();
        services.saveAnswers.push_back(tiles);
        form->SaveAsTileset1->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
        EXPECT_EQ(ReadBytes(map), ReadBytes(dir.File("map0.bmp")));
        EXPECT_EQ(ReadBytes(tiles), ReadBytes(dir.File("tiles0.bmp")));
        EXPECT_EQ(form->ProgressBar->value(), 0);
        // Each save's dialog opens on that command's own last file (the map: none yet, so the
        // game's folder; the tileset: the one loaded), never on the other's.
        EXPECT_EQ(services.saveAsked[services.saveAsked.size() - 2], lastMap);
        // Each round asks for the map first and the tileset second, so the last entry is the
        // tileset's dialog and the one before it the map's.
        EXPECT_EQ(services.saveAsked.back(), lastTiles);
        lastMap = map;
        lastTiles = tiles;
    }
    Picture map;
    map.LoadFromFile(dir.File("map4.bmp"));
    ASSERT_EQ(map.Bitmap()->Width, 12);
    ASSERT_EQ(map.Bitmap()->Height, 8);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ColorAt(map, (k / 2) * 4 + 3, (k % 2) * 4), Colors[IndexBytes[k]]) << k;
    Picture tiles;
    tiles.LoadFromFile(dir.File("tiles14.bmp"));
    ASSERT_EQ(tiles.Bitmap()->Width, 8);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(ColorAt(tiles, (n % 2) * 4 + 2, (n / 2) * 4 + 1), Colors[n]) << n;
}

// Saving an empty window is silent: a file name is ready, but neither a file, an error nor a
// message may come of it.
TEST_F(MainWindowTest, SaveAsMapWithNothingShownWritesNothing)
{
    Start(StandardSettings());
    services.saveAnswers.push_back(dir.File("empty.bmp"));
    form->SaveAsMap1->trigger();
    EXPECT_FALSE(fs::exists(dir.File("empty.bmp")));
    EXPECT_TRUE(services.errors.empty());
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(MainWindowTest, LoadMapIsShownAtTheProfileSizeAndSavedAtItsOwn)
{
    Start(StandardSettings());
    LoadIndexed();
    WriteBmp(dir.File("other.bmp"), 20, 10, 24, [](int x, int) { return x < 10 ? 0x112233u : 0x445566u; });
    services.openAnswers.push_back(dir.File("other.bmp"));
    form->SetZoom(2);
    form->LoadMap1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    // A tileset load makes MapBitmap the shown raster, as the indexed test checks; a picture
    // opened as a map is held by MapImage alone and leaves MapBitmap null.
    EXPECT_EQ(form->MapBitmap, nullptr);
    EXPECT_EQ(form->MapImage->Picture().Bitmap()->Width, 20);
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 12, 8));
    EXPECT_EQ(form->ZoomIndex, 0);
    const QImage shown = form->MapImage->grab().toImage();
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0x112233u);
    // The 20 x 10 picture fills the 12 x 8 view, so its halves meet at x = 6; x = 1 shows the left
    // colour and x = 11 the right one.
    EXPECT_EQ(shown.pixel(11, 7) & 0xFFFFFF, 0x445566u);

    services.saveAnswers.push_back(dir.File("again.bmp"));
    form->SaveAsMap1->trigger();
    Picture saved;
    saved.LoadFromFile(dir.File("again.bmp"));
    EXPECT_EQ(saved.Bitmap()->Width, 20);
    EXPECT_EQ(saved.Bitmap()->Height, 10);
}

TEST_F(MainWindowTest, MapsSaveAndLoadAsPngAndTilesetsStayBmp)
{
    Start(StandardSettings());
    LoadIndexed();
    // Copied by value, since the load below replaces the picture this is compared with.
    const Raster shown = *form->MapImage->Picture().Bitmap();
    services.saveAnswers.push_back(dir.File("map.Png"));
    form->SaveAsMap1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    // A PNG file has the letters PNG from its second byte on, whereas a BMP file starts with BM,
    // so this byte proves the format. The mixed case in the name checks that the extension is
    // matched without regard to case.
    EXPECT_EQ(ReadBytes(dir.File("map.Png"))[1], 'P');
    services.openAnswers.push_back(dir.File("map.Png"));
    form->LoadMap1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    const Raster loaded = *form->MapImage->Picture().Bitmap();
    EXPECT_EQ(loaded.BitsPerPixel, shown.BitsPerPixel);
    EXPECT_EQ(loaded.ColorTable, shown.ColorTable);
    EXPECT_TRUE(loaded.Pixels == shown.Pixels);

    services.saveAnswers.push_back(dir.File("tiles.png"));
    form->SaveAsTileset1->trigger();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].text, std::string(Messages::TilesetNotPng) + ".\n" + dir.File("tiles.png") +
                                           ": give the tileset a name ending in .bmp");
    EXPECT_FALSE(fs::exists(dir.File("tiles.png")));
}

TEST_F(MainWindowTest, ZoomSizesTruncateAndKeysStopAtBothEnds)
{
    Start(SettingsText()
              .Game("Wide", dir.Path().string(),
                    GameProfile({.TileSize = 32, .MapWidth = 100, .MapHeight = 50, .TilesWidth = 2, .TilesHeight = 2}))
              .Text());
    Press('+');  // 1:1 already: the empty image keeps its design size
    EXPECT_EQ(ImageBounds(), QRect(96, 80, 100, 100));
    EXPECT_EQ(form->ZoomIndex, 0);
    // The zoom acts on a shown map: any picture, shown at the profile's map size.
    WriteBmp(dir.File("small.bmp"), 4, 4, 24, [](int, int) { return 0x808080u; });
    services.openAnswers.push_back(dir.File("small.bmp"));
    form->LoadMap1->trigger();

    const struct {
        int index, width, height;
    } sizes[] = {{0, 3200, 1600}, {2, 1066, 533}, {12, 133, 66}, {14, 50, 25}};
    // Full size is 100 * 32 by 50 * 32, or 3200 x 1600. Index 2 divides by 3 to 1066 x 533, and
    // index 12 divides by 24 to 133 x 66; rounding would have given 1067 and 67.
    for (const auto& s : sizes) {
        form->ZoomMenu->actions()[s.index]->trigger();
        EXPECT_EQ(form->MapImage->width(), s.width) << s.index;
        EXPECT_EQ(form->MapImage->height(), s.height) << s.index;
        EXPECT_EQ(form->ZoomIndex, s.index);
        EXPECT_TRUE(form->ZoomMenu->actions()[s.index]->isChecked());
        EXPECT_EQ(form->MapImage->pos(), QPoint(0, 0));  // the image keeps its place
    }
    Press('-');  // at 1:64: nothing
    EXPECT_EQ(form->ZoomIndex, 14);
    EXPECT_EQ(form->MapImage->width(), 50);
    EXPECT_TRUE(form->ZoomMenu->actions()[14]->isChecked());
    Press('+');
    // One step in from 1:64 is 1:32, and 3200 / 32 = 100. Thirteen more presses then lead from
    // index 13 to exactly 0.
    EXPECT_EQ(form->ZoomIndex, 13);
    EXPECT_EQ(form->MapImage->width(), 100);
    for (int i = 0; i < 13; ++i)
        Press('+');
    EXPECT_EQ(form->ZoomIndex, 0);
    EXPECT_EQ(form->MapImage->width(), 3200);
    EXPECT_TRUE(form->ZoomMenu->actions()[0]->isChecked());
    // Above full size: 2:1, 4:1, 8:1, and no further.
    for (const int width : {6400, 12800, 25600, 25600}) {
        // The last width is listed twice: the fourth press finds the zoom already at 8:1 and must
        // change nothing.
        Press('+');
        EXPECT_EQ(form->MapImage->width(), width);
    }
    EXPECT_EQ(form->ZoomIndex, -3);
    EXPECT_TRUE(form->ZoomMenu->actions()[18]->isChecked());
    Press('=');  // the + key's own key, unshifted, at the end already
    EXPECT_EQ(form->ZoomIndex, -3);
    // Both arguments lie one step outside the range -3 to 14, and the index must end up where it
    // was.
    form->SetZoom(15);
    form->SetZoom(-4);
    EXPECT_EQ(form->ZoomIndex, -3);
}

TEST_F(MainWindowTest, WithoutGamesMapCommandsWorkAndTilesetCommandsExplain)
{
    Start("");
    EXPECT_EQ(form->windowTitle(), "Tesselvar 0.2");
    EXPECT_TRUE(form->GameMenu->actions().isEmpty());
    const std::string explanation = "The settings file " + ini + " lists no game.";
    form->LoadTiles1->trigger();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, explanation);
    // The explanation takes the place of the file dialog, so the user is not asked for a file that
    // could not be used.
    EXPECT_TRUE(services.openAsked.empty());

    WriteBmp(dir.File("own.bmp"), 30, 20, 24, [](int, int) { return 0x808080u; });
    services.openAnswers.push_back(dir.File("own.bmp"));
    form->LoadMap1->trigger();
    form->SaveAsTileset1->trigger();  // a map is shown: the command is there, and explains
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[1].text, explanation);
    EXPECT_TRUE(services.saveAsked.empty());
    // With no profile to give a map size, the picture's own size is the base of the zoom: 30 x 20
    // at 1:1, then 10 x 6 at 1:3, with 20 / 3 cut down.
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 30, 20));
    form->SetZoom(2);
    EXPECT_EQ(ImageBounds(), QRect(0, 0, 10, 6));
    services.saveAnswers.push_back(dir.File("own2.bmp"));
    form->SaveAsMap1->trigger();
    EXPECT_TRUE(fs::exists(dir.File("own2.bmp")));
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(MainWindowTest, ClosingWritesTheSettings)
{
    Start(StandardSettings());
    GameTable[0].Path = dir.File("elsewhere");
    form->GameMenu->actions()[1]->trigger();
    // The window has to be visible first, or the check after Exit would hold without Exit doing
    // anything.
    form->show();
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
    // The window is destroyed before the file is read, so whatever it stores on its way out is
    // already on disk.
    form.reset();
    const std::string text = ReadText(ini);
    EXPECT_NE(text.find("Indexed=" + dir.File("elsewhere")), std::string::npos) << text;
    EXPECT_NE(text.find("IndexSize=4"), std::string::npos) << text;  // the missing key written back
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(MainWindowTest, UnwritableSettingsAreReportedAtClose)
{
    Start(StandardSettings());
    GameTable[0].Path = dir.File("elsewhere");  // a folder to store
    fs::remove(ini);
    fs::create_directory(ini);  // no file can be written there, whoever runs the test
    // Destroying the window is enough to trigger the write, with no Exit command before it. The
    // report is read from services, which outlives the window.
    form.reset();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].text, "Unable to write to " + ini + ".\nit is a folder");
}

TEST_F(MainWindowTest, UnreadableSettingsAreReportedAndTheWindowWorksWithoutProfiles)
{
    // A folder where the settings file should be, and a file without read permission.
    PermissionsBind bind;
    for (const bool folder : {true, false}) {
        if (!folder && !bind.Binding())
            continue;  // permission bits do not bind here: the mode 000 case is not run
        services.errors.clear();
        if (folder) {
            fs::create_directory(ini);
        } else {
            fs::remove(ini);
            WriteText(ini, StandardSettings());
            fs::permissions(ini, fs::perms::none);
        }
        // The window is built directly on the prepared ini, without Start. The constructor must
        // report the failure and still finish, leaving a usable window.
        form = std::make_unique<TMainForm>(services, ini);
        ASSERT_EQ(services.errors.size(), 1u);
        EXPECT_EQ(services.errors[0].text, "File access denied: " + ini + ".");
        EXPECT_EQ(GameCount, 0);
        EXPECT_TRUE(form->GameMenu->actions().isEmpty());
        EXPECT_EQ(form->ZoomMenu->actions().size(), 19);  // 15 divisors, a separator, 3 zooms above full size
        EXPECT_EQ(form->windowTitle(), "Tesselvar 0.2");
        services.openAnswers.push_back(dir.File("tiles.bmp"));
        form->LoadMap1->trigger();  // the map commands still work
        EXPECT_FALSE(form->MapImage->Picture().Empty());
        // The window must be gone before ini is inspected, because closing is when settings are
        // normally stored.
        form.reset();
        EXPECT_EQ(services.errors.size(), 1u);  // nothing stored, nothing more to report
        if (folder) {
            EXPECT_TRUE(fs::is_empty(ini));
            fs::remove(ini);
        } else {
            // Read permission is given back just so that the test can look. An ordinary close adds
            // missing keys such as IndexSize, so an exact match with the original text shows that
            // nothing was written over settings that could not be read.
            fs::permissions(ini, fs::perms::owner_read);
            EXPECT_EQ(ReadText(ini), StandardSettings());
        }
    }
}

}  // namespace
}  // namespace tesselvar::test
