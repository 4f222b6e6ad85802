// File names travel as UTF-8 std::string; these turn them into the system's paths and
// back, the same way on every platform, and close the C files opened from them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tesselvar {

// The path a UTF-8 file name names (on Windows not read in the ANSI code page).
inline std::filesystem::path PathFromUtf8(const std::string& fileName)
{
    return std::filesystem::path(std::u8string(fileName.begin(), fileName.end()));
}

// The UTF-8 name of a path.
inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
// The UTF-16 form of a UTF-8 name for the wide Windows calls.
std::wstring WideFromUtf8(const std::string& text);
#endif

// Closes a C file that a std::unique_ptr owns.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace tesselvar
