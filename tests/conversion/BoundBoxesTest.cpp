/*
 * Checks an overlay that reads boxes from a binary table and draws each one as a white frame with
 * a numbered label. The geometry tests call the corner, decoding and visibility functions
 * directly. The fixture tests write a table to a temporary folder, run it through Draw, which
 * turns a file error into its number, and then read pixels back from a recording canvas. Runs
 * within one test draw on the same raster, so marks accumulate there.
 */
#include "conversion/BoundBoxes.h"

#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace tesselvar::test {
namespace {

constexpr std::uint32_t Red = 0xFFFF0000u;
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

void PutInt32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    // The shifts work on the unsigned bit pattern, so negative values come out in two's
    // complement, low byte first: -10 gives F6 FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::vector<std::uint8_t> Records(std::initializer_list<Rect> boxes)
{
    std::vector<std::uint8_t> bytes;
    for (const Rect& box : boxes) {
        PutInt32(bytes, box.Left);
        PutInt32(bytes, box.Top);
        PutInt32(bytes, box.Right);
        PutInt32(bytes, box.Bottom);
    }
    return bytes;
}

// A 24-bit black raster; labels are a solid red block of LabelWidth x LabelHeight,
// so their corner can be found.
class RecordingCanvas : public OverlayCanvas {
public:
    static constexpr std::int32_t LabelWidth = 3, LabelHeight = 2;

    // Inside the initialiser the name raster means the parameter, so the caller's raster is moved
    // into the member.
    explicit RecordingCanvas(Raster raster = NewRaster(50, 50, 24)) : raster(std::move(raster)) {}

    Raster& Surface() override
    {
        // Counting the requests lets a test show that a run with nothing to draw does not even ask
        // for the raster.
        ++surfaceAsked;
        return raster;
    }
    TextImage RenderText(const std::string& text) override
    {
        texts.push_back(text);
        // The size does not depend on the text, so the label's pixels can be predicted for any
        // number. The text itself is checked through texts.
        return TextImage{LabelWidth, LabelHeight,
                         std::vector<std::uint32_t>(static_cast<std::size_t>(LabelWidth * LabelHeight), Red)};
    }

    Raster raster;
    int surfaceAsked = 0;
    std::vector<std::string> texts;
};

class BoundBoxesTest : public testing::Test {
protected:
    std::string Table(const std::vector<std::uint8_t>& bytes)
    {
        WriteBytes(file, bytes);
        return file;
    }

    // Runs the overlay; the file-error number it raised, or 0.
    int Draw(const std::string& fileName)
    {
        // Other exceptions pass through and fail the test. When nothing is raised, message keeps
        // what an earlier run left there.
        try {
            DrawBoundBoxes(fileName, canvas);
        } catch (const InOutError& error) {
            message = error.what();
            return error.Code();
        }
        return 0;
    }

    Rgb At(int x, int y) const { return PixelColor(canvas.raster, x, y); }

