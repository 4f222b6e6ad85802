#include "platform/BmpLayout.h"
#include "platform/Limits.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace tesselvar::bmp {

namespace {

// The most one command takes: two bytes, then an absolute run of 255 bytes and its padding.
constexpr std::size_t LongestCommand = 2 + 256;

}  // namespace

RleDecoder::RleDecoder(ByteSource& source, std::uint64_t dataSize, std::int32_t width, std::int32_t height, int bits,
                       std::size_t stride)
    : source_(source), unread_(dataSize), buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(
                                              dataSize, std::max(CurrentLimits().rleChunkBytes, LongestCommand)))),
      width_(width), height_(height), bits_(bits), stride_(stride)
{}

void RleDecoder::DecodeRow(std::uint8_t* row)
{
    std::memset(row, 0, stride_);
    while (!finished_ && r_ == next_)
        Step(row);
    ++next_;
}

void RleDecoder::SkipRows(std::int64_t count)
{
    const std::int64_t target = next_ + std::max<std::int64_t>(count, 0);
    while (next_ < target) {
        if (finished_ || r_ > next_) {
            // Rows the data does not reach, or that a delta passed over: nothing to decode.
            next_ = finished_ ? target : std::min(r_, target);
            continue;
        }
        while (!finished_ && r_ == next_)
            Step(nullptr);
        ++next_;
    }
}

void RleDecoder::Fill(std::size_t wanted)
{
    if (end_ - position_ >= wanted || unread_ == 0)
        return;
    std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
    end_ -= position_;
    position_ = 0;
    const auto more = static_cast<std::size_t>(std::min<std::uint64_t>(unread_, buffer_.size() - end_));
    if (!source_.Read(buffer_.data() + end_, more))
        ReadError(std::string(EndsEarly) + " inside its RLE data");
    end_ += more;
    unread_ -= more;
}

void RleDecoder::Step(std::uint8_t* row)
{
    // Buffered: the whole command, or everything that is left of the data.
    Fill(LongestCommand);
    const std::uint8_t* data = buffer_.data() + position_;
    const std::size_t n = end_ - position_;
    if (n < 2 || r_ >= height_) {
        finished_ = true;
        return;
    }
    const std::uint8_t count = data[0];
    const std::uint8_t value = data[1];
    std::size_t p = 2;
    const auto put = [&](int index) {
        if (row && x_ < width_)
            SetIndex(row, static_cast<std::int32_t>(x_), bits_, index);
        ++x_;
    };
    if (count > 0) {
        if (bits_ == 8 && x_ < width_) {
            const std::int64_t fill = std::min<std::int64_t>(count, width_ - x_);
            if (row)
                std::memset(row + x_, value, static_cast<std::size_t>(fill));
            x_ += count;
        } else if (bits_ == 8) {
            x_ += count;
        } else {
            if (!row) {
                x_ += count;
            } else {
                for (int i = 0; i < count && x_ < width_; ++i)
                    put((i & 1) ? (value & 0x0F) : (value >> 4));
                if (x_ >= width_)
                    x_ += count;  // the rest of the run falls beyond the row
            }
        }
    } else if (value == 0) {  // end of line
        x_ = 0;
        ++r_;
    } else if (value == 1) {  // end of bitmap
        finished_ = true;
    } else if (value == 2) {  // delta: right and up, that is forward in the file
        if (p + 2 > n) {
            finished_ = true;
        } else {
            x_ += data[p];
            r_ += data[p + 1];
            p += 2;
        }
    } else {  // absolute run of `value` pixels, padded to a whole word
        const std::size_t bytes = bits_ == 8 ? value : (value + 1u) / 2;
        const std::size_t available = std::min(bytes, n - p);
        if (!row) {
            x_ += value;
        } else if (bits_ == 8) {
            for (std::size_t i = 0; i < available; ++i)
                put(data[p + i]);
        } else {
            for (std::size_t i = 0; i < value && i / 2 < available; ++i)
                put((i & 1) ? (data[p + i / 2] & 0x0F) : (data[p + i / 2] >> 4));
        }
        if (available < bytes)
            finished_ = true;
        p += (bytes + 1) & ~std::size_t{1};
    }
    position_ += std::min(p, n);  // padding missing at the very end of the data ends it
}

}  // namespace tesselvar::bmp
