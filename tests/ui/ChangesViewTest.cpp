// The save's marks over the map and the following of the paint program's saves, in the
// window: the file rewritten in place or replaced by a rename is read again with the zoom
// and scroll kept, a file that does not read leaves the last good picture, and the marks,
// the totals and the side panel follow the map.
#include "SmallIndexedWindow.h"
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "conversion/ReloadSchedule.h"
#include "platform/Picture.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/ChangesPanel.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// 3 x 2 cells in cell order name tiles 3, 0, 2, 1, 0, 3 of 2 x 2 tiles of 4 pixels.
constexpr int TileOfCell[3][2] = {{3, 0}, {2, 1}, {0, 3}};

// Runs the event loop until done() holds, for at most 20 seconds of waiting for files and threads.
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class ChangesViewTest : public SmallIndexedWindow {
protected:
    void SetUp() override
    {
        SmallIndexedWindow::SetUp();
        services.saveAnswers.push_back(map);
        form->SaveAsMap1->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    }

    // The map as the paint program writes it: the cells named painted in their colour.
    void WriteMap(const std::string& fileName, const std::map<std::pair<int, int>, std::uint32_t>& painted)
    {
        WriteBmp(fileName, 12, 8, 24, [&](int x, int y) {
            const auto p = painted.find({x / 4, y / 4});
            if (p != painted.end())
                return p->second;
            const int tile = TileOfCell[x / 4][y / 4];
            return SmallIndexedColors[tile];
        });
    }

    bool Reloaded()
    {
        return WaitFor([&] { return form->statusBar()->currentMessage() == "Reloaded map.bmp"; });
    }

    bool MarksReady()
    {
        return WaitFor([&] { return !form->MarksRunning() && form->Marks() != nullptr; });
    }

    QString Totals() const { return form->findChild<QLabel*>("ChangeTotals")->text(); }

    std::uint32_t ShownPixel(int x, int y) const { return PixelColor(*form->MapImage->Picture().Bitmap(), x, y).Red; }

    std::string map = dir.File("map.bmp");
};

TEST_F(ChangesViewTest, TheMarksOfTheShownMapAreOnOverTheLoadedTileset)
{
    ASSERT_TRUE(MarksReady());
    EXPECT_TRUE(form->ShowChanges1->isEnabled());
    EXPECT_TRUE(form->Marks()->Marked.empty());
    EXPECT_EQ(Totals(), "0 cells painted");
}

TEST_F(ChangesViewTest, AMapRewrittenInPlaceIsReadAgainWithZoomAndScrollKept)
{
    form->SetZoom(-3);  // 8:1, so that the view scrolls
    form->resize(200, 200);
    QApplication::processEvents();
    form->ScrollBox->horizontalScrollBar()->setValue(20);
    const int scrolled = form->ScrollBox->horizontalScrollBar()->value();
    // The marks of the save that changes shared tiles, the answer this test gives the save's question.
    form->PreviewNewTiles1->trigger();
    WriteMap(map, {{{0, 0}, 0x102030}, {{2, 1}, 0x405060}});  // both cells of tile 3, painted differently
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(ShownPixel(1, 1), 0x10u);
    EXPECT_EQ(form->ZoomIndex, -3);
    EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), scrolled);
    ASSERT_TRUE(MarksReady());
    ASSERT_EQ(form->Marks()->Marked.size(), 2u);
    EXPECT_EQ(Totals(), "2 cells painted \u00b7 1 tile changes everywhere \u00b7 1 tile painted differently");

    // N and Shift+N go from marked cell to marked cell, and the side panel says what the save does.
    form->NextChange1->trigger();
    EXPECT_TRUE(form->ChangesPane->isVisible() || form->ChangesPane->isVisibleTo(form.get()));
    EXPECT_EQ(form->ChangesPane->CellTitle->text(), "Cell 0,0 \u00b7 tile 3");
    EXPECT_EQ(form->ChangesPane->WhatTheSaveDoes->text(),
              "Changes tile 3 in place: the new look shows in this cell and in the 1 other cell that show it.\n"
              "Painted differently from other cells of tile 3: the save keeps cell (2,1), this paint is lost.");
    ASSERT_EQ(form->ChangesPane->Others->count(), 1);
    EXPECT_EQ(form->ChangesPane->Others->item(0)->text(), "Cell 2,1 (painted)");
    form->NextChange1->trigger();
    EXPECT_EQ(form->ChangesPane->CellTitle->text(), "Cell 2,1 \u00b7 tile 3");
    form->PreviousChange1->trigger();
    EXPECT_EQ(form->ChangesPane->CellTitle->text(), "Cell 0,0 \u00b7 tile 3");

    // With new tiles: the game's tileset has no free tile, so one cell's paint would be left out.
    form->PreviewNewTiles1->trigger();
    ASSERT_TRUE(MarksReady());
    EXPECT_EQ(Totals(),
              "2 cells painted \u00b7 1 tile changes everywhere \u00b7 0 new tiles (0 free) \u00b7 1 left out");
    form->PreviewNewTiles1->trigger();
    ASSERT_TRUE(MarksReady());

    // What the marks said is what the save does.
    services.saveAnswers.push_back(tiles);
    form->SaveAsTileset1->trigger();
    Picture written;
    written.LoadFromFile(tiles);
    EXPECT_EQ(PixelColor(*written.Bitmap(), 5, 5), (Rgb{0x40, 0x50, 0x60}));
}

