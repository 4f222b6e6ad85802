// The README's four steps through the window, each with the trap that used to destroy
// a file: every save opens on its own file, and a save that would destroy a file of
// another kind, or cut a map of another size, asks first with No as the answer.
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "platform/Picture.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// Builds a small game on disk, drives the window's four load and save commands with queued dialog
// answers, and checks what was asked, shown and written. SetUp lays down the index table and the
// tileset before the window starts. A test then goes through LoadTileset, LoadMap, SaveAsTileset
// or SaveAsMap, which queue a file name for the open or the save dialog and trigger the menu
// action. The outcome is read back from services, which collects start paths, questions, messages
// and errors, and from the bytes of the files. Those lists live through a whole test, so the loops
// that count entries clear them between cases.
constexpr std::uint32_t Colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// Google Test builds a new fixture for each TEST_F and runs SetUp on it, so a test starts with the
// window open on the demo game and no map shown.
class FileGuardTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Makes the game folder and the map folder inside it in one call; the tileset and the
        // index table written next need them.
        fs::create_directories(game / "map");
        // 3 x 2 cells in cell order name tiles 3, 0, 2, 1, 0, 3 of 2 x 2 tiles of 4 pixels.
        WriteIndex({3, 0, 2, 1, 0, 3});
        // One plain colour for each tile, numbered row by row: pixel (5, 2) gives (2 / 4) * 2 + 5
        // / 4 = 1, green, and pixel (0, 7) gives tile 2, blue.
        WriteBmp(tiles, 8, 8, 24, [](int x, int y) { return Colors[(y / 4) * 2 + x / 4]; });
        // These numbers give the sizes that the expected texts quote: 3 x 2 cells of 4 pixels make
        // a 12 x 8 map, 2 x 2 tiles make an 8 x 8 tileset.
        Start(SettingsText()
                  .Game("Demo", game.string(),
                        GameProfile({.TileSize = 4,
                                     .MapWidth = 3,
                                     .MapHeight = 2,
                                     .TilesWidth = 2,
                                     .TilesHeight = 2,
                                     .IndexTable = true,
                                     .IndexSize = 1}))
                  .Text());
    }

    // Takes one byte for each cell, column by column: entry x * 2 + y belongs to cell (x, y), so
    // the third entry names the tile of cell (1, 0). A new table counts from the next LoadTileset
    // on.
    void WriteIndex(const std::vector<std::uint8_t>& bytes)
    {
        WriteBytes((game / "map" / "index.tbl").string(), bytes);
    }

    // The answer must be queued before the trigger, because the dialog takes it while the command
    // runs. The error text is read only when the assertion fails, so front() is not called on an
    // empty list. Tests that expect an error or a cancelled dialog trigger the action themselves
    // instead.
    void Run(QAction* command, std::deque<std::optional<std::string>>& answers, const std::string& file)
    {
        answers.push_back(file);
        command->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    }
    void LoadTileset(const std::string& file) { Run(form->LoadTiles1, services.openAnswers, file); }
    void LoadMap(const std::string& file) { Run(form->LoadMap1, services.openAnswers, file); }
    void SaveAsTileset(const std::string& file) { Run(form->SaveAsTileset1, services.saveAnswers, file); }
    void SaveAsMap(const std::string& file) { Run(form->SaveAsMap1, services.saveAnswers, file); }

    QString StatusLine() const { return form->statusBar()->currentMessage(); }
    // Paints cell (0, 0), which shows tile 3, straight into the shown bitmap. Tile 3 is yellow and
    // the red here is 200, not the 255 of tile 0, so a save that goes through changes the tileset
    // and the map file.
    void PaintCellRed()
    {
        FillRect(*form->MapImage->Picture().Bitmap(), Rect{0, 0, 4, 4}, Rgb{200, 0, 0});
        form->MapImage->Invalidate();
    }

    // Members are initialised in the order they are declared: tiles and gameFolder are built from
    // game, so game has to stay above them.
    fs::path game = dir.Path() / "game";
    std::string tiles = (game / "tiles.bmp").string();
    std::string map = dir.File("island.bmp");
    std::string gameFolder = game.string() + "/";
};

