/*
 * Reads a BMP picture into a Raster from memory, a named file or another byte source. The format
 * comes first, in a fixed order: headers, masks, the checks of the pixel offset, the colour table,
 * and the picture's size against the file; later steps do arithmetic that the earlier checks keep
 * in range. The pixels then come either through the RLE decoder or as rows read straight into the
 * raster. Last, the header bytes may be kept with the raster. Bad header fields raise NotValid,
 * and data that stops short raises ReadError.
 */
#include "platform/Bmp.h"

#include "platform/BmpLayout.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LittleEndian.h"
#include "platform/SystemCauses.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace tesselvar {

namespace bmp {

void NotValid(const std::string& why) { throw Error(Messages::BitmapNotValid, why); }
void ReadError(const std::string& why) { throw StreamError(Messages::StreamRead, why); }

namespace {

std::string N(std::uint64_t n) { return std::to_string(n); }

// Turns a read that does not get all its bytes into an error naming the part of the file, so
// callers can use the buffer without a check of their own.
void ReadExact(ByteSource& source, void* out, std::size_t size, const char* what)
{
    if (!source.Read(out, size))
        ReadError(std::string(EndsEarly) + " inside its " + what + " (the file has " + N(source.Size()) + " bytes)");
}

BmpLayout ReadHeaders(ByteSource& source)
{
    BmpLayout l;
    // The size comes from the source itself; the size field in the file header is not looked at.
    l.fileSize = source.Size();
    std::uint8_t fileHeader[14];
    ReadExact(source, fileHeader, sizeof fileHeader, "file header");
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        NotValid("it does not begin with the letters BM that begin every BMP file");
    l.pixelOffset = LoadU32(fileHeader + 10);

    std::uint8_t* info = l.info;
    ReadExact(source, info, 4, "info header");
    l.headerSize = LoadU32(info);
    // Only these sizes pass, which also bounds the next read: the largest, 124, just fills info,
    // and the smallest, 12, still leaves 8 bytes after the size field.
    switch (l.headerSize) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: break;
    default:
        NotValid("its info header size field is " + N(l.headerSize) +
                 "; BMP info headers are 12, 16, 40, 52, 56, 64, 108 or 124 bytes");
    }
    ReadExact(source, info + 4, l.headerSize - 4, "info header");
    l.os2 = l.headerSize == 12 || l.headerSize == 16 || l.headerSize == 64;

