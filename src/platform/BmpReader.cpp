#include "platform/Bmp.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#ifndef _WIN32
#include "platform/VectorIo.h"

#include <unistd.h>
#endif

namespace tesselvar {

namespace {

enum Compression : std::uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

[[noreturn]] void NotValid() { throw Error(Messages::BitmapNotValid); }
[[noreturn]] void ReadError() { throw StreamError(Messages::StreamRead); }

void ReadExact(ByteSource& source, void* out, std::size_t size)
{
    if (!source.Read(out, size))
        ReadError();
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void DecodeRle(const std::vector<std::uint8_t>& data, Raster& raster)
{
    const int bits = raster.BitsPerPixel;
    const std::int64_t width = raster.Width;
    const std::int64_t height = raster.Height;
    const std::size_t n = data.size();
    std::size_t p = 0;
    std::int64_t x = 0;
    std::int64_t r = 0;  // rows counted from the bottom
    const auto put = [&](int index) {
        if (x < width)
            SetIndex(raster.Row(static_cast<std::int32_t>(height - 1 - r)), static_cast<std::int32_t>(x), bits, index);
        ++x;
    };
    while (p + 2 <= n && r < height) {
        const std::uint8_t count = data[p];
        const std::uint8_t value = data[p + 1];
        p += 2;
        if (count > 0) {
            if (bits == 8 && x < width) {
                const std::int64_t fill = std::min<std::int64_t>(count, width - x);
                std::memset(raster.Row(static_cast<std::int32_t>(height - 1 - r)) + x, value,
                            static_cast<std::size_t>(fill));
                x += count;
            } else if (bits == 8) {
                x += count;
            } else {
                for (int i = 0; i < count && x < width; ++i)
                    put((i & 1) ? (value & 0x0F) : (value >> 4));
                if (x >= width)
                    x += count;  // the rest of the run falls beyond the row
            }
        } else if (value == 0) {  // end of line
            x = 0;
            ++r;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (p + 2 > n)
                break;
            x += data[p];
            r += data[p + 1];
            p += 2;
        } else {  // absolute run of `value` pixels, padded to a whole word
            const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
            const std::size_t available = std::min(bytes, n - p);
            if (bits == 8) {
                for (std::size_t i = 0; i < available; ++i)
                    put(data[p + i]);
            } else {
                for (std::size_t i = 0; i < value && i / 2 < available; ++i)
                    put((i & 1) ? (data[p + i / 2] & 0x0F) : (data[p + i / 2] >> 4));
            }
            if (available < bytes)
                break;
            p += (bytes + 1) & ~std::size_t{1};
        }
    }
}

}  // namespace

bool ByteSource::ReadSpans(const ReadSpan* spans, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!Read(spans[i].data, spans[i].size))
            return false;
    return true;
}

bool MemorySource::Read(void* out, std::size_t size)
{
    if (size > size_ - position_)
        return false;
    if (size == 0)
        return true;  // out may be the null data of an empty buffer
    std::memcpy(out, data_ + position_, size);
    position_ += size;
    return true;
}

bool MemorySource::Seek(std::uint64_t offset)
{
    if (offset > size_)
        return false;
    position_ = static_cast<std::size_t>(offset);
    return true;
}

FileSource::FileSource(std::FILE* file) : file_(file)
{
#ifdef _WIN32
    if (_fseeki64(file_, 0, SEEK_END) == 0) {
        const __int64 end = _ftelli64(file_);
        size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    _fseeki64(file_, 0, SEEK_SET);
#else
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        const long end = std::ftell(file_);
        size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    std::fseek(file_, 0, SEEK_SET);
#endif
}

bool FileSource::Read(void* out, std::size_t size)
{
    return std::fread(out, 1, size, file_) == size;
}

bool FileSource::ReadSpans(const ReadSpan* spans, std::size_t count)
{
#ifdef _WIN32
    return ByteSource::ReadSpans(spans, count);
#else
    // The rows of a big picture: read past the stream's buffer, up to IOV_MAX pieces a call,
    // from where the stream stands; the stream is then moved past what was read.
    const off_t start = ftello(file_);
    if (start < 0)
        return false;
    const int fd = fileno(file_);
    off_t offset = start;
    const bool read = TransferSpans(spans, count, [fd, &offset](const iovec* pieces, int n) {
        const ssize_t got = ::preadv(fd, pieces, n, offset);
        if (got > 0)
            offset += got;
        return got;  // 0: the file ends before the spans do
    });
    if (!read)
        return false;
    return fseeko(file_, offset, SEEK_SET) == 0;
#endif
}

bool FileSource::Seek(std::uint64_t offset)
{
    if (offset > size_)
        return false;
#ifdef _WIN32
    return _fseeki64(file_, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
#endif
}

Raster ReadBmp(ByteSource& source)
{
    const std::uint64_t fileSize = source.Size();
    std::uint8_t fileHeader[14];
    ReadExact(source, fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        NotValid();
    const std::uint32_t pixelOffset = U32(fileHeader + 10);

    std::uint8_t info[124] = {};
    ReadExact(source, info, 4);
    const std::uint32_t headerSize = U32(info);
    switch (headerSize) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: NotValid();
    }
    ReadExact(source, info + 4, headerSize - 4);
    const bool os2 = headerSize == 12 || headerSize == 16 || headerSize == 64;

    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned planes = 0;
    unsigned bits = 0;
    std::uint32_t compression = Uncompressed;
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        width = U16(info + 4);
        height = U16(info + 6);
        planes = U16(info + 8);
        bits = U16(info + 10);
    } else {
        width = I32(info + 4);
        height = I32(info + 8);
        planes = U16(info + 12);
        bits = U16(info + 14);
        compression = U32(info + 16);
        imageSize = U32(info + 20);
        colorsUsed = U32(info + 32);
    }
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (planes != 1 || width <= 0 || height <= 0 || height > std::numeric_limits<std::int32_t>::max())
        NotValid();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        NotValid();
    switch (compression) {
    case Uncompressed: break;
    case Rle8:
        if (bits != 8 || topDown)
            NotValid();
        break;
    case Rle4:
        if (bits != 4 || topDown)
            NotValid();
        break;
    case BitFields:
    case AlphaBitFields:
        // OS/2 uses these numbers for Huffman and RLE24, which we do not read.
        if (os2 || (bits != 16 && bits != 32))
            NotValid();
        break;
    default: NotValid();
    }

    Raster raster;
    raster.Width = static_cast<std::int32_t>(width);
    raster.Height = static_cast<std::int32_t>(height);
    raster.BitsPerPixel = static_cast<int>(bits);
    SetDefaultMasks(raster);
    std::uint64_t tableStart = 14 + std::uint64_t{headerSize};
    if (compression == BitFields || compression == AlphaBitFields) {
        std::uint8_t masks[16] = {};
        if (headerSize >= 52) {
            std::memcpy(masks, info + 40, headerSize >= 56 ? 16 : 12);
        } else {
            const std::size_t count = compression == AlphaBitFields ? 16 : 12;
            ReadExact(source, masks, count);
            tableStart += count;
        }
        raster.RedMask = U32(masks);
        raster.GreenMask = U32(masks + 4);
        raster.BlueMask = U32(masks + 8);
        raster.AlphaMask = U32(masks + 12);
        const std::uint32_t all = raster.RedMask | raster.GreenMask | raster.BlueMask | raster.AlphaMask;
        if ((raster.RedMask | raster.GreenMask | raster.BlueMask) == 0 || (bits == 16 && all > 0xFFFF))
            NotValid();
    }

    if (pixelOffset > fileSize)
        ReadError();
    if (pixelOffset < tableStart)
        NotValid();
    if (bits <= 8) {
        const std::uint64_t fullSize = std::uint64_t{1} << bits;
        const std::uint64_t entryBytes = headerSize == 12 ? 3 : 4;
        std::uint64_t entries = colorsUsed ? colorsUsed : fullSize;
        if (entries > fullSize) {
            if (entries * entryBytes > fileSize)
                NotValid();
            entries = fullSize;
        }
        // A table cut short by the pixel data holds what fits before it.
        entries = std::min(entries, (pixelOffset - tableStart) / entryBytes);
        std::vector<std::uint8_t> table(static_cast<std::size_t>(entries * entryBytes));
        ReadExact(source, table.data(), table.size());
        raster.ColorTable.resize(static_cast<std::size_t>(entries));
        for (std::size_t i = 0; i < raster.ColorTable.size(); ++i) {
            const std::uint8_t* e = table.data() + i * entryBytes;
            raster.ColorTable[i] = RgbQuad{e[0], e[1], e[2], entryBytes == 4 ? e[3] : std::uint8_t{0}};
        }
    }

    const std::uint64_t available = fileSize - pixelOffset;
    if (!source.Seek(pixelOffset))
        ReadError();
    const std::size_t stride = RowStride(raster.Width, raster.BitsPerPixel);
    raster.Stride = stride;

    if (compression == Rle8 || compression == Rle4) {
        if (!RleRasterAllowed(std::uint64_t{stride} * std::uint64_t(height), fileSize))
            NotValid();
        const std::uint64_t dataSize = (imageSize != 0 && imageSize < available) ? imageSize : available;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(dataSize));
        ReadExact(source, data.data(), data.size());
        ZeroFillPixels(raster, stride * static_cast<std::size_t>(height));
        DecodeRle(data, raster);
        return raster;
    }

    // The last row may lack its padding; every other row is whole.
    const std::uint64_t lastRowBytes = (std::uint64_t(width) * bits + 7) / 8;
    if (available < lastRowBytes || std::uint64_t(height - 1) > (available - lastRowBytes) / stride)
        ReadError();
    ZeroFillPixels(raster, stride * static_cast<std::size_t>(height));
    // Rows in file order, a batch of them per read.
    constexpr std::int64_t RowsPerRead = 1024;
    std::vector<ByteSource::ReadSpan> rows;
    rows.reserve(static_cast<std::size_t>(std::min<std::int64_t>(height, RowsPerRead)));
    for (std::int64_t i = 0; i < height;) {
        rows.clear();
        for (; i < height && static_cast<std::int64_t>(rows.size()) < RowsPerRead; ++i) {
            const auto y = static_cast<std::int32_t>(topDown ? i : height - 1 - i);
            const std::uint64_t left = available - static_cast<std::uint64_t>(i) * stride;
            rows.push_back({raster.Row(y), static_cast<std::size_t>(std::min<std::uint64_t>(stride, left))});
        }
        if (!source.ReadSpans(rows.data(), rows.size()))
            ReadError();
    }
    return raster;
}

Raster ReadBmp(const void* data, std::size_t size)
{
    MemorySource source(data, size);
    return ReadBmp(source);
}

Raster ReadBmpFile(const std::string& fileName)
{
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(fileName));
    if (!file)
        throw Error(Messages::CannotOpenFile(fileName));
    FileSource source(file.get());
    return ReadBmp(source);
}

}  // namespace tesselvar
