/*
 * Opens, compares, stamps and reads files for the rest of the program. FileReader and
 * RecordFileReader both open through OpenRegularFile, which leaves the system's last error set for
 * RaiseLastInOutError to throw. ReadWholeFile is a FileReader used once: check the size, allocate,
 * read from offset 0, close. Both readers own their stream, and Close differs from the destructor
 * in that it reports a failing close.
 */
#include "platform/Files.h"

#include "platform/Errors.h"
#include "platform/FileOffsets.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include "platform/VectorIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tesselvar {

std::FILE* OpenFile(const std::string& fileName, const char* mode)
{
#ifdef _WIN32
    // The mode is widened character by character, which is enough for the plain ASCII modes of
    // fopen.
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfsopen(PathFromUtf8(fileName).c_str(), wideMode.c_str(), _SH_DENYNO);
#else
    return std::fopen(fileName.c_str(), mode);
#endif
}

std::FILE* OpenRegularFile(const std::string& fileName)
{
#ifdef _WIN32
    std::error_code ec;
    const fs::file_status status = fs::status(PathFromUtf8(fileName), ec);
    // An error from status is not reported here; the open below then fails or succeeds by itself
    // and sets the error.
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::FILE* file = OpenFile(fileName, "rb");
    if (!file)
        return nullptr;
    // A device name (CON, COM1) or a pipe opens as something other than a disk file.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        std::fclose(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
#else
    // Tested before opening, so that a device is never opened; opened without
    // blocking and tested again, in case a FIFO took the file's place meanwhile.
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0)
        return nullptr;
    if (!S_ISREG(status.st_mode)) {
        // Either value is mapped to AccessDenied by InOutCodeFromSystem; without setting errno the
        // caller would throw a stale error.
        errno = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
        return nullptr;
    }
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The error comes in by value before close runs, so a close that changes errno cannot hide the
    // real cause.
    const auto refuse = [fd](int error) -> std::FILE* {
        ::close(fd);
        errno = error;
        return nullptr;
    };
    if (::fstat(fd, &status) != 0)
        return refuse(errno);
    if (!S_ISREG(status.st_mode))
        return refuse(EACCES);
    // Non-blocking mode was wanted for the open alone; the flag is cleared so that the stream
    // reads in the ordinary way.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(errno);
    // On success the stream owns fd and fclose closes it; on failure fd is still ours, so refuse
    // closes it.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        return refuse(errno);
    return file;
#endif
}

bool FileExists(const std::string& fileName)
{
    // With an error code given, a path that cannot be examined counts as missing instead of
    // raising.
    std::error_code ec;
    return fs::is_regular_file(PathFromUtf8(fileName), ec);
}

FileStamp StampOf(const std::string& fileName)
{
    FileStamp stamp;
#ifdef _WIN32
    std::error_code ec;
    const fs::path path = PathFromUtf8(fileName);
    const auto size = fs::file_size(path, ec);
    if (ec)
        return stamp;
    const auto modified = fs::last_write_time(path, ec);
    if (ec)
        return stamp;
    // Set only after both queries succeed, so a file that vanishes between them yields the stamp
    // of a missing file.
    stamp.exists = true;
    stamp.size = size;
    stamp.modified = static_cast<std::int64_t>(modified.time_since_epoch().count());
#else
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.file = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
#endif
    return stamp;
}

bool SameFile(const std::string& first, const std::string& second)
{
    const fs::path a = PathFromUtf8(first);
    const fs::path b = PathFromUtf8(second);
    std::error_code ec;
    // equivalent compares the files themselves but needs them to exist; if either is missing, the
    // full paths are compared instead.
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    const fs::path fullA = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec)
        return false;
    const fs::path fullB = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && fullA == fullB;
}

FileReader::FileReader(const std::string& fileName)
{
    file_ = OpenRegularFile(fileName);
    if (!file_)
        RaiseLastInOutError();
    const std::int64_t end = FileLength(file_);
    if (end < 0)
        RaiseLastInOutError();
    size_ = static_cast<std::uint64_t>(end);
}

FileReader::~FileReader()
{
    if (file_)
        std::fclose(file_);
}

void FileReader::ReadAt(std::uint64_t offset, void* out, std::size_t size)
{
    // Returning early also allows a null out, which an empty vector's data() may be.
    if (size == 0)
        return;
    // The range is tested first because a larger offset would turn negative in the cast.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        !SeekFile(file_, static_cast<std::int64_t>(offset)))
        RaiseLastInOutError();
    const std::size_t got = std::fread(out, 1, size, file_);
    if (got != size) {
        // A short read has two causes: a device error, which raises the system's number, or simply
        // the end of the file.
        if (std::ferror(file_))
            RaiseLastInOutError();
        throw InOutError(ErrorCode::ReadBeyondEnd);
    }
}

void FileReader::Close()
{
    std::FILE* file = file_;
    // Cleared before fclose, so the destructor does not close the stream a second time when a
    // failed close raises.
    file_ = nullptr;
    if (file && std::fclose(file) != 0)
        RaiseLastInOutError();
}

FileTooLarge::FileTooLarge(std::uint64_t size, std::uint64_t limit)
    : Error("The file is " + std::to_string(size) + " bytes long, more than the " + std::to_string(limit) +
            " bytes that are read"),
      size_(size)
{}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t maxSize)
{
    FileReader file(fileName);
    // The limit itself is still allowed. The second test matters where size_t is 32 bits, since
    // the size is cast to it below.
    if (file.Size() > maxSize || file.Size() > std::numeric_limits<std::size_t>::max())
        throw FileTooLarge(file.Size(), std::min<std::uint64_t>(maxSize, std::numeric_limits<std::size_t>::max()));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(file.Size()));
    file.ReadAt(0, data.data(), data.size());
    file.Close();
    return data;
}

RecordFileReader::RecordFileReader(const std::string& fileName, std::size_t recordSize) : recordSize_(recordSize)
{
    file_ = OpenRegularFile(fileName);
    if (!file_)
        RaiseLastInOutError();
}

RecordFileReader::~RecordFileReader()
{
    if (file_)
        std::fclose(file_);
}

bool RecordFileReader::Next(std::uint8_t* record)
{
    const std::size_t got = std::fread(record, 1, recordSize_, file_);
    if (got == recordSize_)
        return true;
    if (std::ferror(file_))
        RaiseLastInOutError();
    // With 10-byte records, a 20-byte file gives two records and then false; a 25-byte file gives
    // two and then raises, as 5 bytes are left over.
    if (got != 0)
        throw InOutError(ErrorCode::ReadBeyondEnd);
    return false;
}

void RecordFileReader::Close()
{
    std::FILE* file = file_;
    // file_ is null from here on, so Next must not be called after Close.
    file_ = nullptr;
    if (file && std::fclose(file) != 0)
        RaiseLastInOutError();
}

}  // namespace tesselvar
