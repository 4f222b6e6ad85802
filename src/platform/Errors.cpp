/*
 * Turns system error numbers into file-error numbers and those into message texts, and composes
 * the longer messages that name a file or format. A failed call goes through RaiseLastInOutError,
 * which takes the system's last error, maps it and throws an InOutError that has already built its
 * text. ErrorText and ErrorReportText work at the other end, joining message and detail and
 * finishing the first line for display.
 */
#include "platform/Errors.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tesselvar {

InOutError::InOutError(int code) : Error(InOutErrorMessage(code)), code_(code) {}

std::string InOutErrorMessage(int code)
{
    switch (code) {
    case ErrorCode::FileNotFound: return "File not found";
    case ErrorCode::InvalidFilename: return "Invalid filename";
    case ErrorCode::TooManyOpenFiles: return "Too many open files";
    case ErrorCode::AccessDenied: return "File access denied";
    case ErrorCode::ReadBeyondEnd: return "Read beyond end of file";
    case ErrorCode::DiskFull: return "Disk full";
    case ErrorCode::InvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

int InOutCodeFromSystem(int systemError)
{
#ifdef _WIN32
    // Windows error numbers are the file-error numbers already.
    return systemError;
#else
    // Several causes share one number, so the original errno cannot be recovered from the result:
    // a folder (EISDIR) and a read-only file system (EROFS) both become AccessDenied, 5.
    switch (systemError) {
    case ENOENT:
    case ENOTDIR: return ErrorCode::FileNotFound;
    case ENAMETOOLONG:
    case EINVAL: return ErrorCode::InvalidFilename;
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ErrorCode::AccessDenied;
    case ENOSPC: return ErrorCode::DiskFull;
    default: return systemError;
    }
#endif
}

// Must be called straight after the failing call, because another system or library call in
// between may overwrite the last error.
void RaiseLastInOutError()
{
#ifdef _WIN32
    throw InOutError(InOutCodeFromSystem(static_cast<int>(GetLastError())));
#else
    throw InOutError(InOutCodeFromSystem(errno));
#endif
}

namespace Messages {
std::string UnknownPictureExtension(const std::string& extensionWithoutDot)
{
    return "Unknown picture file extension (." + extensionWithoutDot + ")";
}
std::string UnsupportedPictureFormat(const std::string& formatName)
{
    return formatName + " pictures are not supported; only BMP and PNG files can be loaded";
}
std::string CannotOpenFile(const std::string& fileName) { return "Cannot open file " + fileName; }
std::string CannotCreateFile(const std::string& fileName) { return "Cannot create file " + fileName; }
std::string UnableToWrite(const std::string& fileName) { return "Unable to write to " + fileName; }

std::string StreamErrorInFile(const std::string& streamError, const std::string& fileName)
{
    return streamError + " in file " + fileName;
}

}  // namespace Messages

std::string ErrorText(const std::exception& error)
{
    // An exception of another type gives a null pointer here and is reported by what() alone, as
    // is an Error without detail.
    const auto* ours = dynamic_cast<const Error*>(&error);
    if (ours == nullptr || ours->Detail().empty())
        return error.what();
    return std::string(error.what()) + "\n" + ours->Detail();
}

std::string ErrorReportText(const std::string& message)
{
    const std::size_t lineEnd = message.find('\n');
    std::string first = message.substr(0, lineEnd);
    // rest begins with the line feed itself, so joining the two parts restores the message.
    // Without a line feed, first is the whole message and rest is empty.
    const std::string rest = lineEnd == std::string::npos ? std::string() : message.substr(lineEnd);
    // The cast makes bytes from 0x80 up, as in UTF-8 letters, sort after '.' even where char is
    // signed. "Disk full" gains a full stop; a line ending in "." or ")" stays as it is.
    if (!first.empty() && static_cast<unsigned char>(first.back()) > '.')
        first += ".";
    return first + rest;
}

}  // namespace tesselvar
