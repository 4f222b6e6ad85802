// The replacing writer's file calls on POSIX systems.
#ifndef _WIN32

#include "platform/ReplacingFileWriter.h"
#include "platform/TempFiles.h"
#include "platform/VectorIo.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Opens the existing target for writing in place, without truncating it: for reading
// too where allowed (the reservation of its space may need to read it).
int OpenInPlace(int folder, const char* name)
{
    int file = openat(folder, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0 && errno == EACCES)
        file = openat(folder, name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (file >= 0 && (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(file);
        errno = EACCES;
        return -1;
    }
    return file;
}

// An unnamed file in the system's temporary folder that holds the new contents of a
// file written in place until all of them are known.
int OpenSpoolFile()
{
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0')
        folder = "/tmp";
#ifdef O_TMPFILE
    const int unnamed = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (unnamed >= 0)
        return unnamed;
#endif
    std::string name = std::string(folder) + "/.tesselvar-XXXXXX";
    const int file = mkostemp(name.data(), O_CLOEXEC);
    if (file >= 0)
        unlink(name.c_str());
    return file;
}

bool IsTransient(int error) { return error == EINTR || error == EAGAIN; }

// Reserves the disk space of a file of length bytes before a byte of it is written: false
// (errno ENOSPC, EDQUOT or EFBIG) when it cannot have it. On Linux its length stays as it
// is; a file system that reserves nothing is written all the same.
bool Reserve(int file, off_t length)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(length) > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
#ifdef FALLOC_FL_KEEP_SIZE
    if (fallocate(file, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
        return true;
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINTR;
#else
    const int reserved = posix_fallocate(file, 0, length);
    if (reserved == 0 || reserved == EOPNOTSUPP || reserved == ENOSYS || reserved == EINVAL || reserved == EBADF)
        return true;
    errno = reserved;
    return false;
#endif
}

// Writes the whole of from over the file to, in place: its space reserved first, so
// that a full disk or a size limit fails while the old bytes are whole; then the
// bytes, without truncating; the new length last; flushed. Signals that end the
// program wait until it is done. False with errno set.
bool WriteInPlace(int from, int to)
{
    struct stat source {};
    if (fstat(from, &source) != 0)
        return false;
    const off_t length = source.st_size;
    const SignalsHeld held;
    if (length > 0 && !Reserve(to, length))
        return false;
    constexpr off_t Piece = off_t{1} << 20;
    std::vector<char> buffer(static_cast<std::size_t>(std::min(length, Piece)));
    for (off_t at = 0; at < length;) {
        const ssize_t got = pread(from, buffer.data(), static_cast<std::size_t>(std::min(length - at, Piece)), at);
        if (got < 0 && IsTransient(errno))
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), at + done);
            if (put < 0 && IsTransient(errno))
                continue;
            if (put <= 0) {
                if (put == 0)
                    errno = ENOSPC;
                return false;
            }
            done += put;
        }
        at += got;
    }
    if (ftruncate(to, length) != 0)
        return false;
    return fsync(to) == 0 || errno == EINVAL;
}

