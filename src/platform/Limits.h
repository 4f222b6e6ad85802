// The limits that a hostile or huge input meets, in one place, each with its reason.
// The program reads them through CurrentLimits(); a test lowers one with ScopedLimits
// instead of building an input as large as the real limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesselvar {

struct InputLimits {
    // An RLE picture can claim a huge raster in a few bytes (a byte pair encodes up to
    // 255 pixels, a delta skips whole rows): its raster may have at most this many bytes
    // per byte of the file...
    std::uint64_t rleBytesPerFileByte = 1024;
    // ...unless it is no larger than this, which any real picture of that file size is.
    std::uint64_t rleRasterFloor = std::uint64_t{64} << 20;
    // The RLE decoder reads its data through a buffer of this many bytes, however much
    // data the header claims (at least one whole command, 258 bytes, is buffered).
    std::size_t rleChunkBytes = 64 * 1024;
    // A settings file is read whole; a longer one is refused unread.
    std::uint64_t settingsFileBytes = std::uint64_t{16} << 20;
    // Rows of a BMP file read in one scattered call: bounds the list of pieces kept for
    // a picture of any height (the rows themselves are the raster's). At least 1.
    std::size_t bmpRowsPerRead = 1024;
    // Pairs reserved before a walk: a profile that claims a huge map costs memory only
    // as its pairs come, past this many.
    std::uint64_t reservedPairs = std::uint64_t{1} << 24;
    // The index table's useful entries, when its columns are held only in part, are read
    // in blocks of at most this many bytes and picked from them; a run of entries further
    // than indexGapBytes from the last one begins a block of its own.
    std::size_t indexBlockBytes = std::size_t{1} << 20;
    std::size_t indexGapBytes = 4096;
    // Pairs gathered before tiles-to-map in memory makes their copies, row of cells by row.
    std::size_t copyBatchPairs = std::size_t{1} << 16;
    // Rows of a BMP file written in one gathered call: bounds the list of pieces kept for
    // a picture of any height. At least 1.
    std::size_t bmpRowsPerWrite = 1024;
    // A PNG file's ancillary chunks are kept by the decoder: each may hold at most this
    // many bytes, all of them together the second number.
    std::size_t pngChunkBytes = std::size_t{8} << 20;
    std::size_t pngChunkCacheBytes = std::size_t{32} << 20;
};

// The limits in force.
const InputLimits& CurrentLimits();

// For tests: other limits while it lives, the previous ones again after.
class ScopedLimits {
public:
    explicit ScopedLimits(const InputLimits& limits);
    ~ScopedLimits();
    ScopedLimits(const ScopedLimits&) = delete;
    ScopedLimits& operator=(const ScopedLimits&) = delete;

private:
    InputLimits previous_;
};

}  // namespace tesselvar
