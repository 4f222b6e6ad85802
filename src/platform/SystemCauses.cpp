/*
 * Turns the number left by a failed system call into a short phrase for an error message. The
 * number is fetched first and translated later, so a caller can keep it while it cleans up. Both
 * steps choose their branch at compile time, because Windows and POSIX number their errors
 * differently. Opening for reading shares the general table and differs in one POSIX case.
 */
#include "platform/SystemCauses.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tesselvar {

int LastSystemError()
{
#ifdef _WIN32
    // Must run straight after the failed call, since a later system call on the same thread can
    // replace the value.
    return static_cast<int>(GetLastError());
#else
    return errno;
#endif
}

std::string SystemCause(int systemError)
{
    switch (systemError) {
    // Zero means no error was recorded, so the result is empty rather than "system error 0".
    case 0: return {};
#ifdef _WIN32
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no space left on the device";
    case ERROR_WRITE_PROTECT: return "the device is write-protected";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "another program has the file open";
    case ERROR_FILE_NOT_FOUND: return "the file does not exist";
    case ERROR_PATH_NOT_FOUND: return "the folder does not exist";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return "the name is not valid";
    case ERROR_FILENAME_EXCED_RANGE: return "the name is too long";
    case ERROR_FILE_TOO_LARGE: return "the file is larger than the file system allows";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "not enough memory";
    case ERROR_TOO_MANY_OPEN_FILES: return "too many open files";
    case ERROR_CRC:
    case ERROR_IO_DEVICE: return "the device reported an input/output error";
    case ERROR_DIRECTORY: return FolderCause;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return "the device is not available";
#else
    case ENOSPC: return "no space left on the device";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the file system is read-only";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return FolderCause;
    case ELOOP: return "the symbolic links form a loop, or go too deep";
    case ENAMETOOLONG: return "the name is too long";
    case EFBIG: return "a file size limit was reached";
    case EIO: return "the device reported an input/output error";
    case EBUSY: return "the file is in use";
    case ETXTBSY: return "the file is a running program";
    case EMFILE:
    case ENFILE: return "too many open files";
    case ENOMEM: return "not enough memory";
    case EXDEV: return "the file is on another file system";
    case EINVAL: return "the file system does not take this";
#endif
    // A number not listed above stays visible: 9999 gives "system error 9999".
    default: return "system error " + std::to_string(systemError);
    }
}

std::string OpenCause(int systemError)
{
#ifndef _WIN32
    // POSIX reports a missing file and a missing folder both as ENOENT, which the shared table
    // words as the folder. Windows has separate codes for the two, so its table needs no exception
    // here.
    if (systemError == ENOENT)
        return "the file does not exist";
#endif
    return SystemCause(systemError);
}

}  // namespace tesselvar
