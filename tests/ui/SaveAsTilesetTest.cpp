// Save As Tileset over an existing tileset: the window tells once what it could not keep.
#include "SmallIndexedWindow.h"
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "platform/Picture.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/Main.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// Works on the small indexed game: tiles of 4 pixels, a tileset of 2 x 2 tiles and a map of 3 x 2
// cells.
class SaveAsTilesetTest : public SmallIndexedWindow {
protected:
    // Answers the save dialog with the tileset's own path, so the command writes over the file
    // that the map was built from.
    void SaveOverTheTileset()
    {
        services.saveAnswers.push_back(tiles);
        form->SaveAsTileset1->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    }

    // Fills one whole cell of the shown map, in cell coordinates: cell (2, 1) covers x 8 to 12 and
    // y 4 to 8, right and bottom excluded.
    void PaintCell(int column, int row, Rgb color)
    {
        FillRect(*form->MapImage->Picture().Bitmap(), Rect{column * 4, row * 4, column * 4 + 4, row * 4 + 4}, color);
    }
};

TEST_F(SaveAsTilesetTest, UneditedMapSavesTheTilesetBackWithoutAWord)
{
    const std::vector<std::uint8_t> before = ReadBytes(tiles);
    SaveOverTheTileset();
    EXPECT_TRUE(services.messages.empty());
    // Byte for byte, so a save without edits changes neither the pixels nor the file's form.
    EXPECT_EQ(ReadBytes(tiles), before);
}

TEST_F(SaveAsTilesetTest, TileEditedDifferentlyInTwoCellsIsReportedOnceAfterTheSave)
{
    PaintCell(0, 0, Rgb{1, 2, 3});     // tile 3, first cell
    PaintCell(2, 1, Rgb{40, 50, 60});  // tile 3, last cell: kept
    SaveOverTheTileset();
    // One message for the tile, not one for each of its cells.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "1 tile was painted differently in different map cells; the last painted "
                                         "cell was kept: tile 3 at cells (0, 0) and (2, 1).\r\nThe last painted cell "
                                         "is the last in cell order: column by column from the left, each column "
                                         "from top to bottom.");
    // The report's window offers the conflicts as CSV.
    ASSERT_EQ(services.reportCsv.size(), 1u);
    // A line for each painted cell of the tile; kept is 1 only for the cell whose colours were
    // saved.
    EXPECT_EQ(services.reportCsv[0], "tile,column,row,kept\n3,0,0,0\n3,2,1,1\n");
    EXPECT_FALSE(services.messages[0].busyCursor);
    Picture written;
    written.LoadFromFile(tiles);
    // Tile 3 is the lower right one of the 2 x 2 tileset, from (4, 4) on, so (5, 5) lies inside
    // it.
    EXPECT_EQ(PixelColor(*written.Bitmap(), 5, 5), (Rgb{40, 50, 60}));
    EXPECT_EQ(PixelColor(*written.Bitmap(), 1, 1), (Rgb{255, 0, 0}));  // tile 0, unedited
    EXPECT_EQ(form->ProgressBar->value(), 0);
}

TEST_F(SaveAsTilesetTest, SavesOntoTheSettingsFileOrTheIndexTableAreRefused)
{
    // Under a picture's name, through a link: the file stays as it was, and the window says why.
    const std::string index = (dir.Path() / "game" / "map" / "index.tbl").string();
    // Both links have a picture's name, so only a check of which file stands behind the name can
    // refuse them. One is symbolic, the other a hard link, which has no target path to follow.
    fs::create_symlink(ini, dir.File("settings.bmp"));
    fs::create_hard_link(index, dir.File("index.bmp"));
    const struct {
        QAction* command;
        std::string file;
        std::string message;
    } cases[] = {
        {form->SaveAsTileset1, dir.File("settings.bmp"), " is the settings file"},
        {form->SaveAsMap1, dir.File("settings.bmp"), " is the settings file"},
        {form->SaveAsTileset1, dir.File("index.bmp"), " is the index table of Indexed"},
        {form->SaveAsMap1, dir.File("index.bmp"), " is the index table of Indexed"},
    };
    // Taken once before the loop: no case may change either file, so the same bytes hold for all
    // four.
    const std::vector<std::uint8_t> settingsBefore = ReadBytes(ini);
    const std::vector<std::uint8_t> indexBefore = ReadBytes(index);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The services are shared by the cases, so the last one's message must go before they are
        // counted.
        services.messages.clear();
        services.saveAnswers.push_back(c.file);
        c.command->trigger();
        // The refusal is a message to the user, not an error.
        EXPECT_TRUE(services.errors.empty());
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0].text, c.file + c.message + "; the picture is not saved over it.");
        EXPECT_EQ(ReadBytes(ini), settingsBefore);
        EXPECT_EQ(ReadBytes(index), indexBefore);
        // A save that replaces the file under this name would leave the settings alone but put a
        // picture where the link was.
        EXPECT_TRUE(fs::is_symlink(dir.File("settings.bmp")));
    }
}

}  // namespace
}  // namespace tesselvar::test
