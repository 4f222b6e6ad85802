// The bound box overlay: the rectangles of boundbox.tbl framed and numbered
// in the pixels of the shown map picture.
#pragma once

#include "platform/Geometry.h"
#include "platform/Raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar {

// The table file, looked for in the current directory.
inline constexpr const char* BoundBoxFileName = "boundbox.tbl";
inline constexpr std::size_t BoundBoxRecordSize = 16;

// One record: four signed little-endian 32-bit integers, right and bottom exclusive.
Rect DecodeBoundBox(const std::uint8_t* record);

// A box is drawn only when it has width and height.
bool IsDrawnBoundBox(const Rect& box);

// The label's top-left corner: the box's centre, each half truncated.
struct LabelCorner {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const LabelCorner&, const LabelCorner&) = default;
};
LabelCorner BoundBoxLabelCorner(const Rect& box);

// A rendered text: black on an opaque white box the size of the text,
// 0xAARRGGBB pixels row by row.
struct TextImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// Where the overlay draws: the raster (asked for at the first drawn box, and
// may raise) and the label texts.
class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    virtual Raster& Surface() = 0;
    virtual TextImage RenderText(const std::string& text) = 0;
};

// Frames one box in white along its inside edge and writes its number at its centre.
void DrawBoundBox(Raster& raster, const Rect& box, const TextImage& label);

// Reads fileName record by record and draws every drawable box, numbered by
// its place in the file. Raises the file errors; what was drawn stays drawn.
void DrawBoundBoxes(const std::string& fileName, OverlayCanvas& canvas);

}  // namespace tesselvar
