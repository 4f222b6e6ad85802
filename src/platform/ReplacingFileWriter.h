// Saving a file so that nothing is lost: the new contents go to a temporary file
// of their own beside the target and replace the target in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesselvar {

// Writes a file by way of a temporary file beside it, put in the target's place by
// Commit(). Until then the old file stays as it was; a writer destroyed without a
// successful Commit() leaves nothing behind.
//
// - The temporary file is new and created exclusively, never opened through a link:
//   on Linux an unnamed file in the target's folder where the file system has them
//   (nothing is left even by kill -9), elsewhere a fresh name that is removed on
//   every way out, SIGINT, SIGTERM and SIGHUP included. Two writers of one target
//   never share a temporary file; the target ends as the whole output of one.
// - A symbolic link as the target is followed: the file it points to is replaced
//   and the link stays.
// - The replaced file keeps its permission bits, its extended attributes and access
//   control list (Linux), and its owner and group where the user may set them (on
//   Windows its attributes and security).
// - The data is flushed to disk before it replaces a file, the folder after it (on
//   Linux the disk is started on every 8 MiB as they are written, so that the flush
//   waits only for the last of them); a new file has no old content to keep and is
//   not waited for.
// - Where no temporary file can be made beside an existing target (a folder the
//   user cannot write), or the target cannot be replaced but can be written (a
//   folder with the sticky bit, a file mounted in its place), the target itself is
//   written in place: only at Commit(), when the whole content is known, with its
//   space reserved first (a full disk or a size limit fails while it is whole),
//   without truncation, its length set last and the signals that end the program
//   held meanwhile. Only kill -9 or a power loss during those steps can damage it.
// - A target that exists without write permission, or is not a regular file, is
//   refused like a locked file.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(std::string target);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    bool Open();                                     // false: the file cannot be created
    bool Write(const void* data, std::size_t size);  // false: the write failed
    // Writes the pieces in order without copying them first (rows of a big picture).
    struct ByteSpan {
        const void* data;
        std::size_t size;
    };
    bool WriteSpans(const ByteSpan* spans, std::size_t count);

    // Flushes and puts the file in the target's place. False when that failed;
    // ReplaceFailed() then tells a failed replacement (the data was all written
    // but could not take the target's name) from a failed write or flush.
    bool Commit();
    bool ReplaceFailed() const { return replaceFailed_; }

    // A test that Commit() makes once the new content is on the disk, right before it
    // replaces the target: false stops the save (Commit() then fails, Overtaken() is
    // true, and the old file is left as it is). Kept for one Commit().
    void CheckBeforeReplacing(std::function<bool()> check) { check_ = std::move(check); }
    bool Overtaken() const { return overtaken_; }
    // The system's error number (errno, or GetLastError() on Windows) of the failure of
    // Open(), Write() or Commit(); 0 when none was met or none is known.
    int SystemError() const { return error_; }

    const std::string& Target() const { return target_; }
    // True when the target itself is being written (no temporary file could be made).
    bool InPlace() const { return inPlace_; }

    // Linux: whether unnamed temporary files are used where the file system has
    // them (the default). The tests turn them off to exercise the named ones.
    static void UseUnnamedTemporaryFiles(bool use);

private:
    bool OpenFile();
    bool WriteOut(const void* data, std::size_t size);
    bool WriteOutSpans(const ByteSpan* spans, std::size_t count);
    bool Flush();
    bool Replace();
    void Discard();
    bool FailWith(int error);  // keeps the system's error number; false
    void KeepError();          // after a failure: keeps the last system error unless one is kept

    std::string target_;
    std::vector<std::uint8_t> buffer_;  // small writes gather here
    bool open_ = false;
    bool failed_ = false;
    bool replaceFailed_ = false;
    bool inPlace_ = false;
    bool hadTarget_ = false;       // the target existed when the writer opened
    int error_ = 0;                // the system's error number of the failure
    std::function<bool()> check_;  // CheckBeforeReplacing
    bool overtaken_ = false;
    bool StillWanted();  // runs the check; false: overtaken

#ifdef _WIN32
    void* file_ = nullptr;    // HANDLE
    std::wstring finalPath_;  // the file that is replaced: the target, links followed
    std::wstring temporary_;  // the temporary file's full path
    bool deleteOnClose_ = false;
    bool interruptsHeld_ = false;  // Ctrl+C put off until this save is over
    bool MoveIntoPlace();
#else
    int folder_ = -1;  // the folder of the file that is replaced
    int file_ = -1;
    std::string finalName_;            // its name in folder_: the target, links followed
    std::string temporary_;            // the temporary file's name in folder_, once it has one
    int cleanupSlot_ = -1;             // its entry in the signal clean-up list
    bool unnamed_ = false;             // an unnamed temporary file, named only at Commit()
    int inPlaceFile_ = -1;             // the target, when it is written in place
    std::uint64_t written_ = 0;        // bytes written to file_
    std::uint64_t writeBackFrom_ = 0;  // where the bytes not yet sent to the disk begin
    void StartWriteBack();
    bool ReplaceInPlace(int refusal);
    bool CloseFile();
    bool WriteTargetInPlace();
#endif
};

// Opens the writer; raises "Cannot create file X" with its cause when it cannot.
void OpenOrRaise(ReplacingFileWriter& writer);

// The error of a picture file's failed write or flush: "Stream write error", its cause on
// the second line.
[[noreturn]] void RaiseWriteFailed(const ReplacingFileWriter& writer);

// Commits the writer; on failure raises the error of the step that failed: "Cannot create
// file X" for a replacement refused, else RaiseWriteFailed's.
void CommitOrRaise(ReplacingFileWriter& writer);

}  // namespace tesselvar
