// The status bar's words for the pixel under the mouse.
#include "conversion/CellUnderMouse.h"
#include "conversion/ConversionFixtures.h"

#include <gtest/gtest.h>

namespace tesselvar {
namespace {

TEST(CellUnderMouse, NamesCellTileColourAndIndex)
{
    Raster indexed = NewRaster(8, 4, 8);
    indexed.ColorTable = test::DistinctColorTable();
    indexed.Row(3)[5] = 17;  // blue 17, green 238, red 17
    // At 24 bits a pixel has no table entry, so the expected text ends after the colour.
    Raster direct = NewRaster(8, 4, 24);
    FillRect(direct, Rect{4, 0, 8, 4}, Rgb{0xA0, 0xB0, 0xC0});
    Raster fourBits = NewRaster(8, 4, 4);
    const std::vector<RgbQuad> table = test::DistinctColorTable();
    fourBits.ColorTable.assign(table.begin(), table.begin() + 16);
    // The high half of the byte is the left pixel, so pixel 5 is entry 10: blue 10, green 245, red
    // 11, written #0BF50A.
    fourBits.Row(1)[2] = 0x3A;  // pixels 4 and 5: entries 3 and 10
    SaveMarks marks;
    marks.Columns = 2;
    marks.Rows = 1;
    marks.TileAt = {7, 7};
    marks.MarkAt = {-1, -1};
    // Eight entries make tile number 7 a valid position; its value is the count in the text.
    marks.Showing = std::vector<std::int32_t>(8, 0);
    marks.Showing[7] = 2;
    struct Case {
        const Raster* map;
        const SaveMarks* marks;
        std::int32_t x, y;
        std::string expected;
    };
    for (const Case& c : {
             // With cells of 4 pixels, (5, 3) falls in cell 1,0. Column -1 has to be refused as a
             // pixel, because -1 / 4 truncates to cell 0.
             Case{&indexed, nullptr, 5, 3, "Cell 1,0 \u00b7 #11EE11 \u00b7 index 17"},
             Case{&indexed, &marks, 5, 3, "Cell 1,0 \u00b7 tile 7, shown in 2 cells \u00b7 #11EE11 \u00b7 index 17"},
             Case{&direct, &marks, 6, 1, "Cell 1,0 \u00b7 tile 7, shown in 2 cells \u00b7 #A0B0C0"},
             Case{&fourBits, nullptr, 5, 1, "Cell 1,0 \u00b7 #0BF50A \u00b7 index 10"},
             Case{&direct, nullptr, 8, 0, ""},
             Case{&direct, nullptr, -1, 0, ""},
         }) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CellUnderMouse(*c.map, 4, c.marks, c.x, c.y), c.expected);
    }
}

}  // namespace
}  // namespace tesselvar
