// Scattered reads and gathered writes of many pieces (the rows of a big picture)
// straight between a file and memory. POSIX systems only.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselvar {

// Moves the count spans (anything with data and size) through transfer, a call like
// readv or writev that takes pieces and returns the bytes it moved or -1: IOV_MAX
// pieces a call, going on after a call that moved only part of them. False when a
// call fails or moves nothing before every span is done.
template <class Span, class Transfer>
bool TransferSpans(const Span* spans, std::size_t count, Transfer transfer)
{
    std::vector<iovec> pieces;
    pieces.reserve(std::min<std::size_t>(count, IOV_MAX));
    for (std::size_t next = 0; next < count;) {
        pieces.clear();
        for (; next < count && pieces.size() < IOV_MAX; ++next)
            if (spans[next].size != 0)
                pieces.push_back(
                    iovec{const_cast<void*>(static_cast<const void*>(spans[next].data)), spans[next].size});
        std::size_t first = 0;
        while (first < pieces.size()) {
            const ssize_t moved = transfer(pieces.data() + first, static_cast<int>(pieces.size() - first));
            if (moved < 0 && errno == EINTR)
                continue;
            if (moved <= 0)
                return false;
            // Skip what went; a piece moved in part goes on from where it stopped.
            auto left = static_cast<std::size_t>(moved);
            while (first < pieces.size() && left >= pieces[first].iov_len)
                left -= pieces[first++].iov_len;
            if (left != 0) {
                pieces[first].iov_base = static_cast<std::uint8_t*>(pieces[first].iov_base) + left;
                pieces[first].iov_len -= left;
            }
        }
    }
    return true;
}

}  // namespace tesselvar
