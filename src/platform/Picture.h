// A picture holds nothing or a bitmap; it loads itself from a file chosen by
// extension and saves itself as a BMP file.
#pragma once

#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Raster.h"

#include <memory>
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

// Opens a picture file to be read a few rows at a time, chosen by extension as
// Picture::LoadFromFile chooses, with its errors. ReadRow may still raise a
// StreamError, which the caller reports through WithFileName.
std::unique_ptr<BmpRowReader> OpenPictureRows(const std::string& fileName);

// Runs work() on a picture file, a stream error it raises told as one in that file
// ("Stream read error in file X"), as loading and saving a picture tell it.
template <class Work>
auto WithFileName(const std::string& fileName, const Work& work)
{
    try {
        return work();
    } catch (const StreamError& error) {
        throw Error(Messages::StreamErrorInFile(error.what(), fileName), error.Detail());
    }
}

}  // namespace tesselvar