// Gives the new file the extended attributes of the old one, and with them its
// access control list (system.posix_acl_access). Attributes the user may not set
// are left out.
void CopyAttributes(int folder, const std::string& name, int file)
{
#ifdef __linux__
    // Read by way of the open file, which needs no read permission.
    const int old = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0)
        return;
    const std::string path = "/proc/self/fd/" + std::to_string(old);
    std::vector<char> names(1024);
    ssize_t length;
    while ((length = listxattr(path.c_str(), names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    std::vector<char> value(256);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
        const char* attribute = names.data() + at;
        ssize_t size;
        while ((size = getxattr(path.c_str(), attribute, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        if (size >= 0)
            fsetxattr(file, attribute, value.data(), static_cast<std::size_t>(size), 0);
    }
    close(old);
#else
    (void)folder;
    (void)name;
    (void)file;
#endif
}

}  // namespace

void ReplacingFileWriter::UseUnnamedTemporaryFiles(bool use) { unnamedTemporaries = use; }

bool ReplacingFileWriter::OpenFile()
{
    PrepareSaveSignals();
    std::string path = target_;
    std::string folder;
    if (!FollowLinks(path))
        return FailWith(ELOOP);
    if (!SplitPath(path, folder, finalName_))
        return FailWith(EISDIR);
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return FailWith(errno);

    struct stat old {};
    if (fstatat(folder_, finalName_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode))
            return FailWith(EISDIR);
        if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0)
            return FailWith(EACCES);
        if (faccessat(folder_, finalName_.c_str(), W_OK, AT_EACCESS) != 0)
            return FailWith(errno);
        hadTarget_ = true;
    } else if (errno != ENOENT) {
        return FailWith(errno);
    }

    // A new target gets the usual mode of a new file; an existing one's mode is
    // set at Commit(), and until then the data is the user's alone.
    const mode_t mode = hadTarget_ ? S_IRUSR | S_IWUSR : 0666;
#ifdef O_TMPFILE
    if (unnamedTemporaries && access("/proc/self/fd", X_OK) == 0) {
        file_ = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        unnamed_ = file_ >= 0;
    }
#endif
    for (int attempt = 0; file_ < 0 && attempt < NameAttempts; ++attempt) {
        char name[TemporaryNameCapacity];
        MakeTemporaryName(name);
        const SignalsHeld held;  // the name is made and listed as one step
        file_ = openat(folder_, name, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file_ >= 0) {
            temporary_ = name;
            cleanupSlot_ = RegisterTemporaryFile(folder_, name);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (file_ < 0 && hadTarget_ && (IsFolderWriteRefusal(errno) || errno == ENAMETOOLONG)) {
        // No temporary file beside the target: the target itself is written, once
        // the whole new content is known, and until then it stays as it was.
        const int refusal = errno;
        inPlaceFile_ = OpenInPlace(folder_, finalName_.c_str());
        if (inPlaceFile_ < 0)
            return FailWith(refusal);
        file_ = OpenSpoolFile();
        inPlace_ = file_ >= 0;
    }
    return file_ >= 0 || FailWith(errno);
}

bool ReplacingFileWriter::WriteOut(const void* data, std::size_t size)
{
    const ByteSpan span{data, size};
    return WriteOutSpans(&span, 1);
}

bool ReplacingFileWriter::WriteOutSpans(const ByteSpan* spans, std::size_t count)
{
    const int file = file_;
    if (!TransferSpans(spans, count, [file](const iovec* pieces, int n) { return ::writev(file, pieces, n); }))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        written_ += spans[i].size;
    StartWriteBack();
    return true;
}

void ReplacingFileWriter::StartWriteBack()
{
#ifdef SYNC_FILE_RANGE_WRITE
    // A file that replaces another is flushed before it takes its place: the disk
    // starts on each band as soon as it is written, so that the flush at the end
    // waits only for the last one and the disk writes while the conversion computes.
    constexpr std::uint64_t Band = std::uint64_t{8} << 20;
    if (!hadTarget_ || inPlace_ || written_ - writeBackFrom_ < Band)
        return;
    sync_file_range(file_, static_cast<off_t>(writeBackFrom_), static_cast<off_t>(written_ - writeBackFrom_),
                    SYNC_FILE_RANGE_WRITE);
    writeBackFrom_ = written_;
#endif
}

bool ReplacingFileWriter::Replace()
{
    if (inPlace_)
        return StillWanted() && WriteTargetInPlace();
    struct stat old {};
    const bool replacing = fstatat(folder_, finalName_.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
    if (replacing) {
        // The replaced file's owner, group and mode; the owner first, as a change
        // of owner may clear the set-user-ID bits.
        if (fchown(file_, old.st_uid, old.st_gid) != 0 && fchown(file_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not allowed to give the file away: it stays the user's.
        }
        // Then its extended attributes and access control list, then its mode, whose
        // group bits are that list's mask.
        CopyAttributes(folder_, finalName_, file_);
        fchmod(file_, old.st_mode & 07777);
    }
    // The data of a file that replaces another reaches the disk before the file takes
    // its name. A new file has no old content to keep: it is not waited for.
    if (replacing && fsync(file_) != 0 && errno != EINVAL)
        return FailWith(errno);
    if (!StillWanted())
        return false;
    if (unnamed_ && !replacing && LinkUnnamedFile(file_, folder_, finalName_.c_str())) {
        // A new target takes the file's name at once: no named temporary file, however the process ends.
        return CloseFile();
    }
    if (unnamed_) {              // the target exists (or came meanwhile): a temporary name, then one rename over it
        const SignalsHeld held;  // the name is made and listed as one step
        temporary_ = NameUnnamedFile(file_, folder_);
        if (temporary_.empty()) {
            replaceFailed_ = true;
            return FailWith(errno);
        }
        cleanupSlot_ = RegisterTemporaryFile(folder_, temporary_.c_str());
    }
    // A new file is closed before it takes its name, as a file system may report
    // a failed write only then; a flushed one stays open for a write in place.
    if (!replacing && !CloseFile())
        return false;
    {
        const SignalsHeld held;  // renamed and taken off the list as one step
        if (renameat(folder_, temporary_.c_str(), folder_, finalName_.c_str()) != 0) {
            const int refusal = errno;
            // A file the user may write but not replace (a folder with the sticky bit,
            // a file mounted in its place) is written in place instead.
            if ((refusal == EPERM || refusal == EBUSY) && replacing)
                return ReplaceInPlace(refusal);
            replaceFailed_ = true;
            return FailWith(refusal);
        }
        UnregisterTemporaryFile(cleanupSlot_);
        cleanupSlot_ = -1;
        temporary_.clear();
    }
    if (!CloseFile())
        return false;
    // The new name reaches the disk too.
    if (replacing)
        fsync(folder_);
    return true;
}

bool ReplacingFileWriter::CloseFile()
{
    const int file = file_;
    file_ = -1;
    return file < 0 || close(file) == 0 || errno == EINTR || FailWith(errno);
}

bool ReplacingFileWriter::ReplaceInPlace(int refusal)
{
    inPlaceFile_ = OpenInPlace(folder_, finalName_.c_str());
    if (inPlaceFile_ < 0) {
        replaceFailed_ = true;
        return FailWith(refusal);
    }
    inPlace_ = true;
    // The temporary file goes at once (taken back first where it was given to the
    // target's owner, whom a folder with the sticky bit would let alone remove it).
    if (fchown(file_, geteuid(), static_cast<gid_t>(-1)) != 0) {
        // Not given away: it is the user's already.
    }
    {
        const SignalsHeld held;  // removed and taken off the list as one step
        unlinkat(folder_, temporary_.c_str(), 0);
        UnregisterTemporaryFile(cleanupSlot_);
        cleanupSlot_ = -1;
        temporary_.clear();
    }
    return WriteTargetInPlace();
}

bool ReplacingFileWriter::WriteTargetInPlace()
{
    if (!WriteInPlace(file_, inPlaceFile_))
        return FailWith(errno);
    const int file = inPlaceFile_;
    inPlaceFile_ = -1;
    return close(file) == 0 || errno == EINTR || FailWith(errno);
}

void ReplacingFileWriter::Discard()
{
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
    if (inPlaceFile_ >= 0) {
        close(inPlaceFile_);
        inPlaceFile_ = -1;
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
