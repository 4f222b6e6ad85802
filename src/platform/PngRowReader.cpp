/*
 * Decodes a PNG file through libspng into rows laid out as a raster holds them. The constructor
 * does the checking: signature, header, choice of raster format, then size against file length,
 * and only after that does it allocate and start decoding. Plain pictures are then decoded one row
 * per ReadRow, while interlaced ones are served from a buffer filled at opening. Either way
 * ToRasterRow rearranges the samples, and the last row read also makes libspng go through the rest
 * of the file. libspng's error codes become exceptions in Check.
 */
#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/FileOffsets.h"
#include "platform/Files.h"
#include "platform/Limits.h"
#include "platform/Png.h"
#include "platform/PngContext.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tesselvar {

namespace png {

std::string ProblemText(int code)
{
    switch (code) {
    case SPNG_ESIGNATURE: return "not a PNG file";
    case SPNG_ECHUNK_CRC: return "damaged PNG data (CRC)";
    case SPNG_EZLIB:
    case SPNG_EIDAT_STREAM:
    case SPNG_EIDAT_TOO_SHORT:
    case SPNG_EFILTER: return "damaged PNG data (compressed pixels)";
    // The figures come from the limits in force, turned from bytes into whole MiB by the shift:
    // 8388608 >> 20 gives 8.
    case SPNG_ECHUNK_LIMITS:
        return "too many ancillary chunks, or too large ones (at most " +
               std::to_string(CurrentLimits().pngChunkBytes >> 20) + " MiB each, " +
               std::to_string(CurrentLimits().pngChunkCacheBytes >> 20) + " MiB in all)";
    case SPNG_ENOPLTE: return "the palette (PLTE) is missing";
    case SPNG_EWIDTH:
    case SPNG_EHEIGHT:
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
    case SPNG_EOVERFLOW: return "the picture is too large";
    default: return std::string("damaged PNG data (") + spng_strerror(code) + ")";
    }
}

}  // namespace png

namespace {

// The read callback libspng pulls its input through. It has to deliver exactly length bytes or
// fail, so a short read is an error, told apart by ferror as a failed read or the end of the file.
int ReadFromFile(spng_ctx*, void* user, void* data, std::size_t length)
{
    auto* file = static_cast<std::FILE*>(user);
    if (std::fread(data, 1, length, file) == length)
        return 0;
    return std::ferror(file) ? SPNG_IO_ERROR : SPNG_IO_EOF;
}

// Where the decoded rows come from, and how they become raster rows.
enum class Samples {
    Packed,   // palette indices or greys of 1, 4 or 8 bits: as the raster holds them
    TwoBits,  // 2-bit indices or greys, widened to 4 bits
    Grey16,   // 16-bit greys, big-endian: the high byte
    Rgb8,     // RGB: swapped to BGR
    Rgba8,    // RGBA (from grey or RGB with alpha): swapped to BGRA
};

// Depth 16 gets the 256 greys of depth 8, as those samples are cut down to one byte. Depth 2 gives
// four entries, 0, 85, 170 and 255, even though its raster uses 4 bits per pixel.
std::vector<RgbQuad> Greys(int depth)
{
    const int count = 1 << std::min(depth, 8);
    std::vector<RgbQuad> table(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (count - 1));
        table[static_cast<std::size_t>(i)] = RgbQuad{level, level, level, 0};
    }
    return table;
}

}  // namespace

