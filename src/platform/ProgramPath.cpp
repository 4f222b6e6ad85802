/*
 * Asks the operating system for the running program's file, by module file name on Windows and by
 * the /proc/self/exe link elsewhere, and cuts that path after its last separator to get the
 * folder.
 */
#include "platform/ProgramPath.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <vector>
#endif

namespace tesselvar {

std::string ExecutablePath()
{
#ifdef _WIN32
    wchar_t wide[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, wide, MAX_PATH);
    if (length == 0)
        return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), path.data(), bytes, nullptr, nullptr);
    return path;
#else
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long path without an error and adds no terminator, so a result that
        // fills the buffer may be incomplete: 4096 bytes out of 4096 means another try with 8192.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
#endif
}

std::string ExecutableDirectory()
{
    const std::string path = ExecutablePath();
#ifdef _WIN32
    const auto slash = path.find_last_of("\\/");
#else
    const auto slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace tesselvar