TEST_F(ChangesViewTest, AMapReplacedThroughARenameIsFollowedAgainAndAgain)
{
    for (const std::uint32_t colour : {0x102030u, 0x304050u}) {
        const std::string temporary = dir.File("map.tmp");
        WriteMap(temporary, {{{1, 0}, colour}});
        fs::rename(temporary, map);
        ASSERT_TRUE(Reloaded()) << std::hex << colour;
        EXPECT_EQ(ShownPixel(4, 0), colour >> 16);
        form->statusBar()->clearMessage();
    }
    ASSERT_TRUE(MarksReady());
    EXPECT_EQ(Totals(), "1 cell painted");
}

TEST_F(ChangesViewTest, AFileThatDoesNotReadLeavesTheLastGoodPicture)
{
    WriteMap(map, {{{1, 0}, 0x102030}});
    ASSERT_TRUE(Reloaded());
    // Half a file, as a paint program leaves it while it writes; it stays so.
    std::vector<std::uint8_t> bytes = ReadBytes(map);
    bytes.resize(bytes.size() / 2);
    WriteBytes(map, bytes);
    ASSERT_TRUE(WaitFor([&] { return form->statusBar()->currentMessage().contains("the last good picture stays"); }));
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith("map.bmp does not read now ("));
    EXPECT_EQ(ShownPixel(4, 0), 0x10u);
    EXPECT_TRUE(services.errors.empty());
    // The paint program finishes: the whole file shows.
    WriteMap(map, {{{1, 0}, 0x506070}});
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(ShownPixel(4, 0), 0x50u);
}

TEST_F(ChangesViewTest, AHalfWrittenFileCaughtInTheMiddleIsReadAgainShortlyAfter)
{
    std::vector<std::uint8_t> bytes;
    {
        WriteMap(dir.File("whole.bmp"), {{{1, 1}, 0x708090}});
        bytes = ReadBytes(dir.File("whole.bmp"));
    }
    WriteBytes(map, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 60));
    // The read that fails on the half file is retried; the rest comes before the tries run out.
    QThread::msleep(ReloadSchedule::QuietMs + 100);
    QApplication::processEvents();
    WriteBytes(map, bytes);
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(ShownPixel(4, 4), 0x70u);
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(ChangesViewTest, WithoutATilesetToCompareWithTheMenuSaysWhyTheMarksAreOff)
{
    // A new session shows the map: no tileset was loaded or saved in it.
    form.reset();
    Start(SettingsText().Game("Indexed", (dir.Path() / "game").string(), SmallIndexedProfile()).Text());
    services.openAnswers.push_back(map);
    form->LoadMap1->trigger();
    EXPECT_FALSE(form->ShowChanges1->isEnabled());
    EXPECT_EQ(form->ShowChanges1->text(), "Show Changes (off: no tileset to compare with: load or save one, or use "
                                          "Compare With Tileset...)");
    // Compare With Tileset... names one.
    services.openAnswers.push_back(tiles);
    form->CompareWithTileset1->trigger();
    EXPECT_TRUE(form->ShowChanges1->isEnabled());
    ASSERT_TRUE(MarksReady());
    EXPECT_EQ(Totals(), "0 cells painted");
    // C turns them off, and on again.
    form->ShowChanges1->trigger();
    EXPECT_EQ(form->Marks(), nullptr);
    form->ShowChanges1->trigger();
    EXPECT_TRUE(MarksReady());
}

}  // namespace
}  // namespace tesselvar::test