class PngRowReader::Impl {
public:
    explicit Impl(const std::string& fileName) : fileName_(fileName), file_(OpenRegularFile(fileName))
    {
        if (!file_)
            throw Error(Messages::CannotOpenFile(fileName));
        const std::int64_t fileSize = FileLength(file_.get());
        RequireSignature();
        ctx_ = png::NewContext(0);
        spng_set_png_stream(ctx_.get(), ReadFromFile, file_.get());
        // Set before the first chunk is read, so that the limits already hold for what
        // spng_get_ihdr and spng_get_plte take in.
        spng_set_chunk_limits(ctx_.get(), CurrentLimits().pngChunkBytes, CurrentLimits().pngChunkCacheBytes);
        // A wrong CRC in a critical chunk, such as the palette or the pixels, stops the reading;
        // an ancillary chunk with one is dropped.
        spng_set_crc_action(ctx_.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
        spng_ihdr ihdr{};
        Check(spng_get_ihdr(ctx_.get(), &ihdr));
        // The raw format keeps the samples as the file packs them, which suits indices and greys.
        // SetFormat replaces it for colour and alpha pictures.
        int spngFormat = SPNG_FMT_RAW;
        SetFormat(ihdr, spngFormat);
        const auto stride = static_cast<std::uint64_t>(format_.Stride);
        const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
        std::size_t imageBytes = 0;
        // Dividing first tests the height without forming a product that could overflow. When the
        // test fails imageBytes stays 0, which the check below treats as too large.
        if (std::uint64_t{ihdr.height} <= (std::uint64_t{1} << 62) / stride)
            Check(spng_decoded_image_size(ctx_.get(), spngFormat, &imageBytes));
        // The raster, or an interlaced picture's decoded whole, if that is larger (16-bit greys).
        const std::uint64_t held = std::max<std::uint64_t>(stride * ihdr.height, interlaced ? imageBytes : 0);
        // Must come before whole_ and scratch_ are sized, since the width and height are just
        // claims of the header. A file length that is not positive counts as 0 bytes. For 1000 x
        // 1000 interlaced 16-bit greys, held is the 2000000 decoded bytes, not the raster's
        // smaller size.
        if (imageBytes == 0 || !RleRasterAllowed(held, fileSize > 0 ? static_cast<std::uint64_t>(fileSize) : 0))
            Invalid("the picture is too large for its file (" + std::to_string(ihdr.width) + " x " +
                    std::to_string(ihdr.height) + " pixels in " + std::to_string(fileSize) + " bytes)");
        decodedRow_ = imageBytes / ihdr.height;
        if (interlaced) {
            // Interlaced rows arrive in seven passes over the whole picture: decoded whole here.
            whole_.resize(imageBytes);
            Check(spng_decode_image(ctx_.get(), whole_.data(), imageBytes, spngFormat, 0));
        } else {
            // With no buffer and the progressive flag this only prepares the decoder; the rows are
            // fetched later by spng_decode_row.
            Check(spng_decode_image(ctx_.get(), nullptr, 0, spngFormat, SPNG_DECODE_PROGRESSIVE));
            scratch_.resize(decodedRow_);
        }
    }

    const Raster& Format() const { return format_; }

    std::int32_t NextRow() const { return next_ < format_.Height ? next_ : -1; }

    void ReadRow(std::uint8_t* row)
    {
        if (next_ >= format_.Height)
            throw std::logic_error("PngRowReader::ReadRow past the last row");
        const std::uint8_t* decoded = nullptr;
        if (whole_.empty()) {
            // Rows whose samples keep their places are decoded straight into the raster's row.
            const bool inPlace = samples_ == Samples::Packed || samples_ == Samples::Rgb8 || samples_ == Samples::Rgba8;
            std::uint8_t* target = inPlace ? row : scratch_.data();
            // Decoding straight into row fits because for these sample kinds decodedRow_ is the
            // pixel part of the row, without the padding up to Stride.
            const int result = spng_decode_row(ctx_.get(), target, decodedRow_);
            // SPNG_EOI comes with the last row, which is decoded all the same. Check would take it
            // for an error, so it is let through here.
            if (result != 0 && result != SPNG_EOI)
                Check(result);
            decoded = target;
        } else {
            decoded = whole_.data() + static_cast<std::size_t>(next_) * decodedRow_;
        }
        ToRasterRow(decoded, row);
        ++next_;
        // Runs after the row is filled and counted, so damage found here throws with NextRow()
        // already at -1.
        if (next_ == format_.Height)
            Check(spng_decode_chunks(ctx_.get()));  // the rest of the file: the last CRCs, up to IEND
    }

    void SkipRows(std::int32_t count)
    {
        // A count beyond the end is cut and a negative one becomes 0: with 10 rows left, 50 skips
        // 10.
        const std::int32_t skip = std::clamp(count, 0, format_.Height - next_);
        if (skip == 0)
            return;
        // Rows decoded in advance need nothing but the index moved.
        if (!whole_.empty()) {
            next_ += skip;
            return;
        }
        // Compressed rows can't be jumped over, because the deflate stream is sequential and a
        // row's filter may refer to the row above. They are decoded into a row that is thrown
        // away.
        std::vector<std::uint8_t> row(format_.Stride);
        for (std::int32_t i = 0; i < skip; ++i)
            ReadRow(row.data());
    }

private:
    // Chooses the raster format, the sample conversion and the libspng output format together; the
    // three must match, as ToRasterRow relies on samples_ alone to know what the decoded bytes
    // are.
    void SetFormat(const spng_ihdr& ihdr, int& spngFormat)
    {
        // PNG allows sizes up to 2^31 - 1, so a header libspng has accepted fits the signed type.
        format_.Width = static_cast<std::int32_t>(ihdr.width);
        format_.Height = static_cast<std::int32_t>(ihdr.height);
        const int depth = ihdr.bit_depth;
        switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_INDEXED: {
            spng_plte plte{};
            const int result = spng_get_plte(ctx_.get(), &plte);
            // libspng reports an absent chunk with a general code; it is exchanged here so that
            // the message names the palette.
            Check(result == SPNG_ECHUNKAVAIL ? SPNG_ENOPLTE : result);
            for (std::uint32_t i = 0; i < plte.n_entries; ++i)
                format_.ColorTable.push_back(
                    RgbQuad{plte.entries[i].blue, plte.entries[i].green, plte.entries[i].red, 0});
            SetIndexed(depth);
            break;
        }
        case SPNG_COLOR_TYPE_GRAYSCALE:
            format_.ColorTable = Greys(depth);
            SetIndexed(depth);
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            format_.BitsPerPixel = 24;
            samples_ = Samples::Rgb8;
            spngFormat = SPNG_FMT_RGB8;
            break;
        // libspng widens grey with alpha to RGBA itself, so both kinds share one path.
        default:  // grey or RGB with alpha
            format_.BitsPerPixel = 32;
            SetDefaultMasks(format_);
            format_.AlphaMask = 0xFF000000u;
            samples_ = Samples::Rgba8;
            spngFormat = SPNG_FMT_RGBA8;
            break;
        }
        format_.Stride = RowStride(format_.Width, format_.BitsPerPixel);
    }

