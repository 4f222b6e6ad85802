/*
 * Gives a BMP file's rows one or a few at a time in file order, so a caller need not hold the
 * whole picture. Opening reads and checks the headers; from then on index_ counts the rows given
 * or passed over. Uncompressed rows are read where the source stands, with a seek only after a
 * skip. RLE rows come from a decoder that keeps its own place, so it and index_ must advance
 * together.
 */
#include "platform/BmpLayout.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/SystemCauses.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tesselvar {

namespace {
// The size was checked against the file when it was opened.
constexpr const char* ChangedWhileRead = "The file ends early: it was made shorter while it was read";
}  // namespace

class BmpRowReader::Impl {
public:
    explicit Impl(const std::string& fileName) : file_(OpenRegularFile(fileName))
    {
        if (!file_)
            throw Error(Messages::CannotOpenFile(fileName), OpenCause(LastSystemError()));
        source_.emplace(file_.get());
        layout_ = bmp::NamingFile(fileName, [this] { return bmp::ReadBmpFormat(*source_, format_); });
        // Must follow ReadBmpFormat, which leaves the source at the pixel data where the decoder
        // starts. Whether rle_ is set decides the path in the methods below.
        if (layout_.Rle())
            rle_.emplace(*source_, layout_.RleDataSize(), format_.Width, format_.Height, format_.BitsPerPixel,
                         format_.Stride);
    }

    const Raster& Format() const { return format_; }
    bool TopDown() const { return layout_.topDown; }

    // The picture row that the next read gives, counted from the top, or -1 after the last. With 5
    // rows bottom-up it runs 4, 3, 2, 1, 0, then -1.
    std::int32_t NextRow() const
    {
        if (index_ >= layout_.height)
            return -1;
        return static_cast<std::int32_t>(layout_.topDown ? index_ : layout_.height - 1 - index_);
    }

    void ReadRow(std::uint8_t* row)
    {
        if (index_ >= layout_.height)
            throw std::logic_error("BmpRowReader::ReadRow past the last row");
        if (rle_) {
            rle_->DecodeRow(row);
        } else {
            const std::size_t stride = format_.Stride;
            const std::uint64_t offset = static_cast<std::uint64_t>(index_) * stride;
            // Only the last row may be cut short; the size check has made sure of that.
            const auto bytes = static_cast<std::size_t>(std::min<std::uint64_t>(stride, layout_.Available() - offset));
            // Without a skip the source already stands at this row, so rows read in sequence need
            // no seek.
            if (seek_ && !source_->Seek(layout_.pixelOffset + offset))
                bmp::ReadError(ChangedWhileRead);
            seek_ = false;
            if (!source_->Read(row, bytes))
                bmp::ReadError(ChangedWhileRead);
            // Clears the padding the file lacks, so the caller gets a full stride whatever the
            // buffer held.
            std::memset(row + bytes, 0, stride - bytes);
        }
        ++index_;
    }

    void ReadRows(std::uint8_t* const* rows, std::int32_t count)
    {
        if (count <= 0)
            return;
        // Asking for more rows than are left also goes this way: the remaining rows are filled,
        // then ReadRow throws.
        if (rle_ || count > layout_.height - index_ || index_ + count == layout_.height) {
            // RLE rows decode one by one; the file's last row may be cut short.
            for (std::int32_t i = 0; i < count; ++i)
                ReadRow(rows[i]);
            return;
        }
        const std::size_t stride = format_.Stride;
        if (seek_ && !source_->Seek(layout_.pixelOffset + static_cast<std::uint64_t>(index_) * stride))
            bmp::ReadError(ChangedWhileRead);
        seek_ = false;
        spans_.clear();
        for (std::int32_t i = 0; i < count; ++i)
            spans_.push_back({rows[i], stride});
        if (!source_->ReadSpans(spans_.data(), spans_.size()))
            bmp::ReadError(ChangedWhileRead);
        index_ += count;
    }

    void SkipRows(std::int32_t count)
    {
        // A negative count skips nothing and a large one stops at the end, so unlike ReadRow this
        // does not throw there.
        const std::int64_t skip = std::clamp<std::int64_t>(count, 0, layout_.height - index_);
        if (!rle_) {
            index_ += skip;
            // Only noted here, so several skips in a row cost one seek at the next read, and a
            // skip to the end costs none.
            seek_ = seek_ || skip > 0;
            return;
        }
        // Where an RLE row starts is known only by going through the commands before it, so the
        // decoder has to pass over them itself.
        rle_->SkipRows(skip);
        index_ += skip;
    }

private:
    // The order matters: source_ uses file_ and rle_ refers to source_, and members are destroyed
    // from last to first.
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::optional<FileSource> source_;
    Raster format_;
    bmp::BmpLayout layout_;
    std::optional<bmp::RleDecoder> rle_;
    std::vector<ByteSource::ReadSpan> spans_;
    std::int64_t index_ = 0;  // rows given or passed over, in file order
    bool seek_ = false;       // rows were passed over: the next read seeks
};

BmpRowReader::BmpRowReader(const std::string& fileName) : impl_(std::make_unique<Impl>(fileName)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
BmpRowReader::~BmpRowReader() = default;

const Raster& BmpRowReader::Format() const { return impl_->Format(); }
bool BmpRowReader::TopDown() const { return impl_->TopDown(); }
std::int32_t BmpRowReader::NextRow() const { return impl_->NextRow(); }
void BmpRowReader::ReadRow(std::uint8_t* row) { impl_->ReadRow(row); }
void BmpRowReader::ReadRows(std::uint8_t* const* rows, std::int32_t count) { impl_->ReadRows(rows, count); }
void BmpRowReader::SkipRows(std::int32_t count) { impl_->SkipRows(count); }

}  // namespace tesselvar
