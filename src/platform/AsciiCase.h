// ASCII case folding: only 'A'..'Z' change, whatever the locale, so names compare
// the same on every machine and bytes of UTF-8 text are left as they are.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tesselvar {

// Each byte's lower case, by table: a lookup costs no comparison, which keeps hashing and
// comparing names cheap in the instrumented fuzz build as well.
inline constexpr std::array<char, 256> AsciiLowerTable = [] {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    return table;
}();

constexpr char AsciiLower(char c) noexcept { return AsciiLowerTable[static_cast<unsigned char>(c)]; }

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

// Hash and equality of names without regard to ASCII letter case, for maps keyed by
// names as written that are looked up by any string_view, without folding a copy.
struct AsciiNoCaseHash {
    using is_transparent = void;
    // Not noexcept: libstdc++ then keeps each key's hash beside it and compares hashes
    // before names, instead of hashing the next key again to find a bucket's end.
    std::size_t operator()(std::string_view text) const
    {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};

struct AsciiNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return AsciiEqualNoCase(a, b); }
};

}  // namespace tesselvar
