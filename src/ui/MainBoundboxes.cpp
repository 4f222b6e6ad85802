#include "conversion/BoundBoxes.h"
#include "ui/LabelText.h"
#include "ui/Main.h"

#include <memory>

namespace tesselvar {

namespace {

// The shown map's own pixels. With no picture yet, a new bitmap of the image
// control's size is made the first time the surface is asked for.
class MapImageCanvas final : public OverlayCanvas {
public:
    explicit MapImageCanvas(TMapImage& image) : image_(image) {}
    ~MapImageCanvas() override
    {
        if (asked_)
            image_.Invalidate();
    }

    Raster& Surface() override
    {
        asked_ = true;
        if (image_.Picture().Empty()) {
            auto bitmap = std::make_shared<Raster>(NewRaster(image_.width(), image_.height(), 24));
            image_.SetPicture(tesselvar::Picture(std::move(bitmap)));
        }
        return *image_.Picture().Bitmap();
    }

    TextImage RenderText(const std::string& text) override { return RenderLabelText(text); }

private:
    TMapImage& image_;
    bool asked_ = false;
};

}  // namespace

void TMainForm::Boundboxes1Click()
{
    MapImageCanvas canvas(*MapImage);
    DrawBoundBoxes(BoundBoxFileName, canvas);
}

}  // namespace tesselvar
