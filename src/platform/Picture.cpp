#include "platform/Picture.h"

#include "platform/AsciiCase.h"
#include "platform/Bmp.h"
#include "platform/Errors.h"

namespace tesselvar {

namespace {

// The extension as written, without its dot; empty when the name has none.
std::string ExtensionOf(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot + 1);
}

// Raises the picture error for a file whose extension names no format we read.
void RequireBmpExtension(const std::string& fileName)
{
    const std::string extension = ExtensionOf(fileName);
    const std::string kind = AsciiLower(extension);
    if (kind == "ico")
        throw Error(Messages::UnsupportedPictureFormat("Icon"));
    if (kind == "wmf")
        throw Error(Messages::UnsupportedPictureFormat("Windows metafile"));
    if (kind == "emf")
        throw Error(Messages::UnsupportedPictureFormat("Enhanced metafile"));
    if (kind != "bmp")
        throw Error(Messages::UnknownPictureExtension(extension));
}

}  // namespace

void Picture::LoadFromFile(const std::string& fileName)
{
    RequireBmpExtension(fileName);
    bitmap_ = WithFileName(fileName, [&] { return std::make_shared<Raster>(ReadBmpFile(fileName)); });
}

std::unique_ptr<BmpRowReader> OpenPictureRows(const std::string& fileName)
{
    RequireBmpExtension(fileName);
    return WithFileName(fileName, [&] { return std::make_unique<BmpRowReader>(fileName); });
}

void Picture::SaveToFile(const std::string& fileName) const
{
    if (!bitmap_ || bitmap_->Empty())
        return;
    WithFileName(fileName, [&] { WriteBmpFile(*bitmap_, fileName); });
}

}  // namespace tesselvar
