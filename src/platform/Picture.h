// A picture holds nothing or a bitmap; it loads itself from a file chosen by
// extension and saves itself as a BMP file.
#pragma once

#include "platform/Raster.h"

#include <string>

namespace tesselvar {

class Picture {
public:
    Picture() = default;
    explicit Picture(RasterHandle bitmap) : bitmap_(std::move(bitmap)) {}

    bool Empty() const { return !bitmap_; }
    const RasterHandle& Bitmap() const { return bitmap_; }
    void SetBitmap(RasterHandle bitmap) { bitmap_ = std::move(bitmap); }
    void Clear() { bitmap_.reset(); }

    // The reader is chosen by the extension, without regard to case: "bmp".
    // Fails with the picture errors; on failure the picture keeps what it held.
    void LoadFromFile(const std::string& fileName);

    // Writes the bitmap as a BMP file in its own format. An empty picture writes nothing.
    void SaveToFile(const std::string& fileName) const;

private:
    RasterHandle bitmap_;
};

}  // namespace tesselvar
