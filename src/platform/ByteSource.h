// Bytes read in order from a file or from memory: what the BMP reader reads from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tesselvar {

class ByteSource {
public:
    struct ReadSpan {
        void* data;
        std::size_t size;
    };

    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly size bytes at the current position; false when fewer remain.
    virtual bool Read(void* out, std::size_t size) = 0;
    // Reads the spans one after another, each exactly; false when fewer bytes remain.
    virtual bool ReadSpans(const ReadSpan* spans, std::size_t count);
    // Moves to an absolute offset within the source.
    virtual bool Seek(std::uint64_t offset) = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(void* out, std::size_t size) override;
    bool Seek(std::uint64_t offset) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Reads from an open file, which it does not close.
class FileSource final : public ByteSource {
public:
    explicit FileSource(std::FILE* file);
    std::uint64_t Size() const override { return size_; }
    bool Read(void* out, std::size_t size) override;
    bool ReadSpans(const ReadSpan* spans, std::size_t count) override;  // scattered reads, straight into the spans
    bool Seek(std::uint64_t offset) override;

private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
};

}  // namespace tesselvar
