// What the fuzzers share: the limits lowered, a scratch folder for the files they
// write, and a finding that stops the run with a message.
#pragma once

#include "platform/Limits.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tesselvar::fuzz {

// The limits every fuzzer (and its replay) runs with: small enough that one input costs
// microseconds, not the milliseconds a 64 MiB raster or a 1 MiB batch costs, and that the
// readers' chunked and batched paths (RLE refills, rows read and written a few per call,
// index table blocks) turn over within one small input.
inline InputLimits LoweredLimits()
{
    InputLimits limits;
    limits.rleBytesPerFileByte = 16;
    limits.rleRasterFloor = 16 * 1024;
    limits.rleChunkBytes = 300;  // just over the longest command
    limits.settingsFileBytes = 256 * 1024;
    limits.bmpRowsPerRead = 3;
    limits.bmpRowsPerWrite = 3;
    limits.reservedPairs = 16;
    limits.copyBatchPairs = 5;
    limits.indexBlockBytes = 16;
    limits.indexGapBytes = 8;
    limits.pngChunkBytes = 16 * 1024;
    limits.pngChunkCacheBytes = 64 * 1024;
    return limits;
}

inline const ScopedLimits Lowered(LoweredLimits());

// A folder of this process under $TMPDIR (else /tmp), removed at exit.
inline const std::filesystem::path& ScratchDir()
{
    static const std::filesystem::path dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path path =
            std::filesystem::path(base && *base ? base : "/tmp") / ("tesselvar-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return path;
    }();
    return dir;
}

inline std::string ScratchFile(const std::string& name) { return (ScratchDir() / name).string(); }

inline void WriteFile(const std::string& fileName, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f || (size != 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", fileName.c_str());
        std::abort();
    }
}

// A property that does not hold: reported as a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void Finding(const std::string& what)
{
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Takes small numbers off the front of the input; zeros once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
    // An integer from low to high, both included.
    int Range(int low, int high) { return low + Next() % (high - low + 1); }
    const std::uint8_t* Rest() const { return data_ + position_; }
    std::size_t RestSize() const { return size_ - position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace tesselvar::fuzz
