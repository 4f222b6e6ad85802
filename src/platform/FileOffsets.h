// 64-bit positions in open files, the same on every system (std::fseek and std::ftell
// take a long, which is 32 bits on Windows).
#pragma once

#include <cstdint>
#include <cstdio>

namespace tesselvar {

// Moves to offset bytes from the start; false on failure.
bool SeekFile(std::FILE* file, std::int64_t offset);
// The current position; -1 on failure.
std::int64_t TellFile(std::FILE* file);
// The file's length, leaving the position at the start; -1 on failure.
std::int64_t FileLength(std::FILE* file);

}  // namespace tesselvar
