/*
 * Tests the menu entry that draws numbered boxes from boundbox.tbl over the map. Each test writes
 * a table with Records and WriteTable, triggers the entry, and compares single pixels of the shown
 * bitmap with white, black or the value Cell gives for an untouched map. Errors are read from the
 * fixture's services, where the menu entry reports them. The tests cover a loaded 8-bit map, bad
 * tables and a window without a picture.
 */
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "conversion/BoundBoxes.h"
#include "platform/Errors.h"
#include "platform/Palette.h"
#include "platform/Picture.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/LabelText.h"
#include "ui/Main.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

#include <set>

namespace tesselvar::test {
namespace {

constexpr std::uint32_t WhiteRgb = 0xFFFFFF;

// Builds the table's bytes: four 32-bit fields a box, 16 bytes in all, lowest byte first. The cast
// to unsigned comes before the shift so that negative fields keep their two's complement bytes:
// -10 becomes F6 FF FF FF.
std::vector<std::uint8_t> Records(std::initializer_list<std::array<std::int32_t, 4>> boxes)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& box : boxes)
        for (const std::int32_t field : box)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(field) >> (8 * i)));
    return bytes;
}

// Packs the colour as 0xRRGGBB, the form of WhiteRgb, whatever the raster's pixel format.
std::uint32_t ColorAt(const Raster& raster, int x, int y)
{
    const Rgb c = PixelColor(raster, x, y);
    return static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
}

// The table entry of the map pixel (x, y) as loaded: cells in cell order, column by column.
int Cell(int x, int y) { return 20 + (x / 16) * 3 + y / 16; }

class BoundboxesWindowTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // One sequential game: a 64 x 48 map of 16-pixel tiles, 8 bits, tile n in table entry 20 + n.
        WriteBmp(dir.File("tiles.bmp"), 64, 48, 8, [](int x, int y) { return 20u + (y / 16) * 4 + x / 16; });
        // Tiles are numbered row by row in the tileset, but a sequential map is filled column by
        // column. Map pixel (16, 0) is in cell 3 and so shows tile 3, entry 23, which is what Cell
        // returns.
        Start(SettingsText()
                  .Game("Eight", dir.Path().string(),
                        GameProfile({.TileSize = 16, .MapWidth = 4, .MapHeight = 3, .TilesWidth = 4, .TilesHeight = 3}))
                  .Text());
        // The table is looked up in the current folder, so that must be the one WriteTable writes
        // to.
        QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    }

    void LoadTileset()
    {
        services.openAnswers.push_back(dir.File("tiles.bmp"));
        form->LoadTiles1->trigger();
        ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    }

    void WriteTable(const std::vector<std::uint8_t>& bytes) { WriteBytes(dir.File("boundbox.tbl"), bytes); }

    const Raster& Map() const { return *form->MapImage->Picture().Bitmap(); }
};

TEST(LabelText, IsBlackOnWhiteWithoutOtherColours)
{
    // This test has no fixture to set up the application.
    EnsureApplication();
    for (const std::string text : {"0", "17", "4096"}) {
        const TextImage label = RenderLabelText(text);
        ASSERT_GT(label.Width, 0);
        ASSERT_GT(label.Height, 0);
        ASSERT_EQ(label.Pixels.size(), static_cast<std::size_t>(label.Width) * label.Height);
        const std::set<std::uint32_t> colours(label.Pixels.begin(), label.Pixels.end());
        // Exactly two colours, so the text has no smoothed grey edges. An 8-bit map could only
        // approximate such greys.
        EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu})) << text;
    }
    EXPECT_GT(RenderLabelText("4096").Width, RenderLabelText("0").Width);
}