    // A file too short for PNG's headers is told as not a PNG file when its first bytes say so.
    void RequireSignature()
    {
        static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::uint8_t start[8] = {};
        const std::size_t got = std::fread(start, 1, sizeof start, file_.get());
        // Only the bytes actually read are compared. A short file with a different start is
        // refused here, while one holding just the beginning of the signature, or nothing at all,
        // passes and fails later as a file that ends early.
        if (std::memcmp(start, signature, got) != 0)
            Invalid(png::ProblemText(SPNG_ESIGNATURE));
        // libspng reads the signature itself, so it must find the file at its start again.
        if (!SeekFile(file_.get(), 0))
            Check(SPNG_IO_ERROR);
    }

    void SetIndexed(int depth)
    {
        format_.BitsPerPixel = depth == 1 ? 1 : depth <= 4 ? 4 : 8;
        samples_ = depth == 2 ? Samples::TwoBits : depth == 16 ? Samples::Grey16 : Samples::Packed;
    }

    // Here in and out may be the same row for Packed, Rgb8 and Rgba8. TwoBits and Grey16 need
    // separate buffers: the first clears out before reading in, and the second takes in more bytes
    // than the pixels of a raster row occupy.
    void ToRasterRow(const std::uint8_t* in, std::uint8_t* out) const
    {
        const auto width = static_cast<std::size_t>(format_.Width);
        std::size_t used = 0;
        switch (samples_) {
        case Samples::Packed:
            used = (width * static_cast<std::size_t>(format_.BitsPerPixel) + 7) / 8;
            if (out != in)
                std::memcpy(out, in, used);
            break;
        case Samples::TwoBits:
            used = (width + 1) / 2;
            // The pixels are ORed in below, so the bytes must start at zero.
            std::memset(out, 0, used);
            for (std::size_t x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits on both sides: the byte 0x1B holds
                // 0, 1, 2, 3 and becomes 0x01, 0x23.
                const int value = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
                out[x / 2] = static_cast<std::uint8_t>(out[x / 2] | (value << (x % 2 == 0 ? 4 : 0)));
            }
            break;
        case Samples::Grey16:
            used = width;
            for (std::size_t x = 0; x < width; ++x)
                out[x] = in[2 * x];
            break;
        case Samples::Rgb8:
            used = 3 * width;
            for (std::size_t i = 0; i < used; i += 3) {  // in may be out
                // Red is saved first because out[i] may be the very byte it came from.
                const std::uint8_t red = in[i];
                out[i] = in[i + 2];
                out[i + 1] = in[i + 1];
                out[i + 2] = red;
            }
            break;
        case Samples::Rgba8:
            used = 4 * width;
            for (std::size_t i = 0; i < used; i += 4) {
                const std::uint8_t red = in[i];
                out[i] = in[i + 2];
                out[i + 1] = in[i + 1];
                out[i + 2] = red;
                out[i + 3] = in[i + 3];
            }
            break;
        }
        // Clears the padding up to Stride, so it doesn't depend on what the caller's buffer held
        // before.
        std::memset(out + used, 0, format_.Stride - used);
    }

