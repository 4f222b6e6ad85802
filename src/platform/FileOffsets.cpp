/*
 * Wraps each system's 64-bit seek and tell calls for the rest of the program. FileLength is built
 * from the other helpers: it seeks to the end, asks for the position and goes back.
 */
#include "platform/FileOffsets.h"

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace tesselvar {

namespace {

bool SeekTo(std::FILE* file, std::int64_t offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(file, offset, origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

}  // namespace

bool SeekFile(std::FILE* file, std::int64_t offset) { return offset >= 0 && SeekTo(file, offset, SEEK_SET); }

std::int64_t TellFile(std::FILE* file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

std::int64_t FileLength(std::FILE* file)
{
    // The caller's position is lost here, so measure before reading begins.
    if (!SeekTo(file, 0, SEEK_END))
        return -1;
    const std::int64_t end = TellFile(file);
    if (!SeekTo(file, 0, SEEK_SET))
        return -1;
    return end;
}

}  // namespace tesselvar
