// File access shared by the readers and writers: existence test, whole-file
// reads that raise the file errors, and replace-by-rename writes (ReplacingFileWriter.h).
//
// Every reader opens only regular files: a folder, FIFO, device or socket is
// refused at once, without waiting for a writer and without reading from it.
#pragma once

#include "platform/Errors.h"
#include "platform/ReplacingFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tesselvar {

// Opens a file named in UTF-8 with fopen semantics; nullptr on failure (errno set).
std::FILE* OpenFile(const std::string& fileName, const char* mode);

// Opens an existing regular file for reading (binary, shared access) without
// blocking. nullptr on failure, the system's last error set; a folder, FIFO,
// device or socket is refused as access denied, without being read.
std::FILE* OpenRegularFile(const std::string& fileName);

// True when fileName names an existing file that is not a folder.
bool FileExists(const std::string& fileName);

// What tells whether a file was changed or replaced since it was looked at: whether it
// exists, its identity (device and file number; 0 where the system gives none), its
// length and its last write time. Links are followed.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const std::string& fileName);

// True when the two names stand for one file, however they are spelled: symbolic
// links followed, hard links and "." or ".." seen through. Names of files still to
// be made are compared as the places they would be made at.
bool SameFile(const std::string& first, const std::string& second);

// A regular file opened read-only with shared access, read in pieces.
// Raises InOutError: the system's number when open, size, seek, read or close
// fails (AccessDenied for what is not a regular file), ReadBeyondEnd when a
// read delivers fewer bytes than asked for.
class FileReader {
public:
    explicit FileReader(const std::string& fileName);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::uint64_t Size() const { return size_; }
    // Reads exactly size bytes from offset.
    void ReadAt(std::uint64_t offset, void* out, std::size_t size);
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

// A file that is longer than a reader takes.
class FileTooLarge : public Error {
public:
    FileTooLarge(std::uint64_t size, std::uint64_t limit);
    std::uint64_t Size() const noexcept { return size_; }

private:
    std::uint64_t size_;
};

// Reads the whole file, opened read-only, in one read into a buffer of its exact
// size. Raises the errors of FileReader, and FileTooLarge, before allocating,
// for a file of more than maxSize bytes.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t maxSize = UINT64_MAX);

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
