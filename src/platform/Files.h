// File access shared by the readers and writers: existence test, whole-file
// reads that raise the file errors, and replace-by-rename writes (ReplacingFileWriter.h).
#pragma once

#include "platform/ReplacingFileWriter.h"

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

}  // namespace tesselvar
