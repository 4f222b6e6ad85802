// Inside the BMP readers: what a file's headers say, read and checked the same way
// for a whole picture (ReadBmp) and for one read a few rows at a time (BmpRowReader),
// and the RLE decoder both use.
#pragma once

#include "platform/ByteSource.h"
#include "platform/Errors.h"
#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar::bmp {

enum Compression : std::uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// "Bitmap image is not valid" and "Stream read error", with why in plain words as the
// detail line: the header field that is wrong, or how early the file ends.
[[noreturn]] void NotValid(const std::string& why);
[[noreturn]] void ReadError(const std::string& why);
inline constexpr const char* EndsEarly = "The file ends early";

// Runs read() on the named file; "Bitmap image is not valid" names the file before its why.
template <class Read>
auto NamingFile(const std::string& fileName, const Read& read)
{
    try {
        return read();
    } catch (const StreamError&) {
        throw;  // the picture loader names the file in the message itself
    } catch (const Error& error) {
        if (std::string(error.what()) == Messages::BitmapNotValid)
            throw Error(error.what(), fileName + ": " + error.Detail());
        throw;
    }
}

// What the file and info headers say, checked to describe a picture we read.
struct BmpLayout {
    std::uint64_t fileSize = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    bool os2 = false;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, whichever way they run
    bool topDown = false;
    unsigned bits = 0;
    std::uint32_t compression = Uncompressed;
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
    std::uint8_t info[124] = {};

    bool Rle() const { return compression == Rle8 || compression == Rle4; }
    // Bytes of pixel data from the pixel offset to the end of the file.
    std::uint64_t Available() const { return fileSize - pixelOffset; }
    // RLE data: the image size when it is given and the file holds more, else the rest of the file.
    std::uint64_t RleDataSize() const { return (imageSize != 0 && imageSize < Available()) ? imageSize : Available(); }
};

// Reads the headers, masks and colour table into format (size, bits, colour table,
// masks and Stride; no pixels) and checks the picture's size against the file as
// described in Bmp.h, raising every error that comes before the pixels. Leaves
// source at the pixel data.
BmpLayout ReadBmpFormat(ByteSource& source, Raster& format);

// Decodes RLE8 or RLE4 data row by row in file order (bottom row first), reading it
// from source in chunks of at most the limit's rleChunkBytes, no further than dataSize bytes.
// Runs past the row's end are cut off; deltas move forward only; what the data
// never reaches (rows it skips, everything after its end, a run it cuts short) is 0.
class RleDecoder {
public:
    RleDecoder(ByteSource& source, std::uint64_t dataSize, std::int32_t width, std::int32_t height, int bits,
               std::size_t stride);
    // Writes the next row (stride bytes) into row. Raises "Stream read error" when
    // the source gives fewer bytes than it was said to hold.
    void DecodeRow(std::uint8_t* row);
    // Passes over the next count rows without a row to decode into: the rows the data
    // never reaches, or a delta passes over, in one step.
    void SkipRows(std::int64_t count);

private:
    void Fill(std::size_t wanted);  // at least wanted bytes buffered, or all that is left
    void Step(std::uint8_t* row);   // one command of the data, its pixels into row (none when null)

    ByteSource& source_;
    std::uint64_t unread_;  // data bytes still in the source
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;  // next byte in buffer_
    std::size_t end_ = 0;       // bytes held in buffer_
    std::int64_t width_;
    std::int64_t height_;
    int bits_;
    std::size_t stride_;
    std::int64_t x_ = 0;     // where the next pixel goes
    std::int64_t r_ = 0;     // the row it goes to, counted from the bottom
    std::int64_t next_ = 0;  // the row DecodeRow gives next, counted from the bottom
    bool finished_ = false;  // end of bitmap, or of the data
};

}  // namespace tesselvar::bmp
