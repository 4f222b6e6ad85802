// Save As Tileset when painted cells share a tile with other cells: the window asks
// once whether they get tiles of their own, and does what the answer says.
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "conversion/NewTilesFixtures.h"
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

// A game folder with an index table and a tileset that is already loaded, so a test only has to
// paint on the map and save.
class NewTilesWindowTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        fs::create_directories(dir.Path() / "game" / "map");
        // The table has to be on disk before the tileset is loaded, since the map is built from
        // both.
        WriteBytes(index, NewTilesTable());
        SaveRaster(TilesetRaster(24, 4, 2, Size), tiles);
        Start(SettingsText().Game("Painted", (dir.Path() / "game").string(), NewTilesGame()).Text());
        services.openAnswers.push_back(tiles);
        form->LoadTiles1->trigger();
        // Kept to prove later that a cancelled save left the file byte for byte.
        tilesBefore = ReadBytes(tiles);
    }

    // Cell (0, 0) of tile 0, which two other cells show.
    void PaintASharedCell() { FillRect(*form->MapImage->Picture().Bitmap(), Rect{0, 0, Size, Size}, Rgb{9, 8, 7}); }

    // Queues the answers before the command asks for them: the choice about shared tiles, and the
    // tileset's own path as the file to save to. A choice that is not asked for stays in the
    // queue.
    void Save(SaveChoice choice)
    {
        services.saveChoices.push_back(choice);
        services.saveAnswers.push_back(tiles);
        form->SaveAsTileset1->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    }

    // Built from dir, which belongs to a base class and so exists before these members are set.
    std::string tiles = dir.File("tiles.bmp");
    std::string index = (dir.Path() / "game" / "map" / "index.tbl").string();
    std::vector<std::uint8_t> tilesBefore;
};

TEST_F(NewTilesWindowTest, NewTilesGivesThePaintedCellATileOfItsOwnAndWritesTheIndexTable)
{
    PaintASharedCell();
    Save(SaveChoice::NewTiles);
    // Guards the index below, and holds that the window asks once.
    ASSERT_EQ(services.saveQuestions.size(), 1u);
    EXPECT_EQ(services.saveQuestions[0],
              "1 painted cell shares a tile with cells painted differently or not at all. New Tiles gives it a tile "
              "of its own: 1 new tile is needed and 3 slots are free; the index table " +
                  index + " is written too. Change Shared Tiles changes its tile everywhere it is shown.");
    std::vector<std::uint8_t> expected = NewTilesTable();
    // The table's first entry belongs to cell (0, 0), which now points to tile 4 instead of 0; the
    // rest must be unchanged.
    expected[0] = 4;
    EXPECT_EQ(ReadBytes(index), expected);
    const Raster written = LoadRaster(tiles);
    // The tileset is 4 tiles wide, so tile 4 is the first of the second row: x = 0, y = Size.
    EXPECT_EQ(PixelColor(written, 0, Size), (Rgb{9, 8, 7}));                                // slot 4
    EXPECT_EQ(PixelColor(written, 0, 0), PixelColor(TilesetRaster(24, 4, 2, Size), 0, 0));  // tile 0 as it was
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "1 painted cell was given 1 new tile: 4.");
    EXPECT_FALSE(services.messages[0].busyCursor);
    // The same change as CSV: column 0, row 0, from tile 0 to tile 4.
    EXPECT_EQ(services.reportCsv[0], "column,row,old_tile,new_tile,outcome\n0,0,0,4,new\n");
    // The bar is back at its start once the save is over.
    EXPECT_EQ(form->ProgressBar->value(), 0);
}

TEST_F(NewTilesWindowTest, ChangeSharedTilesSavesAsBeforeAndCancelWritesNothing)
{
    PaintASharedCell();
    // Cancel is not an error: nothing is written and no message is shown.
    Save(SaveChoice::Cancel);
    EXPECT_EQ(ReadBytes(tiles), tilesBefore);
    EXPECT_EQ(ReadBytes(index), NewTilesTable());
    EXPECT_TRUE(services.messages.empty());

    Save(SaveChoice::ChangeSharedTiles);
    // The painting outlives the cancelled save, so the second save meets the same shared tile and
    // asks again.
    EXPECT_EQ(services.saveQuestions.size(), 2u);
    EXPECT_EQ(ReadBytes(index), NewTilesTable());
    EXPECT_EQ(PixelColor(LoadRaster(tiles), 0, 0), (Rgb{9, 8, 7}));  // tile 0 itself
}

TEST_F(NewTilesWindowTest, NothingToDecideAsksNothing)
{
    // Tile 1's two cells painted alike: the tile changes in place, as it always did.
    FillRect(*form->MapImage->Picture().Bitmap(), Rect{0, Size, 2 * Size, 2 * Size}, Rgb{9, 8, 7});
    // Cancel is queued as a trap: if the question were asked, nothing would be written and the
    // colour check below would fail.
    Save(SaveChoice::Cancel);
    EXPECT_TRUE(services.saveQuestions.empty());
    // Tile 1 starts at x = Size in the tileset's first row.
    EXPECT_EQ(PixelColor(LoadRaster(tiles), Size, 0), (Rgb{9, 8, 7}));
    EXPECT_EQ(ReadBytes(index), NewTilesTable());
}

}  // namespace
}  // namespace tesselvar::test
