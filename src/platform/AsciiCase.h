// ASCII case folding: only 'A'..'Z' change, whatever the locale, so names compare
// the same on every machine and bytes of UTF-8 text are left as they are.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tesselvar {

constexpr char AsciiLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

inline bool AsciiEqualNoCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace tesselvar