    unsigned planes = 0;
    if (l.headerSize == 12) {
        l.width = LoadU16(info + 4);
        l.height = LoadU16(info + 6);
        planes = LoadU16(info + 8);
        l.bits = LoadU16(info + 10);
    } else {
        // A 16-byte header ends before the compression field. Since info starts zeroed,
        // compression, image size and colours used then read as 0: uncompressed, with the default
        // sizes.
        l.width = LoadI32(info + 4);
        l.height = LoadI32(info + 8);
        planes = LoadU16(info + 12);
        l.bits = LoadU16(info + 14);
        l.compression = LoadU32(info + 16);
        l.imageSize = LoadU32(info + 20);
        l.colorsUsed = LoadU32(info + 32);
    }
    l.topDown = l.height < 0;
    // The negation is done in 64 bits, so the lowest 32-bit value, -2147483648, becomes 2147483648
    // without overflow and is refused below as too large for the raster's 32-bit height.
    l.height = l.topDown ? -l.height : l.height;
    if (planes != 1)
        NotValid("its colour planes field is " + N(planes) + "; it must be 1");
    if (l.width <= 0)
        NotValid("its width field is " + std::to_string(l.width) + " pixels");
    // The message puts the sign back, so it shows the number that stands in the file.
    if (l.height <= 0 || l.height > std::numeric_limits<std::int32_t>::max())
        NotValid("its height field is " + std::to_string(l.topDown ? -l.height : l.height) + " pixels");
    const unsigned bits = l.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        NotValid("its bits per pixel field is " + N(bits) + "; BMP pictures have 1, 4, 8, 16, 24 or 32");
    // Ends in NotValid, which does not return, so the cases below never go on with a depth or row
    // order that does not fit the coding.
    const auto compressionWrong = [&](const char* name, const std::string& needs) {
        NotValid("its compression field is " + N(l.compression) + " (" + name + "), which needs " + needs +
                 ", but it has " + N(bits) + " bits per pixel" + (l.topDown ? " and rows top-down" : ""));
    };
    switch (l.compression) {
    case Uncompressed: break;
    case Rle8:
        if (bits != 8 || l.topDown)
            compressionWrong("RLE8", "8 bits per pixel and rows bottom-up");
        break;
    case Rle4:
        if (bits != 4 || l.topDown)
            compressionWrong("RLE4", "4 bits per pixel and rows bottom-up");
        break;
    case BitFields:
    case AlphaBitFields:
        // OS/2 uses these numbers for Huffman and RLE24, which we do not read.
        if (l.os2)
            NotValid("its compression field is " + N(l.compression) +
                     ", which in an OS/2 header means Huffman or RLE24 coding, not read here");
        if (bits != 16 && bits != 32)
            compressionWrong("bit fields", "16 or 32 bits per pixel");
        break;
    default: NotValid("its compression field is " + N(l.compression) + ", a coding not read here");
    }
    return l;
}

// The bit-field masks, from the info header or the bytes after it; returns where
// the colour table starts.
std::uint64_t ReadMasks(ByteSource& source, const BmpLayout& l, Raster& raster)
{
    // The colour table follows the 14-byte file header and the info header, so a 40-byte info
    // header puts it at byte 54.
    std::uint64_t tableStart = 14 + std::uint64_t{l.headerSize};
    if (l.compression != BitFields && l.compression != AlphaBitFields)
        return tableStart;
    std::uint8_t masks[16] = {};
    // Headers of 52 bytes or more hold the masks at byte 40. One of 52 has room for only three, so
    // alpha stays 0 from the zeroed array.
    if (l.headerSize >= 52) {
        std::memcpy(masks, l.info + 40, l.headerSize >= 56 ? 16 : 12);
    } else {
        // Here the masks follow the header and push the colour table back: with a 40-byte header
        // and BitFields it starts at 54 + 12 = 66, with AlphaBitFields at 70.
        const std::size_t count = l.compression == AlphaBitFields ? 16 : 12;
        ReadExact(source, masks, count, "colour masks");
        tableStart += count;
    }
    raster.RedMask = LoadU32(masks);
    raster.GreenMask = LoadU32(masks + 4);
    raster.BlueMask = LoadU32(masks + 8);
    raster.AlphaMask = LoadU32(masks + 12);
    const std::uint32_t all = raster.RedMask | raster.GreenMask | raster.BlueMask | raster.AlphaMask;
    // Alpha alone is not enough: without a red, green or blue mask the pixels would have no
    // colour.
    if ((raster.RedMask | raster.GreenMask | raster.BlueMask) == 0)
        NotValid("its red, green and blue colour masks are all 0");
    if (l.bits == 16 && all > 0xFFFF)
        NotValid("its colour masks reach past the 16 bits of a pixel");
    return tableStart;
}

// The colour table of a picture of 8 bits or fewer; a table cut short by the pixel
// data holds what fits before it.
void ReadColorTable(ByteSource& source, const BmpLayout& l, std::uint64_t tableStart, Raster& raster)
{
    const std::uint64_t fullSize = std::uint64_t{1} << l.bits;
    const std::uint64_t entryBytes = l.headerSize == 12 ? 3 : 4;
    // Colours used being 0 means a full table: 2, 16 or 256 entries for 1, 4 or 8 bits.
    std::uint64_t entries = l.colorsUsed ? l.colorsUsed : fullSize;
    // Too many entries are an error only if the file could not hold them. A 4-bit picture that
    // claims 20 colours needs 80 bytes; in a larger file it is cut to 16 entries, as no pixel can
    // name more.
    if (entries > fullSize) {
        if (entries * entryBytes > l.fileSize)
            NotValid("its colours used field is " + N(entries) + ", more colours than the file can hold");
        entries = fullSize;
    }
    // The subtraction is unsigned and needs pixelOffset >= tableStart, which ReadBmpFormat checks
    // before the call. With a table at 54 and pixels at 118, 64 bytes are left, so at most 16
    // four-byte entries are read.
    entries = std::min(entries, (l.pixelOffset - tableStart) / entryBytes);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(entries * entryBytes));
    ReadExact(source, table.data(), table.size(), "colour table");
    raster.ColorTable.resize(static_cast<std::size_t>(entries));
    for (std::size_t i = 0; i < raster.ColorTable.size(); ++i) {
        const std::uint8_t* e = table.data() + i * entryBytes;
        // Three-byte entries, found with the 12-byte header, have no fourth byte, so it is set to
        // 0.
        raster.ColorTable[i] = RgbQuad{e[0], e[1], e[2], entryBytes == 4 ? e[3] : std::uint8_t{0}};
    }
}

