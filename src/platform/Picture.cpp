/*
 * Chooses between the BMP and PNG code by file extension, for whole pictures and for row-by-row
 * access. Reading is strict: ReadFormat raises an error for any extension but bmp and png before
 * the file is opened. Writing is lenient: any name that is not PNG gets BMP data. The file work
 * runs inside WithFileName, so a stream error raised there names the file.
 */
#include "platform/Picture.h"

#include "platform/AsciiCase.h"
#include "platform/Bmp.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Png.h"

namespace tesselvar {

namespace {

// The extension as written, without its dot; empty when the name has none.
std::string ExtensionOf(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "maps.v2/forest" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot + 1);
}

enum class PictureFormat { Bmp, Png };

// The format a file is read in; raises the picture error for an extension that names
// no format we read.
PictureFormat ReadFormat(const std::string& fileName)
{
    const std::string extension = ExtensionOf(fileName);
    const std::string kind = AsciiLower(extension);
    if (kind == "ico")
        throw Error(Messages::UnsupportedPictureFormat("Icon"));
    if (kind == "wmf")
        throw Error(Messages::UnsupportedPictureFormat("Windows metafile"));
    if (kind == "emf")
        throw Error(Messages::UnsupportedPictureFormat("Enhanced metafile"));
    if (kind == "png")
        return PictureFormat::Png;
    // A name without an extension ends here too, as an empty kind. The message shows the extension
    // in its original letter case.
    if (kind != "bmp")
        throw Error(Messages::UnknownPictureExtension(extension));
    return PictureFormat::Bmp;
}

}  // namespace

bool IsPngFileName(const std::string& fileName) { return AsciiLower(ExtensionOf(fileName)) == "png"; }

void RequireTilesetFileName(const std::string& fileName)
{
    if (IsPngFileName(fileName))
        throw Error(Messages::TilesetNotPng, fileName + ": give the tileset a name ending in .bmp");
}

void Picture::LoadFromFile(const std::string& fileName)
{
    const PictureFormat format = ReadFormat(fileName);
    // Assigned only once the reader has returned, so a throw leaves the old bitmap in place.
    bitmap_ = WithFileName(fileName, [&] {
        return std::make_shared<Raster>(format == PictureFormat::Png ? ReadPngFile(fileName) : ReadBmpFile(fileName));
    });
}

std::unique_ptr<PictureRowReader> OpenPictureRows(const std::string& fileName)
{
    const PictureFormat format = ReadFormat(fileName);
    // The return type is spelled out because the two branches make different reader classes, which
    // a lambda could not deduce as one type.
    return WithFileName(fileName, [&]() -> std::unique_ptr<PictureRowReader> {
        if (format == PictureFormat::Png)
            return std::make_unique<PngRowReader>(fileName);
        return std::make_unique<BmpRowReader>(fileName);
    });
}

std::unique_ptr<PictureRowWriter> CreatePictureRows(const Raster& format, const std::string& fileName)
{
    return WithFileName(fileName, [&]() -> std::unique_ptr<PictureRowWriter> {
        if (IsPngFileName(fileName))
            return std::make_unique<PngRowWriter>(format, fileName);
        return std::make_unique<BmpRowWriter>(format, fileName);
    });
}

void Picture::SaveToFile(const std::string& fileName) const
{
    // Returns before any file is touched, so an existing file of that name keeps its contents.
    if (!bitmap_ || bitmap_->Empty())
        return;
    WithFileName(fileName, [&] {
        if (IsPngFileName(fileName))
            WritePngFile(*bitmap_, fileName);
        else
            WriteBmpFile(*bitmap_, fileName);
    });
}

}  // namespace tesselvar
