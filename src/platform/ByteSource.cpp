#include "platform/ByteSource.h"

#include "platform/FileOffsets.h"

#include <cstring>

#ifndef _WIN32
#include "platform/VectorIo.h"

#include <unistd.h>
#endif

namespace tesselvar {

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
    const std::int64_t length = FileLength(file_);
    size_ = length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

bool FileSource::Read(void* out, std::size_t size) { return std::fread(out, 1, size, file_) == size; }

bool FileSource::ReadSpans(const ReadSpan* spans, std::size_t count)
{
#ifdef _WIN32
    return ByteSource::ReadSpans(spans, count);
#else
    // The rows of a big picture: read past the stream's buffer, up to IOV_MAX pieces a call,
    // from where the stream stands; the stream is then moved past what was read.
    const std::int64_t start = TellFile(file_);
    if (start < 0)
        return false;
    const int fd = fileno(file_);
    std::int64_t offset = start;
    const bool read = TransferSpans(spans, count, [fd, &offset](const iovec* pieces, int n) {
        const ssize_t got = ::preadv(fd, pieces, n, static_cast<off_t>(offset));
        if (got > 0)
            offset += got;
        return got;  // 0: the file ends before the spans do
    });
    return read && SeekFile(file_, offset);
#endif
}

bool FileSource::Seek(std::uint64_t offset)
{
    return offset <= size_ && SeekFile(file_, static_cast<std::int64_t>(offset));
}

}  // namespace tesselvar