    // Must stay declared before file, whose initialiser already uses it.
    TempDir dir;
    std::string file = dir.File("boundbox.tbl");
    RecordingCanvas canvas;
    std::string message;
};

TEST(BoundBoxGeometry, LabelCornerIsTheTruncatedCentre)
{
    // Half the size, rounded down, is added to the left or top edge. For -11 to -2 the width is 9,
    // so the corner is -11 + 4 = -7, where halving the sum -13 with truncation would give -6. The
    // extreme rows have widths or sums that do not fit in 32 bits.
    const struct {
        Rect box;
        LabelCorner corner;
    } cases[] = {
        {{10, 20, 31, 41}, {20, 30}},
        {{0, 0, 21, 1}, {10, 0}},
        {{-10, -10, 10, 10}, {0, 0}},
        {{-11, -3, -2, -2}, {-7, -3}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-1, -1}},
        {{INT32_MAX - 1, 5, INT32_MAX, 6}, {INT32_MAX - 1, 5}},
        {{INT32_MIN, 0, INT32_MIN + 3, 2}, {INT32_MIN + 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundBoxLabelCorner(c.box), c.corner) << c.box.Left << "," << c.box.Top;
}

TEST(BoundBoxGeometry, RecordsAreSignedLittleEndian)
{
    const std::vector<std::uint8_t> bytes = Records({{-10, 0x01020304, INT32_MIN, -1}});
    // Top is the second field, so it starts at byte 4, with its lowest byte first.
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(DecodeBoundBox(bytes.data()), (Rect{-10, 0x01020304, INT32_MIN, -1}));
    EXPECT_TRUE(IsDrawnBoundBox({0, 0, 1, 1}));
    EXPECT_FALSE(IsDrawnBoundBox({5, 0, 5, 10}));
    EXPECT_FALSE(IsDrawnBoundBox({0, 5, 10, 5}));
    // Right must be compared with left, not subtracted: INT32_MIN - INT32_MAX wraps round to 1 in
    // 32 bits and would pass for a width.
    EXPECT_FALSE(IsDrawnBoundBox({INT32_MAX, 0, INT32_MIN, 10}));
    EXPECT_FALSE(IsDrawnBoundBox({0, INT32_MAX, 10, INT32_MIN}));
}

TEST_F(BoundBoxesTest, FramesTheInsideEdgeAndLabelsAtTheCentre)
{
    // Right and bottom are exclusive, so the frame lies on columns 10 and 30 and rows 20 and 40.
    ASSERT_EQ(Draw(Table(Records({{10, 20, 31, 41}}))), 0);
    EXPECT_EQ(canvas.texts, std::vector<std::string>{"0"});
    for (const auto& [x, y] : {std::pair{10, 20}, {30, 20}, {10, 40}, {30, 40}, {15, 20}, {10, 33}, {30, 25}, {25, 40}})
        EXPECT_EQ(At(x, y), White) << x << "," << y;
    // Neighbours just outside the frame, just inside its corners, and just left of and above the
    // label.
    for (const auto& [x, y] : {std::pair{9, 20}, {31, 20}, {10, 19}, {10, 41}, {11, 21}, {29, 39}, {19, 30}, {20, 29}})
        EXPECT_EQ(At(x, y), Black) << x << "," << y;
    // The label's top-left corner at (20, 30), running right and down.
    EXPECT_EQ(PixelColor(canvas.raster, 20, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelColor(canvas.raster, 22, 31), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(23, 30), Black);
    EXPECT_EQ(At(20, 32), Black);
}

TEST_F(BoundBoxesTest, EveryRecordTakesANumberWhetherDrawnOrNot)
{
    ASSERT_EQ(Draw(Table(Records({{0, 0, 4, 4},
                                  {7, 0, 7, 9},                   // no width
                                  {INT32_MAX, 0, INT32_MIN, 40},  // left beyond right, however wide
                                  {0, INT32_MAX, 40, INT32_MIN},  // top below bottom
                                  {20, 20, 24, 24}}))),
              0);
    // Numbers count records, not drawn boxes, so the last one is labelled 4 after three skipped
    // records.
    EXPECT_EQ(canvas.texts, (std::vector<std::string>{"0", "4"}));
    EXPECT_EQ(At(7, 0), Black);
    EXPECT_EQ(At(21, 20), White);
}

TEST_F(BoundBoxesTest, NegativeAndHugeBoxesAreClipped)
{
    // The second box has all four edges far off the raster, so its label is the only part of it
    // that can show. Clipping has to come before any loop over its width.
    ASSERT_EQ(Draw(Table(Records({{-10, -10, 10, 10}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}))), 0);
    EXPECT_EQ(At(9, 5), White);  // right edge
    EXPECT_EQ(At(5, 9), White);  // bottom edge
    EXPECT_EQ(At(10, 5), Black);
    // Label 0 at (0, 0); label 1 at (-1, -1) over it, leaving only (2, 0) and (2, 1) of the first uncovered.
    EXPECT_EQ(At(0, 0), (Rgb{255, 0, 0}));
    // The last pixel of label 0, which is 3 wide and 2 high from (0, 0); row 2 lies below it.
    EXPECT_EQ(At(2, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(2, 2), Black);
    EXPECT_EQ(canvas.texts, (std::vector<std::string>{"0", "1"}));
}

TEST_F(BoundBoxesTest, LaterRecordsDrawOverEarlierOnes)
{
    // Each record's frame and label are finished before the next record starts. Drawing all frames
    // first and the labels afterwards would leave (21, 20) red.
    ASSERT_EQ(Draw(Table(Records({{0, 0, 40, 40}, {21, 19, 24, 23}}))), 0);
    // Record 1's left edge (column 21) passes over record 0's label at (20, 20).
    EXPECT_EQ(At(20, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(21, 20), White);
    EXPECT_EQ(At(21, 21), White);
    // Inside record 1 but above its own label, which starts at (22, 21): the inside of a box is
    // not filled, so label 0 still shows.
    EXPECT_EQ(At(22, 20), (Rgb{255, 0, 0}));
}

TEST_F(BoundBoxesTest, IncompleteLastRecordIsReportedAfterTheWholeOnes)
{
    std::vector<std::uint8_t> bytes = Records({{10, 20, 31, 41}});
    // Four bytes are a quarter of a 16-byte record.
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    EXPECT_EQ(Draw(Table(bytes)), ErrorCode::ReadBeyondEnd);
    EXPECT_EQ(message, "Read beyond end of file");
    EXPECT_EQ(canvas.texts, std::vector<std::string>{"0"});
    // The error does not undo the box drawn before it.
    EXPECT_EQ(At(10, 20), White);
}

TEST_F(BoundBoxesTest, FailuresBeforeAnyDrawingLeaveTheSurfaceAlone)
{
    const Raster before = canvas.raster;
    EXPECT_EQ(Draw(dir.File("missing.tbl")), ErrorCode::FileNotFound);
    EXPECT_EQ(message, "File not found");
    // A folder under the table's name exists but cannot be read as a file, which gives a different
    // error from a missing one.
    std::filesystem::create_directory(dir.File("folder.tbl"));
    EXPECT_EQ(Draw(dir.File("folder.tbl")), ErrorCode::AccessDenied);
    EXPECT_EQ(message, "File access denied");
    // Needed because the two runs below raise nothing and would leave the previous text in place.
    message.clear();
    EXPECT_EQ(Draw(Table({})), 0);  // empty: nothing drawn, nothing reported
    // One box without width and one whose right edge is left of its left edge: whole records, but
    // none to draw.
    EXPECT_EQ(Draw(Table(Records({{5, 5, 5, 9}, {3, 3, 2, 9}}))), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(canvas.surfaceAsked, 0);
    EXPECT_TRUE(canvas.texts.empty());
    EXPECT_EQ(canvas.raster.Pixels, before.Pixels);
}

TEST_F(BoundBoxesTest, PaletteRasterKeepsItsFormatAndTakesTheNearestColours)
{
    Raster raster = NewRaster(50, 50, 8);
    // Every entry starts as the same middling colour, so the three set below are clear winners for
    // white, black and red.
    for (int i = 0; i < 256; ++i)
        raster.ColorTable[i] = RgbQuad{100, 120, 140, 0};
    raster.ColorTable[7] = RgbQuad{240, 250, 245, 0};  // nearest to white
    raster.ColorTable[9] = RgbQuad{20, 10, 5, 0};      // nearest to black
    raster.ColorTable[11] = RgbQuad{0, 0, 250, 0};     // nearest to red
    // Index 3 is one of the filler entries, so an untouched pixel differs from every index the
    // overlay could write.
    std::fill(raster.Pixels.begin(), raster.Pixels.end(), std::uint8_t{3});
    const std::vector<RgbQuad> table = raster.ColorTable;
    canvas.raster = raster;

    ASSERT_EQ(Draw(Table(Records({{10, 20, 31, 41}}))), 0);
    EXPECT_EQ(canvas.raster.BitsPerPixel, 8);
    // Colours are matched to existing entries; the table is neither extended nor changed.
    EXPECT_EQ(canvas.raster.ColorTable, table);
    EXPECT_EQ(canvas.raster.Row(20)[10], 7);
    EXPECT_EQ(canvas.raster.Row(40)[30], 7);
    EXPECT_EQ(canvas.raster.Row(30)[20], 11);
    EXPECT_EQ(canvas.raster.Row(21)[11], 3);
}

}  // namespace
}  // namespace tesselvar::test
