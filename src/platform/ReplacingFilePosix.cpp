// The replacing writer's file calls on POSIX systems.
#ifndef _WIN32

#include "platform/ReplacingFileWriter.h"
#include "platform/TempFiles.h"
#include "platform/VectorIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace tesselvar {

namespace {

std::atomic<bool> unnamedTemporaries{true};

constexpr int MaxLinkHops = 40;
constexpr int NameAttempts = 100;

// The file a name stands for: symbolic links followed, however many, to the
// name of a file that exists or is still to be made. False on a loop or a
// link that cannot be read.
bool FollowLinks(std::string& path)
{
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(status.st_mode))
            return true;
        if (hops == MaxLinkHops)
            return false;
        std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size())
            return false;
        link.resize(static_cast<std::size_t>(length));
        if (link.empty())
            return false;
        if (link.front() != '/') {
            const std::size_t slash = path.find_last_of('/');
            if (slash != std::string::npos)
                link = path.substr(0, slash + 1) + link;
        }
        path = std::move(link);
    }
}

// Folder and name of a path; false when the path ends in a slash.
bool SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

bool IsFolderWriteRefusal(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Gives an unnamed file the name in the folder; false with errno set (EEXIST: the name is taken).
bool LinkUnnamedFile(int file, int folder, const char* name)
{
#ifdef AT_EMPTY_PATH
    if (linkat(file, "", folder, name, AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
#endif
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file);
    return linkat(AT_FDCWD, procPath, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

// Gives an unnamed file a fresh name in the folder; the name, or empty on failure.
std::string NameUnnamedFile(int file, int folder)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        char name[TemporaryNameCapacity];
        MakeTemporaryName(name);
        if (LinkUnnamedFile(file, folder, name))
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

}  // namespace

void ReplacingFileWriter::UseUnnamedTemporaryFiles(bool use) { unnamedTemporaries = use; }

bool ReplacingFileWriter::OpenFile()
{
    std::string path = target_;
    std::string folder;
    if (!FollowLinks(path) || !SplitPath(path, folder, finalName_))
        return false;
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return false;

    struct stat old {};
    if (fstatat(folder_, finalName_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0 ||
            faccessat(folder_, finalName_.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
        hadTarget_ = true;
    } else if (errno != ENOENT) {
        return false;
    }

    // A new target gets the usual mode of a new file; an existing one's mode is
    // set at Commit(), and until then the data is the user's alone.
    const mode_t mode = hadTarget_ ? S_IRUSR | S_IWUSR : 0666;
#ifdef O_TMPFILE
    if (unnamedTemporaries && access("/proc/self/fd", X_OK) == 0) {
        file_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        unnamed_ = file_ >= 0;
    }
#endif
    for (int attempt = 0; file_ < 0 && attempt < NameAttempts; ++attempt) {
        char name[TemporaryNameCapacity];
        MakeTemporaryName(name);
        const SignalsHeld held;  // the name is made and listed as one step
        file_ = openat(folder_, name, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file_ >= 0) {
            temporary_ = name;
            cleanupSlot_ = RegisterTemporaryFile(folder_, name);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (file_ < 0 && hadTarget_ && (IsFolderWriteRefusal(errno) || errno == ENAMETOOLONG)) {
        // No temporary file beside the target: the target itself is written.
        file_ = openat(folder_, finalName_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        inPlace_ = file_ >= 0;
    }
    return file_ >= 0;
}

bool ReplacingFileWriter::WriteOut(const void* data, std::size_t size)
{
    const ByteSpan span{data, size};
    return WriteOutSpans(&span, 1);
}

bool ReplacingFileWriter::WriteOutSpans(const ByteSpan* spans, std::size_t count)
{
    const int file = file_;
    return TransferSpans(spans, count, [file](const iovec* pieces, int n) { return ::writev(file, pieces, n); });
}

bool ReplacingFileWriter::Replace()
{
    if (!inPlace_ && hadTarget_) {
        // The replaced file's owner, group and mode; the owner first, as a change
        // of owner may clear the set-user-ID bits.
        struct stat old {};
        if (fstatat(folder_, finalName_.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode)) {
            if (fchown(file_, old.st_uid, old.st_gid) != 0 && fchown(file_, static_cast<uid_t>(-1), old.st_gid) != 0) {
                // Not allowed to give the file away: it stays the user's.
            }
            fchmod(file_, old.st_mode & 07777);
        }
    }
    // The data reaches the disk before the file takes the target's name.
    if (fsync(file_) != 0 && errno != EINVAL) {
        failed_ = true;
        return false;
    }
    if (unnamed_ && !hadTarget_ && LinkUnnamedFile(file_, folder_, finalName_.c_str())) {
        // A new target takes the file's name at once: no named temporary file, however the process ends.
        const int file = file_;
        file_ = -1;
        if (close(file) != 0 && errno != EINTR) {
            failed_ = true;
            return false;
        }
        fsync(folder_);
        return true;
    }
    if (unnamed_) {  // the target exists (or came meanwhile): a temporary name, then one rename over it
        const SignalsHeld held;  // the name is made and listed as one step
        temporary_ = NameUnnamedFile(file_, folder_);
        if (temporary_.empty()) {
            replaceFailed_ = true;
            return false;
        }
        cleanupSlot_ = RegisterTemporaryFile(folder_, temporary_.c_str());
    }
    const int file = file_;
    file_ = -1;
    if (close(file) != 0 && errno != EINTR) {
        failed_ = true;
        return false;
    }
    if (inPlace_)
        return true;
    {
        const SignalsHeld held;  // renamed and taken off the list as one step
        if (renameat(folder_, temporary_.c_str(), folder_, finalName_.c_str()) != 0) {
            replaceFailed_ = true;
            return false;
        }
        UnregisterTemporaryFile(cleanupSlot_);
        cleanupSlot_ = -1;
        temporary_.clear();
    }
    // The new name reaches the disk too.
    fsync(folder_);
    return true;
}

void ReplacingFileWriter::Discard()
{
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
    if (!temporary_.empty()) {
        unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
    }
    UnregisterTemporaryFile(cleanupSlot_);
    cleanupSlot_ = -1;
    if (folder_ >= 0) {
        close(folder_);
        folder_ = -1;
    }
}

}  // namespace tesselvar

#endif