// The picture's size against the file, before anything is allocated: an RLE raster
// within the limit of raster bytes per file byte, all rows of an uncompressed one in
// the file (the last one may lack its padding).
void CheckSize(const BmpLayout& l, const Raster& format)
{
    // Needs format.Stride to be set already, and a pixel offset within the file, or Available()
    // would wrap around.
    const std::uint64_t stride = format.Stride;
    if (l.Rle()) {
        const std::uint64_t bytes = stride * static_cast<std::uint64_t>(l.height);
        if (!RleRasterAllowed(bytes, l.fileSize))
            NotValid("its width and height fields (" + N(static_cast<std::uint64_t>(l.width)) + " x " +
                     N(static_cast<std::uint64_t>(l.height)) + ") make " + N(bytes) +
                     " bytes of pixels, far more than RLE data of a " + N(l.fileSize) + "-byte file can hold");
        return;
    }
    const std::uint64_t available = l.Available();
    // The bytes the last row's pixels fill, without padding. Three pixels of 24 bits take 9 bytes;
    // with a stride of 12, two rows need 12 + 9 = 21 bytes.
    const std::uint64_t lastRowBytes = (static_cast<std::uint64_t>(l.width) * l.bits + 7) / 8;
    // The rows before the last are compared by division, so a huge height cannot overflow a
    // product. For the 21 bytes above, (21 - 9) / 12 = 1 row fits before the last; with 20 bytes
    // it would be 0, an error.
    if (available < lastRowBytes || static_cast<std::uint64_t>(l.height - 1) > (available - lastRowBytes) / stride)
        ReadError(std::string(EndsEarly) + ": its " + N(static_cast<std::uint64_t>(l.width)) + " x " +
                  N(static_cast<std::uint64_t>(l.height)) + " pixels need " +
                  N(stride * static_cast<std::uint64_t>(l.height - 1) + lastRowBytes) + " bytes after byte " +
                  N(l.pixelOffset) + ", where its pixels start, and it holds " + N(available));
}

}  // namespace

// The raster is reset first, so nothing of an earlier picture stays in it. If an error is raised
// midway, the raster holds only part of a format and should not be used.
BmpLayout ReadBmpFormat(ByteSource& source, Raster& raster)
{
    const BmpLayout layout = ReadHeaders(source);
    raster = Raster{};
    raster.Width = static_cast<std::int32_t>(layout.width);
    raster.Height = static_cast<std::int32_t>(layout.height);
    raster.BitsPerPixel = static_cast<int>(layout.bits);
    // Defaults go in before ReadMasks, which replaces them only for the bit-field codings.
    SetDefaultMasks(raster);
    const std::uint64_t tableStart = ReadMasks(source, layout, raster);
    // Both offset checks must stand before the colour table and the size check, whose unsigned
    // subtractions would otherwise wrap to huge numbers.
    if (layout.pixelOffset > layout.fileSize)
        ReadError(std::string(EndsEarly) + ": its pixel data offset field says the pixels start at byte " +
                  N(layout.pixelOffset) + ", and the file has " + N(layout.fileSize) + " bytes");
    if (layout.pixelOffset < tableStart)
        NotValid("its pixel data offset field (" + N(layout.pixelOffset) +
                 ") points inside its headers, which end at byte " + N(tableStart));
    if (layout.bits <= 8)
        ReadColorTable(source, layout, tableStart, raster);
    // Skips any gap between the colour table and the pixels, as the offset field alone says where
    // they start.
    if (!source.Seek(layout.pixelOffset))
        ReadError(std::string(EndsEarly) + " before its pixels");
    raster.Stride = RowStride(raster.Width, raster.BitsPerPixel);
    CheckSize(layout, raster);
    return layout;
}

}  // namespace bmp

