// The system's errors and their message texts. Every failure travels as a
// tesselvar::Error (or a subclass) whose what() is the message shown to the user.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace tesselvar {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // message stays the first line, as the program words it; detail, when given, is a
    // second line in plain words: which file and why (a system cause, a header field).
    Error(const std::string& message, std::string detail) : std::runtime_error(message), detail_(std::move(detail)) {}
    const std::string& Detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

// A failure to open, read, test or close one of the program's table files,
// carrying the file-error number that chooses its message.
class InOutError : public Error {
public:
    explicit InOutError(int code);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

namespace ErrorCode {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;
}  // namespace ErrorCode

// "File not found", ..., or "I/O error N" for a number without its own text.
std::string InOutErrorMessage(int code);

// "Stream read error" or "Stream write error": a BMP file's bytes that could not be
// read or written. A picture that reads or writes a named file adds its name.
class StreamError : public Error {
public:
    using Error::Error;
};

// The file-error number for a host error code (errno on POSIX, GetLastError() on Windows).
int InOutCodeFromSystem(int systemError);

// Raises InOutError for the calling thread's last system error.
[[noreturn]] void RaiseLastInOutError();

namespace Messages {
std::string UnknownPictureExtension(const std::string& extensionWithoutDot);
std::string UnsupportedPictureFormat(const std::string& formatName);
std::string CannotOpenFile(const std::string& fileName);
std::string CannotCreateFile(const std::string& fileName);
std::string UnableToWrite(const std::string& fileName);
// "Stream read error in file %s" and its write counterpart: a StreamError's text with the file named.
std::string StreamErrorInFile(const std::string& streamError, const std::string& fileName);
inline constexpr const char* BitmapNotValid = "Bitmap image is not valid";
inline constexpr const char* PngNotValid = "PNG image is not valid";
inline constexpr const char* TilesetNotPng = "Tilesets are saved as BMP files, the format the game reads";
inline constexpr const char* StreamRead = "Stream read error";
inline constexpr const char* StreamWrite = "Stream write error";
inline constexpr const char* DivisionByZero = "Division by zero";
inline constexpr const char* CanOnlyModifyBitmap = "Can only modify an image if it contains a bitmap";
inline constexpr const char* OutOfMemory = "Out of memory";
}  // namespace Messages

// Runs body, turning a failed allocation into the out-of-memory error.
template <typename Body>
auto WithOutOfMemoryError(Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        throw Error(Messages::OutOfMemory);
    }
}

// An error's whole text: its message, and its detail on a second line when it has one.
std::string ErrorText(const std::exception& error);

// The text of the default error report: the message, with a full stop added to its first
// line when that is not empty and its last character sorts after '.'; a detail line
// (after the first line feed) follows as it is.
std::string ErrorReportText(const std::string& message);

}  // namespace tesselvar
