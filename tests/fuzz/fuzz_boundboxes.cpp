// The bound box table: every whole record read and numbered, the drawable ones
// drawn as drawing each on its own draws them, and a partial last record reported.
#include "FuzzSupport.h"
#include "conversion/BoundBoxes.h"
#include "platform/Errors.h"

#include <string>

using namespace tesselvar;
using fuzz::Finding;

namespace {

class Canvas final : public OverlayCanvas {
public:
    Raster raster = NewRaster(40, 30, 24);
    std::string labels;
    Raster& Surface() override { return raster; }
    TextImage RenderText(const std::string& text) override
    {
        labels += text + " ";
        // A text of 3 x 5 pixels per character, grey.
        TextImage image;
        image.Width = static_cast<std::int32_t>(3 * text.size());
        image.Height = 5;
        image.Pixels.assign(static_cast<std::size_t>(image.Width * image.Height), 0xFF808080u);
        return image;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = fuzz::ScratchFile(BoundBoxFileName);
    fuzz::WriteFile(file, data, size);
    Canvas canvas;
    std::string error;
    try {
        DrawBoundBoxes(file, canvas);
    } catch (const Error& e) {
        error = e.what();
    }
    const bool partial = size % BoundBoxRecordSize != 0;
    if (error != (partial ? "Read beyond end of file" : ""))
        Finding("error \"" + error + "\" for " + std::to_string(size) + " bytes");

    Canvas reference;
    for (std::size_t n = 0; (n + 1) * BoundBoxRecordSize <= size; ++n) {
        const Rect box = DecodeBoundBox(data + n * BoundBoxRecordSize);
        if (IsDrawnBoundBox(box))
            DrawBoundBox(reference.raster, box, reference.RenderText(std::to_string(n)));
    }
    if (canvas.labels != reference.labels)
        Finding("labelled \"" + canvas.labels + "\", reference \"" + reference.labels + "\"");
    if (canvas.raster.Pixels != reference.raster.Pixels)
        Finding("pixels differ from drawing box by box");
    return 0;
}