TEST_F(FileGuardTest, TheFourStepsOpenEachDialogOnItsOwnFileAndAskNothing)
{
    LoadTileset(tiles);
    SaveAsMap(map);
    LoadMap(map);
    SaveAsTileset(tiles);
    // An empty answer stands for a cancelled dialog: the start path is still recorded, but nothing
    // is loaded or saved.
    services.saveAnswers.push_back(std::nullopt);
    form->SaveAsMap1->trigger();
    services.openAnswers.push_back(std::nullopt);
    form->LoadTiles1->trigger();
    // Steps 1 and 2 open in the game's folder; from then on each on its own last file.
    EXPECT_EQ(services.openAsked, (std::vector<std::string>{gameFolder, map, tiles}));
    EXPECT_EQ(services.saveAsked, (std::vector<std::string>{gameFolder, tiles, map}));
    EXPECT_TRUE(services.questions.empty());
    EXPECT_TRUE(services.messages.empty());
    // Neither the tileset save nor the two cancelled dialogs may change which file counts as
    // shown.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("ShownFile"))->text().toStdString(), "island.bmp");
}

// Runs each case twice on the same files, first with No and then with Yes. No has to leave the
// target's bytes alone and bring the same question again on the second try; Yes has to change
// them. A case with an empty question must go ahead unasked.
TEST_F(FileGuardTest, SavesThatWouldDestroyAFileOfAnotherKindAskAndNoLeavesItByteForByte)
{
    LoadTileset(tiles);
    const auto writeFiles = [this] {
        WriteBmp(tiles, 8, 8, 24, [](int x, int y) { return Colors[(y / 4) * 2 + x / 4]; });
        // An earlier case may have left a tileset under this name; saving the map over it would
        // ask a question that has no answer queued.
        fs::remove(map);
        SaveAsMap(map);
        WriteText(dir.File("notes.txt"), "not a picture");
        // Twice the map's size in both directions and of other colours than the tileset, so
        // cutting it into tiles is sure to change the tileset file.
        WriteBmp(dir.File("wide.bmp"), 24, 16, 24, [](int x, int) { return x < 12 ? 0x102030u : 0x405060u; });
        WriteText(dir.File("empty.bmp"), "");
    };
    const struct {
        const char* what;
        std::string loadMap;  // empty: the map built from the tileset stays shown
        bool tilesetSave;
        std::string target;
        std::string question;  // empty: no question, the save goes ahead
    } cases[] = {
        {"map over the game's tileset", "", false, tiles,
         "tiles.bmp is a 8 \u00d7 8 tileset of Demo; replace it with the 12 \u00d7 8 map?"},
        {"tileset over the map", "", true, map,
         "island.bmp is a 12 \u00d7 8 map of Demo; replace it with the 8 \u00d7 8 tileset?"},
        {"tileset over another picture", "", true, dir.File("wide.bmp"),
         "wide.bmp is a 24 \u00d7 16 picture, not a 8 \u00d7 8 tileset of Demo; replace it with the 8 \u00d7 8 "
         "tileset?"},
        {"tileset over a file that is no picture", "", true, dir.File("notes.txt"),
         "notes.txt is not a BMP picture; replace it with the 8 \u00d7 8 tileset?"},
        {"map of another size cut into the tileset", dir.File("wide.bmp"), true, tiles,
         "The map picture is 24 \u00d7 16 pixels; a map of Demo is 12 \u00d7 8 (3 \u00d7 2 cells of 4 pixels), so its "
         "cells would not meet the tiles they belong to.\r\nCut it into tiles all the same?"},
        {"map over an empty file", "", false, dir.File("empty.bmp"), ""},
        {"map over a map", "", false, map, ""},
        {"tileset over the tileset", "", true, tiles, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFiles();
        if (!c.loadMap.empty())
            LoadMap(c.loadMap);
        // Taken after the files are written anew and the case's map is loaded, so that a
        // difference can come only from the saves below.
        const std::vector<std::uint8_t> before = ReadBytes(c.target);
        // Drops what the preparation may have asked, so that the counts below belong to this case.
        services.questions.clear();
        // No, and then Yes.
        for (const bool yes : {false, true}) {
            services.answers.push_back(yes);
            if (c.tilesetSave)
                SaveAsTileset(c.target);
            else
                SaveAsMap(c.target);
            if (c.question.empty()) {
                // No question used up the queued answer; it is taken out here, or the next case
                // would get it as its first reply.
                EXPECT_TRUE(services.questions.empty()) << services.questions.front();
                services.answers.clear();
                break;
            }
            // The list is not cleared between the two passes, so it holds one question after No
            // and two after Yes.
            ASSERT_EQ(services.questions.size(), yes ? 2u : 1u);
            EXPECT_EQ(services.questions.back(), c.question);
            if (!yes)
                EXPECT_EQ(ReadBytes(c.target), before);
            else
                EXPECT_NE(ReadBytes(c.target), before);
        }
        // Brings back a 12 x 8 map built from the tileset; the next round of writeFiles saves the
        // shown map as island.bmp and would otherwise write the 24 x 16 picture.
        if (!c.loadMap.empty())
            LoadTileset(tiles);
    }
}

TEST_F(FileGuardTest, WithNoMapShownTheSavesAndTheZoomAreGreyedOut)
{
    // True only when both saves and the whole zoom menu are off. Separators are skipped, since
    // their enabled state says nothing about the zoom.
    const auto greyed = [this] {
        bool zoomGreyed = true;
        for (const QAction* entry : form->ZoomMenu->actions())
            zoomGreyed = zoomGreyed && (entry->isSeparator() || !entry->isEnabled());
        return !form->SaveAsTileset1->isEnabled() && !form->SaveAsMap1->isEnabled() && zoomGreyed;
    };
    EXPECT_TRUE(greyed());
    EXPECT_TRUE(form->LoadTiles1->isEnabled());
    EXPECT_TRUE(form->LoadMap1->isEnabled());
    services.openAnswers.push_back(dir.File("missing.bmp"));
    form->LoadTiles1->trigger();  // a failed load shows nothing
    EXPECT_TRUE(greyed());
    // The failed load left an error behind, and LoadTileset asserts that there is none.
    services.errors.clear();
    LoadTileset(tiles);
    EXPECT_FALSE(greyed());
    // One enabled command is enough to make greyed() false, so a zoom entry is checked by itself.
    EXPECT_TRUE(form->ZoomMenu->actions()[3]->isEnabled());
}

// The index table and the tileset vary from case to case. A short table and a wrong size are told
// both in the status line and in a message; tile numbers past the end, here 9 and 7 where the last
// tile is 3, only in the status line. The case where all fits comes last, so it also shows that a
// load clears the status text of the one before.
TEST_F(FileGuardTest, LoadTilesetTellsWhatDoesNotFitWithCounts)
{
    // Three tiles in a row push the number up to 1 * 2 + 2 = 4, one past the last colour; the
    // remainder brings it back to 0.
    WriteBmp(dir.File("big.bmp"), 12, 8, 24, [](int x, int y) { return Colors[((y / 4) * 2 + x / 4) % 4]; });
    const struct {
        const char* what;
        std::vector<std::uint8_t> index;
        std::string file;
        std::string status;
        std::string message;  // empty: none
    } cases[] = {
        {"short index table",
         {3, 0},
         tiles,
         "The index table names tiles for 2 of 6 cells; the rest stay black.",
         "The index table names tiles for 2 of 6 cells; the rest stay black."},
        {"tileset of another size",
         {3, 0, 2, 1, 0, 3},
         dir.File("big.bmp"),
         "The tileset is 12 \u00d7 8 pixels; a tileset of Demo is 8 \u00d7 8 (2 \u00d7 2 tiles of 4 pixels).",
         "The tileset is 12 \u00d7 8 pixels; a tileset of Demo is 8 \u00d7 8 (2 \u00d7 2 tiles of 4 pixels)."},
        {"cells past the tileset",
         {3, 9, 2, 1, 7, 3},
         tiles,
         "2 of 6 cells name tiles past the tileset's last tile; they stay black.",
         ""},
        {"all fits", {3, 0, 2, 1, 0, 3}, tiles, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.messages.clear();
        WriteIndex(c.index);
        LoadTileset(c.file);
        EXPECT_EQ(StatusLine().toStdString(), c.status);
        if (c.message.empty()) {
            EXPECT_TRUE(services.messages.empty());
        } else {
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_EQ(services.messages[0].text, c.message);
        }
    }
}

// Stops each of the four commands in each of three ways, twelve runs on one window. Nothing is set
// up again between them, so a run that changed the bitmap, a file or the state of the commands
// would also show in the runs after it.
TEST_F(FileGuardTest, StoppedWorkLeavesTheShownMapAndEveryFileAsTheyWere)
{
    LoadTileset(tiles);
    SaveAsMap(map);
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    // Without this paint a save that ran to its end could write the same bytes again, and the
    // comparisons of the files would prove nothing.
    PaintCellRed();
    WriteBmp(dir.File("other.bmp"), 8, 8, 24, [](int, int) { return 0x808080u; });
    const std::vector<std::uint8_t> tilesBefore = ReadBytes(tiles);
    const std::vector<std::uint8_t> mapBefore = ReadBytes(map);
    const struct {
        const char* how;
        std::function<void()> stop;
    } stops[] = {
        {"Esc",
         [this] {
             // Posted, not sent: the key waits in the event queue until the running command lets
             // events through, as a real key press would. The queue takes ownership of the event.
             QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"Cancel button", [this] { form->CancelButton->click(); }},
        {"closing the window", [this] { form->close(); }},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.how);
        const struct {
            QAction* command;
            // A reference to the queue in services, so that the answer pushed in the loop reaches
            // the right dialog although the entry itself is const.
            std::deque<std::optional<std::string>>& answers;
            std::string file;
        } commands[] = {
            {form->LoadTiles1, services.openAnswers, dir.File("other.bmp")},
            {form->SaveAsTileset1, services.saveAnswers, tiles},
            {form->LoadMap1, services.openAnswers, dir.File("other.bmp")},
            {form->SaveAsMap1, services.saveAnswers, map},
        };
        for (const auto& [command, answers, file] : commands) {
            SCOPED_TRACE(command->objectName().toStdString());
            bool shownWhileWorking = false;
            const auto connection = QObject::connect(form->ProgressBar, &QProgressBar::valueChanged, [&](int value) {
                // The stop comes at the first step of the work. Other values are passed over,
                // among them the return to 0 at the end, which also raises this signal.
                if (value != 1)
                    return;
                // Must be noted during the work: once the command returns, the button is hidden
                // and the menu is on again.
                shownWhileWorking = form->CancelButton->isVisibleTo(form.get()) && !form->MainMenu1->isEnabled();
                stop.stop();
            });
            answers.push_back(file);
            command->trigger();
            // The lambda holds references to variables of this pass, so it must not stay connected
            // beyond it.
            QObject::disconnect(connection);
            EXPECT_TRUE(shownWhileWorking);
            EXPECT_TRUE(services.errors.empty());
            EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown);
            EXPECT_EQ(ReadBytes(tiles), tilesBefore);
            EXPECT_EQ(ReadBytes(map), mapBefore);
            EXPECT_EQ(form->ProgressBar->value(), 0);
            EXPECT_FALSE(form->CancelButton->isVisibleTo(form.get()));
            EXPECT_TRUE(form->SaveAsMap1->isEnabled());
            EXPECT_EQ(StatusLine().toStdString(), "Cancelled: the shown map and the files are as they were.");
            EXPECT_FALSE(BusyCursorShown());
        }
    }
    // The work done, commands run again.
    SaveAsTileset(tiles);
    // The paint outlived all the stopped runs, and a save that is left alone does change the file.
    EXPECT_NE(ReadBytes(tiles), tilesBefore);
}

TEST_F(FileGuardTest, AFailedLoadSaysWhichFileAndWhyOnItsSecondLine)
{
    std::vector<std::uint8_t> odd = ReadBytes(tiles);
    // The 14-byte file header is followed by the picture header, whose bits per pixel field starts
    // 14 bytes in: 14 + 14 = 28.
    odd[28] = 7;  // bits per pixel
    WriteBytes(dir.File("odd.bmp"), odd);
    std::vector<std::uint8_t> cut = ReadBytes(tiles);
    // Leaves 100 - 54 = 46 bytes of pixels where 8 rows of 8 * 3 = 24 bytes, 192 in all, are
    // needed; the report quotes these numbers.
    cut.resize(100);
    WriteBytes(dir.File("cut.bmp"), cut);
    const struct {
        std::string file;
        std::string report;
    } cases[] = {
        {dir.File("odd.bmp"), "Bitmap image is not valid.\n" + dir.File("odd.bmp") +
                                  ": its bits per pixel field is 7; BMP pictures have 1, 4, 8, 16, 24 or 32"},
        {dir.File("cut.bmp"), "Stream read error in file " + dir.File("cut.bmp") +
                                  ".\nThe file ends early: its 8 x 8 pixels need 192 bytes after byte 54, where its "
                                  "pixels start, and it holds 46"},
    };
    for (const auto& c : cases) {
        services.errors.clear();
        services.openAnswers.push_back(c.file);
        form->LoadTiles1->trigger();
        ASSERT_EQ(services.errors.size(), 1u);
        EXPECT_EQ(services.errors[0].text, c.report);
    }
}

TEST_F(FileGuardTest, TilesetSavedOverItsBaseDiffersFromTheOldFileInPixelsOnly)
{
    // An 8-bit tileset with a 108-byte header, a resolution and 16 colours used, as paint programs write.
    std::vector<std::uint8_t> bytes = {'B', 'M'};
    // Appends the lowest count bytes of value, least significant first, as BMP fields are stored:
    // put(8, 2) gives 8, 0.
    const auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // The pixels start after the file header, the picture header and the palette of 16 entries of
    // 4 bytes: 14 + 108 + 64 = 186. With 64 pixels of one byte the file has 250 bytes.
    const std::uint32_t offset = 14 + 108 + 16 * 4;
    put(offset + 8 * 8, 4);
    put(0, 4);
    put(offset, 4);
    put(108, 4);
    put(8, 4);
    put(8, 4);
    put(1, 2);
    put(8, 2);
    put(0, 4);
    put(64, 4);
    put(3780, 4);  // pixels per metre
    put(3780, 4);
    put(16, 4);  // colours used
    put(16, 4);
    put(0x73524742, 4);
    // Fills the rest of the picture header with zeros, so that the palette begins at byte 122.
    bytes.resize(14 + 108, 0);
    // Sixteen greys, entry i having i * 16 in each channel; entry 15 is F0F0F0, exactly the colour
    // painted below, so the save can store it without a new palette entry.
    for (std::uint32_t i = 0; i < 16; ++i)
        put(i * 0x101010u, 4);
    // The height is positive, so the bottom row comes first in the file. Each pixel holds its tile
    // number plus 1; rows of 8 bytes need no padding.
    for (int y = 7; y >= 0; --y)
        for (int x = 0; x < 8; ++x)
            bytes.push_back(static_cast<std::uint8_t>((y / 4) * 2 + x / 4 + 1));
    WriteBytes(tiles, bytes);
    LoadTileset(tiles);
    FillRect(*form->MapImage->Picture().Bitmap(), Rect{4, 0, 8, 4}, Rgb{0xF0, 0xF0, 0xF0});  // cell (1, 0): tile 2
    form->MapImage->Invalidate();
    SaveAsTileset(tiles);
    const std::vector<std::uint8_t> after = ReadBytes(tiles);
    // Equal sizes come first, because the comparison of the headers and the palette reads offset
    // bytes from both files.
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + offset, after.begin()));
    EXPECT_NE(after, bytes);
    // This byte was 2 + 1 = 3 before the save.
    EXPECT_EQ(after[offset], 15);  // tile 2: bottom left, in the first row of the file; colour 15
}

}  // namespace
}  // namespace tesselvar::test
