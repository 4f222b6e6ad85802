#include "platform/Files.h"

#include "platform/Errors.h"
#include "platform/Utf8Path.h"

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

std::FILE* OpenFile(const std::string& fileName, const char* mode)
{
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfsopen(PathFromUtf8(fileName).c_str(), wideMode.c_str(), _SH_DENYNO);
#else
    return std::fopen(fileName.c_str(), mode);
#endif
}

bool FileExists(const std::string& fileName)
{
    std::error_code ec;
    return fs::is_regular_file(PathFromUtf8(fileName), ec);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName)
{
    std::error_code ec;
    if (fs::is_directory(PathFromUtf8(fileName), ec))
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
    if (fs::is_directory(PathFromUtf8(fileName), ec))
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

}  // namespace tesselvar
