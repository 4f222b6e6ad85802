// The replacing writer's file calls on Windows.
#ifdef _WIN32

#include "platform/ReplacingFileWriter.h"
#include "platform/TempFiles.h"

#include <windows.h>

#include <algorithm>

namespace tesselvar {

namespace {

constexpr int NameAttempts = 100;

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The full path in the form that takes names past MAX_PATH ("\\?\C:\..." or "\\?\UNC\server\...").
std::wstring LongFullPath(const std::wstring& path)
{
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return {};
    std::wstring full(length, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (got == 0 || got >= length)
        return {};
    full.resize(got);
    if (full.rfind(LR"(\\?\)", 0) == 0)
        return full;
    if (full.rfind(LR"(\\)", 0) == 0)
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

// The path of the file an open handle names, links followed; empty on failure.
std::wstring FinalPath(HANDLE handle)
{
    const DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
        return {};
    std::wstring path(length, L'\0');
    const DWORD got = GetFinalPathNameByHandleW(handle, path.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (got == 0 || got >= length)
        return {};
    path.resize(got);
    return path;
}

bool SetDeleteOnClose(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

void ReplacingFileWriter::UseUnnamedTemporaryFiles(bool) {}

bool ReplacingFileWriter::OpenFile()
{
    const std::wstring path = LongFullPath(Wide(target_));
    if (path.empty())
        return false;

    // An existing target: follow its links to the file, which must be a writable plain file.
    HANDLE existing = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(existing, &info) != 0;
        finalPath_ = FinalPath(existing);
        CloseHandle(existing);
        if (!known || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
            return false;
        if (finalPath_.empty())
            finalPath_ = path;
        hadTarget_ = true;
    } else {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return false;
        finalPath_ = path;
    }
    const std::size_t slash = finalPath_.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 == finalPath_.size())
        return false;
    const std::wstring folder = finalPath_.substr(0, slash + 1);

    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        char name[TemporaryNameCapacity];
        MakeTemporaryName(name);
        temporary_ = folder + std::wstring(name, name + std::char_traits<char>::length(name));
        HANDLE file = CreateFileW(temporary_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            file_ = file;
            // Marked for deletion until Commit(): a killed program leaves nothing behind.
            deleteOnClose_ = SetDeleteOnClose(file, true);
            break;
        }
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file_) {
        temporary_.clear();
        if (hadTarget_ && error == ERROR_ACCESS_DENIED) {
            // No temporary file beside the target: the target itself is written.
            HANDLE file = CreateFileW(finalPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                file_ = file;
                inPlace_ = true;
            }
        }
    }
    return file_ != nullptr;
}

bool ReplacingFileWriter::WriteOut(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size != 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(file_), bytes, piece, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool ReplacingFileWriter::WriteOutSpans(const ByteSpan* spans, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!WriteOut(spans[i].data, spans[i].size))
            return false;
    return true;
}

bool ReplacingFileWriter::Replace()
{
    HANDLE file = static_cast<HANDLE>(file_);
    // The data reaches the disk before the file takes the target's name.
    if (!FlushFileBuffers(file)) {
        failed_ = true;
        return false;
    }
    if (deleteOnClose_ && !SetDeleteOnClose(file, false)) {
        replaceFailed_ = true;
        return false;
    }
    deleteOnClose_ = false;
    file_ = nullptr;
    if (!CloseHandle(file)) {
        failed_ = true;
        return false;
    }
    if (inPlace_)
        return true;
    // ReplaceFileW keeps the old file's attributes and security; MoveFileExW serves a
    // new target and a volume where the replacement call is refused. Both leave the
    // old file as it was when they fail.
    bool replaced = hadTarget_ && ReplaceFileW(finalPath_.c_str(), temporary_.c_str(), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    if (!replaced)
        replaced = MoveFileExW(temporary_.c_str(), finalPath_.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        replaceFailed_ = true;
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFileWriter::Discard()
{
    if (file_) {
        CloseHandle(static_cast<HANDLE>(file_));  // removes a file still marked for deletion
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        DeleteFileW(temporary_.c_str());
        temporary_.clear();
    }
    deleteOnClose_ = false;
}

}  // namespace tesselvar

#endif