    [[noreturn]] void Invalid(const std::string& problem) const
    {
        throw Error(Messages::PngNotValid, fileName_ + ": " + problem);
    }

    // Lack of memory is kept apart from faults of the file, and reading trouble from damaged
    // content. Codes that are not errors, such as SPNG_EOI, must be filtered out by the caller.
    void Check(int result) const
    {
        if (result == 0)
            return;
        if (result == SPNG_EMEM)
            throw std::bad_alloc();
        if (result == SPNG_IO_EOF || result == SPNG_IO_ERROR || result == SPNG_EIO || result == SPNG_EOF)
            throw StreamError(Messages::StreamRead, fileName_ + ": the file ends before its PNG data does");
        Invalid(png::ProblemText(result));
    }

    std::string fileName_;
    // Declared before ctx_ so that it is destroyed after it: the context holds this FILE pointer
    // as its stream.
    std::unique_ptr<std::FILE, FileCloser> file_;
    png::Context ctx_;
    Raster format_;
    Samples samples_ = Samples::Packed;
    std::size_t decodedRow_ = 0;         // bytes of one row as libspng gives it
    std::vector<std::uint8_t> scratch_;  // one decoded row
    // Being empty is also the sign that rows are decoded progressively.
    std::vector<std::uint8_t> whole_;    // an interlaced picture, decoded whole
    // Rows read or skipped so far, from 0 to Height.
    std::int32_t next_ = 0;
};

PngRowReader::PngRowReader(const std::string& fileName) : impl_(std::make_unique<Impl>(fileName)) {}
PngRowReader::~PngRowReader() = default;

const Raster& PngRowReader::Format() const { return impl_->Format(); }
std::int32_t PngRowReader::NextRow() const { return impl_->NextRow(); }
void PngRowReader::ReadRow(std::uint8_t* row) { impl_->ReadRow(row); }

void PngRowReader::ReadRows(std::uint8_t* const* rows, std::int32_t count)
{
    const std::int32_t next = impl_->NextRow();
    // Asking for too many rows reads those left instead of running into ReadRow's logic_error: at
    // row 8 of 10, a count of 5 reads 2.
    const std::int32_t available = next < 0 ? 0 : impl_->Format().Height - next;
    for (std::int32_t i = 0; i < std::min(count, available); ++i)
        impl_->ReadRow(rows[i]);
}

void PngRowReader::SkipRows(std::int32_t count) { impl_->SkipRows(count); }

Raster ReadPngFile(const std::string& fileName)
{
    PngRowReader reader(fileName);
    Raster raster = reader.Format();
    ZeroFillPixels(raster, raster.Stride * static_cast<std::size_t>(raster.Height));
    // PNG rows come top first, so the file order is the raster's own row order.
    for (std::int32_t y = 0; y < raster.Height; ++y)
        reader.ReadRow(raster.Row(y));
    return raster;
}

}  // namespace tesselvar
