/*
 * Writes a BMP file in parts: the headers once, ahead of the first rows, then rows from the bottom
 * of the picture up. The caller passes the parts in that order and ends with Commit, which demands
 * exactly as many rows as the format's height. After a failed write, failed_ keeps later calls
 * from writing more.
 */
#include "platform/Bmp.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "platform/ReplacingFileWriter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tesselvar {

class BmpRowWriter::Impl {
public:
    Impl(const Raster& format, const std::string& fileName)
        : writer_(fileName), headers_(BmpHeaders(format)), height_(std::max(format.Height, 0)), stride_(format.Stride)
    {
        OpenOrRaise(writer_);
        // One more than the rows, for the headers: a picture of 2 rows may send 3 pieces at once.
        pieces_.reserve(std::min<std::size_t>(static_cast<std::size_t>(height_), rowsPerWrite_) + 1);
    }

    void WriteRowsUpward(const Raster& rows, std::int32_t top, std::int32_t count)
    {
        // The count is compared with Height - top before top + count is formed, so that sum cannot
        // overflow.
        if (top < 0 || count < 0 || rows.Stride != stride_ || count > rows.Height - top ||
            rows.Pixels.size() < static_cast<std::size_t>(top + count) * stride_)
            throw std::logic_error("BmpRowWriter: rows outside the raster given");
        if (count > height_ - written_)
            throw std::logic_error("BmpRowWriter: more rows than the picture has");
        if (failed_)
            WriteFailed();
        if (count == 0)
            return;
        // A batch of rows a call, the headers with the first (a list of every row of a
        // tall, narrow picture would outweigh the picture).
        std::int32_t y = top + count - 1;
        do {
            if (!headersWritten_)
                pieces_.push_back({headers_.data(), headers_.size()});
            // The headers count towards the batch. With a limit of 1 the first pass sends them
            // alone, y stays put and the loop goes round again for the rows.
            for (; y >= top && pieces_.size() < rowsPerWrite_; --y)
                pieces_.push_back({rows.Row(y), stride_});
            Write();
        } while (y >= top);
        // Counted only once every batch is out, so a call that failed midway adds nothing.
        written_ += count;
    }

    void Commit()
    {
        if (written_ != height_)
            throw std::logic_error("BmpRowWriter: Commit before all rows were written");
        if (!headersWritten_) {  // a picture without rows
            pieces_.push_back({headers_.data(), headers_.size()});
            Write();
        }
        if (failed_)
            WriteFailed();
        try {
            CommitOrRaise(writer_);
        } catch (...) {
            // A second Commit then raises the write failure instead of trying again.
            failed_ = true;
            throw;
        }
    }

private:
    void Write()
    {
        const bool ok = writer_.WriteSpans(pieces_.data(), pieces_.size());
        // Emptied even on failure, as the pieces point into the caller's raster, which may not
        // outlive the call.
        pieces_.clear();
        headersWritten_ = true;
        if (!ok) {
            failed_ = true;
            WriteFailed();
        }
    }

    [[noreturn]] void WriteFailed() const { RaiseWriteFailed(writer_); }

    ReplacingFileWriter writer_;
    std::string headers_;
    std::int32_t height_;
    std::size_t stride_;
    std::int32_t written_ = 0;
    bool headersWritten_ = false;
    bool failed_ = false;  // a write failed: nothing more goes out, Commit() refuses
    // Never 0, or no row would fit a batch and the loop in WriteRowsUpward would not end.
    const std::size_t rowsPerWrite_ = std::max<std::size_t>(CurrentLimits().bmpRowsPerWrite, 1);
    std::vector<ReplacingFileWriter::ByteSpan> pieces_;
};

BmpRowWriter::BmpRowWriter(const Raster& format, const std::string& fileName)
    : impl_(std::make_unique<Impl>(format, fileName))
{}

BmpRowWriter::~BmpRowWriter() = default;

void BmpRowWriter::WriteRowsUpward(const Raster& rows, std::int32_t top, std::int32_t count)
{
    impl_->WriteRowsUpward(rows, top, count);
}

void BmpRowWriter::Commit() { impl_->Commit(); }

}  // namespace tesselvar