TEST_F(BoundboxesWindowTest, EightBitMapKeepsItsFormatAndTableAndTheOverlayIsSaved)
{
    LoadTileset();
    const std::vector<RgbQuad> table = Map().ColorTable;
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    // An 8-bit map can hold only colours of its table, so white and black mean the nearest
    // entries.
    const int white = NearestColorIndex(table, 0xFFFFFF);
    const int black = NearestColorIndex(table, 0x000000);
    // Right and bottom are exclusive: the first box has its last column at 30 and its last row at
    // 40. The second has no width and draws nothing, but still uses up number 1, so the third is
    // labelled 2.
    WriteTable(Records({{10, 20, 31, 41}, {5, 5, 5, 9}, {40, 2, 60, 12}}));
    form->Boundboxes1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;

    EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown);  // drawn in place
    EXPECT_EQ(form->MapBitmap, shown);
    EXPECT_EQ(Map().BitsPerPixel, 8);
    EXPECT_EQ(Map().ColorTable, table);
    for (const auto& [x, y] : {std::pair{10, 20}, {30, 20}, {10, 40}, {30, 40}, {40, 2}, {59, 11}})
        EXPECT_EQ(Map().Row(y)[x], white) << x << "," << y;
    EXPECT_EQ(Map().Row(21)[11], Cell(11, 21));  // inside the frame: the map as it was
    EXPECT_EQ(Map().Row(41)[10], Cell(10, 41));  // below it

    // Labels "0" at (20, 30) and "2" at (50, 7): white box with black text, nothing else.
    const TextImage zero = RenderLabelText("0");
    const TextImage two = RenderLabelText("2");
    int blackPixels = 0;
    // A label's top left corner is the middle of its box, rounded down: (10 + 31) / 2 = 20 and (20
    // + 41) / 2 = 30. The loops stop at the map's edges, 64 and 48, where a label is cut off.
    for (const auto& [label, x0, y0] : {std::tuple{&zero, 20, 30}, {&two, 50, 7}}) {
        for (int y = y0; y < std::min(y0 + label->Height, 48); ++y)
            for (int x = x0; x < std::min(x0 + label->Width, 64); ++x) {
                const std::uint8_t index = Map().Row(y)[x];
                const bool dark = label->Pixels[(y - y0) * label->Width + (x - x0)] == 0xFF000000u;
                EXPECT_EQ(index, dark ? black : white) << x << "," << y;
                blackPixels += dark;
            }
    }
    EXPECT_GT(blackPixels, 0);
    EXPECT_EQ(Map().Row(30)[19], Cell(19, 30));  // left of label 0
    EXPECT_EQ(Map().Row(29)[20], Cell(20, 29));  // above it

    services.saveAnswers.push_back(dir.File("marked.bmp"));
    form->SaveAsMap1->trigger();
    Picture saved;
    saved.LoadFromFile(dir.File("marked.bmp"));
    EXPECT_EQ(saved.Bitmap()->BitsPerPixel, 8);
    EXPECT_EQ(saved.Bitmap()->Pixels, Map().Pixels);
    EXPECT_EQ(ColorAt(*saved.Bitmap(), 10, 20), ColorAt(Map(), 10, 20));

    // The next load replaces the picture, and the overlay with it.
    LoadTileset();
    EXPECT_EQ(Map().Row(20)[10], Cell(10, 20));
}

TEST_F(BoundboxesWindowTest, FailuresAreReportedAndKeepWhatWasDrawn)
{
    LoadTileset();
    const std::vector<std::uint8_t> before = Map().Pixels;

    EXPECT_THROW(form->Boundboxes1Click(), InOutError);  // the handler raises; the menu entry reports
    EXPECT_TRUE(services.errors.empty());
    form->Boundboxes1->trigger();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].text, "File not found.");
    EXPECT_EQ(Map().Pixels, before);

    // An empty table is no error: the count stays at 1 from the missing file, and the map is
    // unchanged.
    WriteTable({});
    form->Boundboxes1->trigger();
    EXPECT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(Map().Pixels, before);

    // One whole record and 4 bytes of a second, so reading fails only after box 0 has been drawn.
    // That box starts outside the map; what shows of its frame is column 9 and row 9.
    std::vector<std::uint8_t> bytes = Records({{-10, -10, 10, 10}});
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    WriteTable(bytes);
    form->Boundboxes1->trigger();
    ASSERT_EQ(services.errors.size(), 2u);
    EXPECT_EQ(services.errors[1].text, "Read beyond end of file.");
    const int white = NearestColorIndex(Map().ColorTable, WhiteRgb);
    EXPECT_EQ(Map().Row(5)[9], white);  // record 0 stays drawn
    EXPECT_EQ(Map().Row(9)[5], white);
    EXPECT_EQ(Map().Row(5)[10], Cell(10, 5));
}

TEST_F(BoundboxesWindowTest, WithoutAPictureDrawsOnANewBitmapOfTheImageSize)
{
    // A box without width, so there is nothing to draw on a new bitmap.
    WriteTable(Records({{1, 1, 1, 50}}));  // nothing drawn: no picture made
    form->Boundboxes1->trigger();
    EXPECT_TRUE(form->MapImage->Picture().Empty());

    WriteTable(Records({{1, 1, 1, 50}, {2, 3, 40, 30}}));
    form->Boundboxes1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    ASSERT_FALSE(form->MapImage->Picture().Empty());
    EXPECT_EQ(Map().Width, form->MapImage->width());
    EXPECT_EQ(Map().Height, form->MapImage->height());
    // With no map loaded the bitmap takes its size from the image control, here 100 wide.
    EXPECT_EQ(Map().Width, 100);
    EXPECT_EQ(ColorAt(Map(), 2, 3), WhiteRgb);
    EXPECT_EQ(ColorAt(Map(), 39, 29), WhiteRgb);
    // The new bitmap belongs to the picture alone; MapBitmap stays unset as no map was loaded.
    EXPECT_EQ(form->MapBitmap, nullptr);
    // The view shows it.
    const QImage view = form->MapImage->grab().toImage();
    // The mask removes the alpha byte that QImage::pixel returns above the colour. Column 39 is
    // the right side of the box ending at 40.
    EXPECT_EQ(view.pixel(39, 10) & 0xFFFFFF, WhiteRgb);
}

// The other tests reach the entry through trigger(), which works although the menu does not show
// it.
TEST_F(BoundboxesWindowTest, BoundboxesEntryStaysHidden)
{
    EXPECT_FALSE(form->Boundboxes1->isVisible());
    EXPECT_TRUE(form->Boundboxes1->shortcut().isEmpty());
}

}  // namespace
}  // namespace tesselvar::test
