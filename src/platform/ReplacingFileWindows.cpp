// The replacing writer's file calls on Windows.
#ifdef _WIN32

#include "platform/ReplacingFileWriter.h"
#include "platform/TempFiles.h"
#include "platform/Utf8Path.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace tesselvar {

namespace {

constexpr int NameAttempts = 100;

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

// Ctrl+C and Ctrl+Break while a file is being saved: the program's end is put off
// to the save's next step, so that the temporary file is removed first, or, once the
// save is done, in the target's place. Left to the default handler, the end could
// come while the file has its name but no delete mark (just made, or about to take
// the target's name), and leave it behind.
class ConsoleInterrupts {
public:
    static void Enter()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (saves_++ == 0)
            SetConsoleCtrlHandler(Handle, TRUE);
    }
    // The save is over: with no other one, the default handling is back.
    static void Leave()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (--saves_ == 0)
            SetConsoleCtrlHandler(Handle, FALSE);
    }
    static bool Interrupted() { return interrupted_; }
    [[noreturn]] static void End() { ExitProcess(0xC000013A); }  // STATUS_CONTROL_C_EXIT, as the default handler

private:
    static BOOL WINAPI Handle(DWORD event)
    {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
            return FALSE;
        interrupted_ = true;
        return TRUE;
    }
    static inline std::mutex mutex_;
    static inline int saves_ = 0;
    static inline std::atomic<bool> interrupted_{false};
};

bool SetDeleteOnClose(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Gives the new file the old one's attributes and security: owner, group and
// access list where the user may set them, else the access list alone. The old
// file is read through a handle that lets others rename and delete it meanwhile.
void TakeOverLook(const std::wstring& from, const std::wstring& to)
{
    HANDLE old =
        CreateFileW(from.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (old == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION info{};
    constexpr DWORD Kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (GetFileInformationByHandle(old, &info) && (info.dwFileAttributes & Kept) != 0)
        SetFileAttributesW(to.c_str(), info.dwFileAttributes & Kept);
    for (const SECURITY_INFORMATION what :
         {SECURITY_INFORMATION{OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION},
          SECURITY_INFORMATION{DACL_SECURITY_INFORMATION}}) {
        DWORD size = 0;
        GetKernelObjectSecurity(old, what, nullptr, 0, &size);
        if (size == 0)
            continue;
        std::vector<std::uint8_t> descriptor(size);
        if (GetKernelObjectSecurity(old, what, descriptor.data(), size, &size) &&
            SetFileSecurityW(to.c_str(), what, descriptor.data()))
            break;
    }
    CloseHandle(old);
}

// Renames over the target. A target that another program holds open for a moment
// (another save putting its file in place, a virus scanner) is tried again for a while.
bool MoveOver(const std::wstring& from, const std::wstring& to)
{
    constexpr int Attempts = 40;
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt + 1 == Attempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(25);
    }
}

}  // namespace

void ReplacingFileWriter::UseUnnamedTemporaryFiles(bool) {}

bool ReplacingFileWriter::OpenFile()
{
    const std::wstring path = LongFullPath(WideFromUtf8(target_));
    if (path.empty())
        return false;

    // An existing target: follow its links to the file, which must be a writable plain file.
    HANDLE existing =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(existing, &info) != 0;
        finalPath_ = FinalPath(existing);
        CloseHandle(existing);
        if (!known)
            return false;
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return FailWith(ERROR_DIRECTORY);
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            return FailWith(ERROR_ACCESS_DENIED);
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

    ConsoleInterrupts::Enter();
    interruptsHeld_ = true;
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
    if (!file_) {
        ConsoleInterrupts::Leave();
        interruptsHeld_ = false;
    }
    return file_ != nullptr;
}

bool ReplacingFileWriter::WriteOut(const void* data, std::size_t size)
{
    if (ConsoleInterrupts::Interrupted()) {
        Discard();
        ConsoleInterrupts::End();
    }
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
    if (ConsoleInterrupts::Interrupted()) {
        Discard();
        ConsoleInterrupts::End();
    }
    const bool replaced = MoveIntoPlace();
    if (replaced && interruptsHeld_) {
        ConsoleInterrupts::Leave();
        interruptsHeld_ = false;
        if (ConsoleInterrupts::Interrupted())
            ConsoleInterrupts::End();  // the save is done: the program ends as it was asked
    }
    return replaced;
}

bool ReplacingFileWriter::MoveIntoPlace()
{
    HANDLE file = static_cast<HANDLE>(file_);
    // The data reaches the disk before the file takes the target's name.
    if (!FlushFileBuffers(file)) {
        failed_ = true;
        return false;
    }
    if (!StillWanted())
        return false;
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
    if (hadTarget_)
        TakeOverLook(finalPath_, temporary_);
    // One rename that replaces the old file or, failing, leaves it as it was; written
    // through to the disk before it returns. (ReplaceFileW is not used: where it is
    // emulated it goes by way of a backup file of its own, which two saves at once
    // can leave behind.)
    if (!MoveOver(temporary_, finalPath_)) {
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
    if (interruptsHeld_) {
        ConsoleInterrupts::Leave();
        interruptsHeld_ = false;
        if (ConsoleInterrupts::Interrupted())
            ConsoleInterrupts::End();
    }
}

}  // namespace tesselvar

#endif
