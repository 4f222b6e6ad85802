#include "platform/Files.h"

#include "platform/Errors.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <share.h>
#include <windows.h>
#else
#include "platform/VectorIo.h"

#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tesselvar {

namespace {

fs::path PathOf(const std::string& fileName)
{
    return fs::path(std::u8string(fileName.begin(), fileName.end()));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::FILE* OpenFile(const std::string& fileName, const char* mode)
{
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfsopen(PathOf(fileName).c_str(), wideMode.c_str(), _SH_DENYNO);
#else
    return std::fopen(fileName.c_str(), mode);
#endif
}

bool FileExists(const std::string& fileName)
{
    std::error_code ec;
    return fs::is_regular_file(PathOf(fileName), ec);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName)
{
    std::error_code ec;
    if (fs::is_directory(PathOf(fileName), ec))
        throw InOutError(ErrorCode::AccessDenied);
    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(fileName, "rb"));
    if (!file)
        RaiseLastInOutError();
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        RaiseLastInOutError();
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        RaiseLastInOutError();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!data.empty()) {
        const std::size_t got = std::fread(data.data(), 1, data.size(), file.get());
        if (got != data.size()) {
            if (std::ferror(file.get()))
                RaiseLastInOutError();
            throw InOutError(ErrorCode::ReadBeyondEnd);
        }
    }
    if (std::fclose(file.release()) != 0)
        RaiseLastInOutError();
    return data;
}

RecordFileReader::RecordFileReader(const std::string& fileName, std::size_t recordSize) : recordSize_(recordSize)
{
    std::error_code ec;
    if (fs::is_directory(PathOf(fileName), ec))
        throw InOutError(ErrorCode::AccessDenied);
    file_ = OpenFile(fileName, "rb");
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
    if (got != 0)
        throw InOutError(ErrorCode::ReadBeyondEnd);
    return false;
}

void RecordFileReader::Close()
{
    std::FILE* file = file_;
    file_ = nullptr;
    if (file && std::fclose(file) != 0)
        RaiseLastInOutError();
}

ReplacingFileWriter::ReplacingFileWriter(std::string target) : target_(std::move(target)) {}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

bool ReplacingFileWriter::Open()
{
    std::error_code ec;
    const fs::path target = PathOf(target_);
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            return false;
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
            return false;
    }
    temporary_ = target_ + ".tesselvar-new";
    file_ = OpenFile(temporary_, "wb");
    if (!file_)
        return false;
    static constexpr std::size_t BufferSize = 1 << 16;
    std::setvbuf(file_, nullptr, _IOFBF, BufferSize);
    return true;
}

bool ReplacingFileWriter::Write(const void* data, std::size_t size)
{
    if (!file_ || failed_)
        return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size)
        failed_ = true;
    return !failed_;
}

bool ReplacingFileWriter::WriteSpans(const ByteSpan* spans, std::size_t count)
{
    if (!file_ || failed_)
        return false;
#ifdef _WIN32
    for (std::size_t i = 0; i < count && !failed_; ++i)
        Write(spans[i].data, spans[i].size);
#else
    // Straight from the callers' buffers.
    if (std::fflush(file_) != 0) {
        failed_ = true;
        return false;
    }
    const int fd = fileno(file_);
    if (!TransferSpans(spans, count, [fd](const iovec* pieces, int n) { return ::writev(fd, pieces, n); }))
        failed_ = true;
#endif
    return !failed_;
}

bool ReplacingFileWriter::Commit()
{
    if (!file_ || failed_)
        return false;
    const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed)
        return false;
    std::error_code ec;
    const fs::path target = PathOf(target_);
    const fs::path temporary = PathOf(temporary_);
    const fs::file_status old = fs::status(target, ec);
    if (fs::exists(old))
        fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec)
        return false;
    temporary_.clear();
    return true;
}

void ReplacingFileWriter::Discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(PathOf(temporary_), ec);
        temporary_.clear();
    }
}

}  // namespace tesselvar
