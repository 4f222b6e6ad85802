// The cause of a failed file call in plain words, for the second line of an error:
// "no space left on the device", "the file system is read-only", ...
#pragma once

#include <string>

namespace tesselvar {

inline constexpr const char* FolderCause = "it is a folder";

// The calling thread's last system error number: errno, or GetLastError() on Windows.
int LastSystemError();

// The cause that a system error number (as LastSystemError() gives it) stands for,
// in plain words; "system error N" for a number without words of its own, empty for 0.
// A missing name is taken for a missing folder: what a file is made in.
std::string SystemCause(int systemError);

// The same for a file that was to be opened and read: a missing name is the file.
std::string OpenCause(int systemError);

}  // namespace tesselvar