namespace {

using bmp::BmpLayout;

// RLE data decoded row by row in file order, bottom row first.
void ReadRlePixels(ByteSource& source, const BmpLayout& l, Raster& raster)
{
    ZeroFillPixels(raster, raster.Stride * static_cast<std::size_t>(l.height));
    bmp::RleDecoder decoder(source, l.RleDataSize(), raster.Width, raster.Height, raster.BitsPerPixel, raster.Stride);
    // Going from the last raster row up fits the file order, because ReadHeaders refuses RLE with
    // rows top-down.
    for (std::int32_t y = raster.Height - 1; y >= 0; --y)
        decoder.DecodeRow(raster.Row(y));
}

// Uncompressed rows in file order, straight into the raster, a batch of them per read.
// The last row may lack its padding; every other row is whole.
void ReadRows(ByteSource& source, const BmpLayout& l, Raster& raster)
{
    const std::uint64_t available = l.Available();
    const std::size_t stride = raster.Stride;
    const std::int64_t height = l.height;
    // Zeroed beforehand so that padding missing from the file's last row is 0 in the raster.
    ZeroFillPixels(raster, stride * static_cast<std::size_t>(height));
    // At least 1, since with 0 the inner loop would take no row and the outer one would never end.
    const auto rowsPerRead = static_cast<std::int64_t>(std::max<std::size_t>(CurrentLimits().bmpRowsPerRead, 1));
    std::vector<ByteSource::ReadSpan> rows;
    rows.reserve(static_cast<std::size_t>(std::min<std::int64_t>(height, rowsPerRead)));
    for (std::int64_t i = 0; i < height;) {
        rows.clear();
        for (; i < height && static_cast<std::int64_t>(rows.size()) < rowsPerRead; ++i) {
            // i counts rows in file order, y in the raster: in a bottom-up picture of 5 rows, i =
            // 0 goes to y = 4.
            const auto y = static_cast<std::int32_t>(l.topDown ? i : height - 1 - i);
            // CheckSize makes sure this does not fall below zero. With a stride of 12 and 21 bytes
            // available, the first of two rows reads 12 bytes and the second 9.
            const std::uint64_t left = available - static_cast<std::uint64_t>(i) * stride;
            rows.push_back({raster.Row(y), static_cast<std::size_t>(std::min<std::uint64_t>(stride, left))});
        }
        if (!source.ReadSpans(rows.data(), rows.size()))
            bmp::ReadError(std::string(bmp::EndsEarly) + " inside its pixels");
    }
}

// The file's headers, kept where writing them back before the same rows gives the same
// file: uncompressed rows bottom-up that end the file, after at most MostHeaderBytes.
void KeepOrigin(ByteSource& source, const BmpLayout& l, Raster& raster)
{
    constexpr std::uint32_t MostHeaderBytes = 64 * 1024;
    const std::uint64_t rows = static_cast<std::uint64_t>(raster.Stride) * static_cast<std::uint64_t>(l.height);
    // Available() has to match exactly: bytes after the pixels, or a last row without its padding,
    // would be lost or changed by writing headers and whole rows.
    if (l.Rle() || l.topDown || l.pixelOffset > MostHeaderBytes || l.Available() != rows)
        return;
    auto origin = std::make_shared<BmpOrigin>();
    origin->Headers.resize(l.pixelOffset);
    // This moves the source back to the start, so it must come after the pixels are read. A
    // failure here raises nothing: the raster is complete without an origin.
    if (!source.Seek(0) || !source.Read(origin->Headers.data(), origin->Headers.size()))
        return;
    origin->Width = raster.Width;
    origin->Height = raster.Height;
    origin->BitsPerPixel = raster.BitsPerPixel;
    origin->ColorTable = raster.ColorTable;
    origin->RedMask = raster.RedMask;
    origin->GreenMask = raster.GreenMask;
    origin->BlueMask = raster.BlueMask;
    origin->AlphaMask = raster.AlphaMask;
    raster.Origin = std::move(origin);
}

}  // namespace

Raster ReadBmp(ByteSource& source)
{
    Raster raster;
    const BmpLayout layout = bmp::ReadBmpFormat(source, raster);
    if (layout.Rle())
        ReadRlePixels(source, layout, raster);
    else
        ReadRows(source, layout, raster);
    KeepOrigin(source, layout, raster);
    return raster;
}

// Attaches the file's headers to a raster that is already in memory, reading only the headers
// again. Size and format must still match; the pixels are not compared. A file that cannot be
// opened leaves the raster as it was.
void KeepBmpFileOrigin(const std::string& fileName, Raster& raster)
{
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(fileName));
    if (!file)
        return;
    FileSource source(file.get());
    // Headers are read into a separate raster, so an error in them cannot disturb the caller's.
    Raster format;
    try {
        const BmpLayout layout = bmp::ReadBmpFormat(source, format);
        if (format.Width == raster.Width && format.Height == raster.Height && SameFormat(format, raster))
            KeepOrigin(source, layout, raster);
    } catch (const Error&) {
        // Changed since it was read: the raster is written with headers of its own.
    }
}

Raster ReadBmp(const void* data, std::size_t size)
{
    MemorySource source(data, size);
    return ReadBmp(source);
}

Raster ReadBmpFile(const std::string& fileName)
{
    // Declared before the source that uses it, so the file is closed only after the source is
    // gone.
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(fileName));
    if (!file)
        throw Error(Messages::CannotOpenFile(fileName), OpenCause(LastSystemError()));
    FileSource source(file.get());
    return bmp::NamingFile(fileName, [&source] { return ReadBmp(source); });
}

}  // namespace tesselvar
