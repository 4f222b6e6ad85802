/*
 * Encodes raster rows as a PNG file through libspng, whose output goes to a ReplacingFileWriter.
 * The constructor settles the header, palette and options and starts a progressive encoding; after
 * that WriteRows converts and encodes one row at a time, and Commit is accepted once exactly
 * Height rows are in. Trouble while encoding or committing sets failed_, and from then on further
 * writing or committing raises the write error instead of going on with a broken file.
 */
#include "platform/Errors.h"
#include "platform/PixelRows.h"
#include "platform/Png.h"
#include "platform/PngContext.h"
#include "platform/ReplacingFileWriter.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <vector>

namespace tesselvar {

namespace {

// The callback libspng hands finished bytes to; a refused write comes back out of the encoding
// call as SPNG_IO_ERROR, which Check turns into the write error.
int WriteToFile(spng_ctx*, void* user, void* data, std::size_t length)
{
    return static_cast<ReplacingFileWriter*>(user)->Write(data, length) ? 0 : SPNG_IO_ERROR;
}

// A channel of a 32-bit pixel given by its mask, scaled to 8 bits.
class MaskChannel {
public:
    // Shifted down, the mask is also the largest value of its field: 0x3FF00000 gives shift 20 and
    // max_ 1023. A zero mask is handled apart because its shift would be 32.
    explicit MaskChannel(std::uint32_t mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask == 0 ? 0 : mask >> shift_)
    {}
    std::uint8_t operator()(std::uint32_t pixel) const
    {
        if (max_ == 0)
            return 0;
        const std::uint64_t value = (pixel & mask_) >> shift_;
        if (max_ == 255)
            return static_cast<std::uint8_t>(value);
        // Rounds to nearest: with max_ 1023, 512 becomes (130560 + 511) / 1023 = 128. 64 bits are
        // needed since a wide field times 255 overflows 32.
        return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    int shift_;
    std::uint64_t max_;
};

}  // namespace

class PngRowWriter::Impl {
public:
    Impl(const Raster& format, const std::string& fileName, int level)
        : writer_(fileName), format_(CompatibleFormat(format, format.Width, format.Height)), alpha_(format.AlphaMask)
    {
        // Refused before OpenOrRaise, so the output is not opened for such a picture.
        if (format_.Empty())
            throw std::logic_error("PngRowWriter: a picture without pixels");
        OpenOrRaise(writer_);
        ctx_ = png::NewContext(SPNG_CTX_ENCODER);
        spng_set_png_stream(ctx_.get(), WriteToFile, &writer_);
        spng_ihdr ihdr{};
        ihdr.width = static_cast<std::uint32_t>(format_.Width);
        ihdr.height = static_cast<std::uint32_t>(format_.Height);
        const int bits = format_.BitsPerPixel;
        std::size_t channels = 3;
        if (bits <= 8) {
            ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
            ihdr.bit_depth = static_cast<std::uint8_t>(bits);
            // Filters rarely help indices; deflate alone packs them best.
            spng_set_option(ctx_.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
            // Zero marks a palette picture, whose row size below follows from the bits per pixel.
            channels = 0;
        } else {
            channels = bits == 32 && format_.AlphaMask != 0 ? 4 : 3;
            ihdr.color_type =
                static_cast<std::uint8_t>(channels == 4 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR);
            ihdr.bit_depth = 8;
        }
        Check(spng_set_ihdr(ctx_.get(), &ihdr));
        if (bits <= 8)
            SetPalette();
        spng_set_option(ctx_.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
        // Ten pixels take 5 bytes at 4 bits, 30 as RGB and 40 as RGBA. Raster padding is not
        // counted.
        pngRow_ = channels == 0 ? (static_cast<std::size_t>(format_.Width) * static_cast<std::size_t>(bits) + 7) / 8
                                : static_cast<std::size_t>(format_.Width) * channels;
        scratch_.resize(pngRow_);
        argb_.resize(bits == 16 ? static_cast<std::size_t>(format_.Width) : 0);
        // Options, header and palette have to be set by now, as encoding starts here. The finalize
        // flag makes libspng end the PNG stream with the last row, so Commit has nothing left to
        // encode.
        Check(spng_encode_image(ctx_.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    }

    void WriteRows(const Raster& rows, std::int32_t top, std::int32_t count)
    {
        // Checked before a row is encoded, so a refused call leaves the picture as it was.
        // Comparing count with rows.Height - top avoids overflow in top + count. Beyond the stride
        // the format isn't compared: rows must have the layout given to the constructor.
        if (top < 0 || count < 0 || rows.Stride != format_.Stride || count > rows.Height - top ||
            rows.Pixels.size() < static_cast<std::size_t>(top + count) * format_.Stride)
            throw std::logic_error("PngRowWriter: rows outside the raster given");
        if (count > format_.Height - written_)
            throw std::logic_error("PngRowWriter: more rows than the picture has");
        if (failed_)
            WriteFailed();
        for (std::int32_t y = top; y < top + count; ++y) {
            const int result = spng_encode_row(ctx_.get(), ToPngRow(rows, y), pngRow_);
            ++written_;
            // SPNG_EOI is expected with the last row, which is why written_ is raised first;
            // earlier it counts as an error.
            if (result != 0 && !(result == SPNG_EOI && written_ == format_.Height))
                Check(result);
        }
    }

    void Commit()
    {
        if (written_ != format_.Height)
            throw std::logic_error("PngRowWriter: Commit before all rows were written");
        if (failed_)
            WriteFailed();
        try {
            CommitOrRaise(writer_);
        } catch (...) {
            // Remembered so that a second Commit raises at once instead of trying the replacement
            // again.
            failed_ = true;
            throw;
        }
    }

private:
    void SetPalette()
    {
        spng_plte plte{};
        const std::size_t most = std::size_t{1} << format_.BitsPerPixel;
        // PNG wants at least one entry and at most as many as the depth can index. An empty table
        // gives one black entry from the zeroed struct; 20 colours at 4 bits are cut to 16.
        plte.n_entries = static_cast<std::uint32_t>(std::clamp<std::size_t>(format_.ColorTable.size(), 1, most));
        for (std::size_t i = 0; i < std::min(format_.ColorTable.size(), most); ++i)
            plte.entries[i] = spng_plte_entry{format_.ColorTable[i].Red, format_.ColorTable[i].Green,
                                              format_.ColorTable[i].Blue, 255};
        Check(spng_set_plte(ctx_.get(), &plte));
    }

    // Row y of rows as PNG holds it: indices as they are; RGB or RGBA bytes.
    const std::uint8_t* ToPngRow(const Raster& rows, std::int32_t y)
    {
        const std::uint8_t* in = rows.Row(y);
        // The result points either into scratch_, which the next call overwrites, or into rows
        // itself, so it must be used at once.
        std::uint8_t* out = scratch_.data();
        switch (format_.BitsPerPixel) {
        case 16:
            // The 16-bit masks may vary, so the row goes through 0xAARRGGBB first and is then
            // split into bytes.
            RowToArgb(rows, y, 0, format_.Width, argb_.data());
            for (std::size_t x = 0; x < argb_.size(); ++x) {
                out[3 * x] = static_cast<std::uint8_t>(argb_[x] >> 16);
                out[3 * x + 1] = static_cast<std::uint8_t>(argb_[x] >> 8);
                out[3 * x + 2] = static_cast<std::uint8_t>(argb_[x]);
            }
            return out;
        case 24:
            for (std::size_t i = 0; i < pngRow_; i += 3) {
                out[i] = in[i + 2];
                out[i + 1] = in[i + 1];
                out[i + 2] = in[i];
            }
            return out;
        case 32: {
            const bool alpha = alpha_ != 0;
            const MaskChannel red(format_.RedMask), green(format_.GreenMask), blue(format_.BlueMask), alpha8(alpha_);
            const std::size_t step = alpha ? 4 : 3;
            // Stops at pngRow_, which is Width times step, so the raster's padding is not read.
            for (std::size_t x = 0, o = 0; o < pngRow_; ++x, o += step) {
                const std::uint8_t* p = in + 4 * x;  // little-endian, as in a BMP file
                const std::uint32_t pixel =
                    p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
                out[o] = red(pixel);
                out[o + 1] = green(pixel);
                out[o + 2] = blue(pixel);
                if (alpha)
                    out[o + 3] = alpha8(pixel);
            }
            return out;
        }
        // Indices need no copy: raster and PNG both put the leftmost pixel in the highest bits.
        default: return in;
        }
    }

    [[noreturn]] void WriteFailed() const { RaiseWriteFailed(writer_); }

    void Check(int result)
    {
        if (result == 0)
            return;
        // Set before any of the throws below, so the failure is remembered whichever exception
        // leaves.
        failed_ = true;
        if (result == SPNG_EMEM)
            throw std::bad_alloc();
        if (result == SPNG_IO_ERROR || result == SPNG_EIO)
            WriteFailed();
        throw std::logic_error(std::string("PngRowWriter: ") + spng_strerror(result));
    }

    // Declared before ctx_ so that it outlives it; the context's stream points here.
    ReplacingFileWriter writer_;
    Raster format_;
    // For 32 bits this must be nonzero exactly when format_.AlphaMask is, because the row size
    // follows that mask and the step in ToPngRow follows this one.
    std::uint32_t alpha_;
    png::Context ctx_;
    std::size_t pngRow_ = 0;             // bytes of one row as PNG holds it
    std::vector<std::uint8_t> scratch_;  // one converted row
    std::vector<std::uint32_t> argb_;    // 16 bits: one row decoded
    std::int32_t written_ = 0;
    bool failed_ = false;
};

PngRowWriter::PngRowWriter(const Raster& format, const std::string& fileName, int level)
    : impl_(std::make_unique<Impl>(format, fileName, level))
{}

PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::WriteRows(const Raster& rows, std::int32_t top, std::int32_t count)
{
    impl_->WriteRows(rows, top, count);
}

void PngRowWriter::Commit() { impl_->Commit(); }

void WritePngFile(const Raster& raster, const std::string& fileName)
{
    // If writing throws, Commit is not reached and the target is not replaced.
    PngRowWriter writer(raster, fileName);
    writer.WriteRows(raster, 0, raster.Height);
    writer.Commit();
}

}  // namespace tesselvar
