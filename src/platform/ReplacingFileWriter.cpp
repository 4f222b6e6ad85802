// What the writer does the same way everywhere: gathering small writes and the
// order of the steps. The file calls are in ReplacingFilePosix.cpp and
// ReplacingFileWindows.cpp.
#include "platform/ReplacingFileWriter.h"

#include "platform/Errors.h"
#include "platform/SystemCauses.h"

#include <cstring>

namespace tesselvar {

namespace {

constexpr std::size_t BufferSize = std::size_t{1} << 16;

}  // namespace

ReplacingFileWriter::ReplacingFileWriter(std::string target) : target_(std::move(target)) {}

// After a successful Commit() on Windows, file_ is null and temporary_ is empty, so Discard()
// finds nothing to remove.
ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

bool ReplacingFileWriter::Open()
{
    if (open_)
        return true;
    open_ = OpenFile();
    if (open_) {
        buffer_.reserve(BufferSize);
    } else {
        // The error is read before the clean-up, whose own system calls can overwrite the last
        // error.
        KeepError();
        Discard();
    }
    return open_;
}

bool ReplacingFileWriter::Write(const void* data, std::size_t size)
{
    if (!open_ || failed_)
        return false;
    // With 60000 bytes gathered, 10000 more would exceed 65536, so the 60000 go out and the 10000
    // start the next batch. A piece of 65536 bytes or more goes straight out after that flush,
    // which keeps the bytes in order.
    if (buffer_.size() + size > BufferSize) {
        if (!Flush())
            return false;
        if (size >= BufferSize) {
            failed_ = !WriteOut(data, size);
            if (failed_)
                KeepError();
            return !failed_;
        }
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool ReplacingFileWriter::WriteSpans(const ByteSpan* spans, std::size_t count)
{
    // Gathered bytes go out first; otherwise the spans would land ahead of earlier writes.
    if (!open_ || failed_ || !Flush())
        return false;
    failed_ = !WriteOutSpans(spans, count);
    if (failed_)
        KeepError();
    return !failed_;
}

bool ReplacingFileWriter::Flush()
{
    if (failed_)
        return false;
    if (!buffer_.empty()) {
        failed_ = !WriteOut(buffer_.data(), buffer_.size());
        if (failed_)
            KeepError();
        buffer_.clear();
    }
    return !failed_;
}

bool ReplacingFileWriter::Commit()
{
    // A failed flush returns with the writer still open; its temporary file then stays until the
    // destructor calls Discard().
    if (!open_ || failed_ || !Flush())
        return false;
    const bool replaced = Replace();
    open_ = false;
    if (!replaced) {
        failed_ = true;
        KeepError();
        Discard();
    }
    return replaced;
}

bool ReplacingFileWriter::StillWanted()
{
    const std::function<bool()> check = std::move(check_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly to
    // make the check run once. With no check set, the save goes on.
    check_ = nullptr;
    overtaken_ = check && !check();
    return !overtaken_;
}

bool ReplacingFileWriter::FailWith(int error)
{
    // A refusal found by inspection, such as a folder as the target, has no failed call behind it.
    // Setting the number here makes the later KeepError() leave it alone.
    error_ = error;
    return false;
}

void ReplacingFileWriter::KeepError()
{
    if (error_ == 0)
        error_ = LastSystemError();
}

void OpenOrRaise(ReplacingFileWriter& writer)
{
    if (!writer.Open())
        throw Error(Messages::CannotCreateFile(writer.Target()), SystemCause(writer.SystemError()));
}

void RaiseWriteFailed(const ReplacingFileWriter& writer)
{
    throw StreamError(Messages::StreamWrite, SystemCause(writer.SystemError()));
}

void CommitOrRaise(ReplacingFileWriter& writer)
{
    if (writer.Commit())
        return;
    if (writer.ReplaceFailed())
        throw Error(Messages::CannotCreateFile(writer.Target()), SystemCause(writer.SystemError()));
    RaiseWriteFailed(writer);
}

}  // namespace tesselvar
