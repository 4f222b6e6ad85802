// A picture holds nothing or a bitmap; it loads itself from a file and saves itself
// to one, BMP or PNG, the format chosen by the file's extension.
#pragma once

#include "platform/Errors.h"
#include "platform/PictureRows.h"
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

    // The reader is chosen by the extension, without regard to case: "bmp" or "png".
    // Fails with the picture errors; on failure the picture keeps what it held.
    void LoadFromFile(const std::string& fileName);

    // Writes the bitmap in its own format: a PNG file for a ".png" name (any letter
    // case), a BMP file for any other. An empty picture writes nothing.
    void SaveToFile(const std::string& fileName) const;

private:
    RasterHandle bitmap_;
};

// Opens a picture file to be read a few rows at a time, chosen by extension as
// Picture::LoadFromFile chooses, with its errors. ReadRow may still raise a
// StreamError, which the caller reports through WithFileName.
std::unique_ptr<PictureRowReader> OpenPictureRows(const std::string& fileName);

// Creates a picture file of format's size and format to be written a few rows at a
// time, as Picture::SaveToFile chooses and writes it (the same bytes).
std::unique_ptr<PictureRowWriter> CreatePictureRows(const Raster& format, const std::string& fileName);

// True for a name that Picture::SaveToFile writes as PNG.
bool IsPngFileName(const std::string& fileName);

// Tilesets are saved as BMP, the format the game reads: a PNG name is refused.
void RequireTilesetFileName(const std::string& fileName);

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
