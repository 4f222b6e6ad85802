// File access shared by the readers and writers: existence test, whole-file
// reads that raise the file errors, and replace-by-rename writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tesselvar {

// Opens a file named in UTF-8 with fopen semantics; nullptr on failure (errno set).
std::FILE* OpenFile(const std::string& fileName, const char* mode);

// True when fileName names an existing file that is not a folder.
bool FileExists(const std::string& fileName);

// Reads the whole file, opened read-only, in one read into a buffer of its exact
// size. Raises InOutError: the system's number when open, size or read fails,
// ReadBeyondEnd when the read delivers fewer bytes than the size.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName);

// Reads a file of fixed-size records in order, opened read-only with shared access.
// Raises InOutError: the system's number when open, read or close fails,
// ReadBeyondEnd when the file ends inside a record. A folder is refused as AccessDenied.
class RecordFileReader {
public:
    RecordFileReader(const std::string& fileName, std::size_t recordSize);
    ~RecordFileReader();
    RecordFileReader(const RecordFileReader&) = delete;
    RecordFileReader& operator=(const RecordFileReader&) = delete;

    // Fills record with the next whole record; false at the end of the file.
    bool Next(std::uint8_t* record);
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::size_t recordSize_;
};

// Writes a file by way of a temporary file beside it, renamed over the target
// by Commit(). Until then the old file stays as it was; a writer destroyed
// without a successful Commit() removes its temporary file.
// A target that exists without write permission is refused like a locked file.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(std::string target);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    bool Open();                                  // false: the file cannot be created
    bool Write(const void* data, std::size_t size);  // false: the write failed
    // Writes the pieces in order without copying them first (rows of a big picture).
    struct ByteSpan {
        const void* data;
        std::size_t size;
    };
    bool WriteSpans(const ByteSpan* spans, std::size_t count);
    bool Commit();                                // false: flushing or renaming failed
    const std::string& Target() const { return target_; }

private:
    void Discard();
    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace tesselvar
