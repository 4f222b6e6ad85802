/*
 * Draws the records of a bound box table over a picture. Each record is decoded to a rectangle,
 * then framed and labelled unless it has no area; the canvas supplies both the raster and the
 * label images.
 */
#include "conversion/BoundBoxes.h"

#include "platform/Files.h"
#include "platform/LittleEndian.h"

namespace tesselvar {

namespace {

constexpr Rgb White{255, 255, 255};

// Half way from low to high, truncated; in range for any low < high.
std::int32_t Middle(std::int32_t low, std::int32_t high)
{
    // Half the distance is added to low, so the result rounds towards low: -3 and 0 give -3 + 1 =
    // -2.
    return static_cast<std::int32_t>(std::int64_t{low} + (std::int64_t{high} - low) / 2);
}

}  // namespace

Rect DecodeBoundBox(const std::uint8_t* record)
{
    return Rect{LoadI32(record), LoadI32(record + 4), LoadI32(record + 8), LoadI32(record + 12)};
}

bool IsDrawnBoundBox(const Rect& box) { return box.Left < box.Right && box.Top < box.Bottom; }

LabelCorner BoundBoxLabelCorner(const Rect& box)
{
    return LabelCorner{Middle(box.Left, box.Right), Middle(box.Top, box.Bottom)};
}

void DrawBoundBox(Raster& raster, const Rect& box, const TextImage& label)
{
    FrameRect(raster, box, White);
    const LabelCorner corner = BoundBoxLabelCorner(box);
    DrawArgbImage(raster, corner.X, corner.Y, label.Pixels.data(), label.Width, label.Height,
                  static_cast<std::size_t>(label.Width));
}

void DrawBoundBoxes(const std::string& fileName, OverlayCanvas& canvas)
{
    RecordFileReader file(fileName, BoundBoxRecordSize);
    std::uint8_t record[BoundBoxRecordSize];
    // The number advances for skipped records too: if record 1 has no area, the labels drawn are 0
    // and 2.
    for (std::uint64_t number = 0; file.Next(record); ++number) {
        const Rect box = DecodeBoundBox(record);
        if (!IsDrawnBoundBox(box))
            continue;
        Raster& raster = canvas.Surface();
        DrawBoundBox(raster, box, canvas.RenderText(std::to_string(number)));
    }
    file.Close();
}

}  // namespace tesselvar
